#pragma once
// Decoding of sound files into the mixer's format: interleaved float stereo
// at the device rate.
#include <QByteArray>
#include <QString>

class QIODevice;

#include <cstdint>
#include <optional>
#include <vector>

namespace SoundDecode {

// Longest sound decoded; the rest of a longer file is dropped so that a huge
// file cannot exhaust memory.
constexpr int kMaxSeconds = 15 * 60;

// WAV, MP3 or anything else libsndfile reads, converted to float stereo at
// `rate` Hz (mono doubled, extra channels dropped, linear resampling).
// Nothing when the file is not audio, is cut off or holds no samples.
std::optional<std::vector<float>> DecodeFile(const QString& path, int rate);

// True when `dev` holds a RIFF/RIFX file whose sample data or chunk headers
// run past its end. Reads chunk headers only; the position is left at 0.
bool IsCutOffRiff(QIODevice& dev);

// Linear resampling of interleaved stereo from `from` Hz to `to` Hz.
std::vector<float> ResampleStereo(const std::vector<float>& in, int from, int to);

// What a standard MIDI file holds, as far as the player needs to know.
struct MidiInfo {
    double seconds = 0; // until the last channel message (or track end while a note sounds)
    int notes = 0; // note-ons with a velocity above 0
};

// Checks the chunk structure of a standard MIDI file and walks its events.
// Nothing when the data is not MIDI, is cut off or has no track.
std::optional<MidiInfo> InspectMidi(const QByteArray& data);

} // namespace SoundDecode
