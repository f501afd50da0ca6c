#pragma once
// Decoding of sound files into the mixer's format: interleaved float stereo
// at the device rate, in pieces, so that memory stays bounded whatever a
// file declares.
#include "sound/SoundSource.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class QIODevice;

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct sf_private_tag;

namespace SoundDecode {

// Longest sound played, counted at the output rate; the rest of a longer
// sound is dropped. MIDI lengths are held to it too.
constexpr int kMaxSeconds = 15 * 60;

// A file libsndfile reads (WAV, MP3, ...), as stereo at the file's own rate
// (mono doubled, extra channels dropped). Reads through QFile, so any file
// name Qt can open works.
class FileSource : public ISoundSource {
public:
    // Nothing when the file is not audio, is cut off or declares no samples.
    static std::unique_ptr<FileSource> Open(const QString& path);
    ~FileSource() override;

    int Rate() const override;
    std::int64_t Frames() const override;
    size_t Read(float* stereo, size_t frames) override;
    bool AtEnd() const override { return end_; }
    bool Rewind() override;

private:
    FileSource() = default;
    bool OpenSndFile();

    QFile file_;
    sf_private_tag* sf_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = -1;
    std::vector<float> block_;
    bool end_ = false;
};

// Stereo samples held in memory.
class SamplesSource : public ISoundSource {
public:
    SamplesSource(std::vector<float> stereo, int rate);
    int Rate() const override { return rate_; }
    std::int64_t Frames() const override { return std::int64_t(stereo_.size() / 2); }
    size_t Read(float* stereo, size_t frames) override;
    bool AtEnd() const override { return pos_ >= stereo_.size() / 2; }
    bool Rewind() override;

private:
    std::vector<float> stereo_;
    int rate_;
    size_t pos_ = 0;
};

// Another source brought to `rate` Hz by linear interpolation, and ended
// after `maxFrames` frames. It holds a few thousand input frames at most, and
// a Read reads a bounded number of them, so a source at 2 GHz or at 1 Hz
// costs neither memory nor long calls.
class ResampledSource : public ISoundSource {
public:
    ResampledSource(std::unique_ptr<ISoundSource> in, int rate, std::int64_t maxFrames);

    int Rate() const override { return to_; }
    std::int64_t Frames() const override;
    size_t Read(float* stereo, size_t frames) override;
    bool AtEnd() const override { return done_; }
    bool Rewind() override;

private:
    bool Pull(); // more input; false when none came
    void Reset();

    std::unique_ptr<ISoundSource> in_;
    int from_;
    int to_;
    std::int64_t maxFrames_;
    double step_;
    std::vector<float> window_; // input frames from base_, starting at window_[2 * offset_]
    size_t offset_ = 0;
    std::uint64_t base_ = 0; // input frame at offset_
    std::uint64_t next_ = 0; // next output frame
    std::uint64_t total_ = 0; // output frames, once the input has ended
    bool inEnded_ = false;
    bool done_ = false;
};

// `in` at `rate` Hz, at most kMaxSeconds long.
std::unique_ptr<ISoundSource> ToRate(std::unique_ptr<ISoundSource> in, int rate);

// Everything `source` gives, in memory: for short sounds and tests; the
// player streams.
std::vector<float> ReadAll(ISoundSource& source);

// A whole file at `rate` Hz, at most kMaxSeconds long. Nothing when the file
// is not audio, is cut off or holds no samples.
std::optional<std::vector<float>> DecodeFile(const QString& path, int rate);

// True when `dev` holds a RIFF/RIFX file whose sample data or chunk headers
// run past its end. Reads chunk headers only; the position is left at 0.
bool IsCutOffRiff(QIODevice& dev);

// Linear resampling of interleaved stereo from `from` Hz to `to` Hz.
std::vector<float> ResampleStereo(const std::vector<float>& in, int from, int to);

// What a standard MIDI file holds, as far as the player needs to know.
struct MidiInfo {
    // until the last channel message (or track end while a note sounds), at
    // most kMaxSeconds
    double seconds = 0;
    int notes = 0; // note-ons with a velocity above 0
};

// Most events a MIDI file may hold: the synthesizer's player keeps every
// event in memory (some 55 bytes each), so a file of millions of notes would
// cost hundreds of megabytes.
constexpr int kMaxMidiEvents = 250000;

// Checks the chunk structure of a standard MIDI file and walks its events.
// Nothing when the data is not MIDI, is cut off, has no track or holds more
// than kMaxMidiEvents events.
std::optional<MidiInfo> InspectMidi(const QByteArray& data);

} // namespace SoundDecode
