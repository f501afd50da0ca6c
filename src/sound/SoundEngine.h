#pragma once
// The mixer behind the named slots: one SDL audio device whose callback mixes
// every playing alias. WAV, MP3 and other sources are decoded by a feeder
// thread into a bounded buffer per alias as they play; MIDI is rendered live
// by FluidSynth, one synthesizer per playing MIDI alias.
#include "sound/SoundDevice.h"
#include "sound/SoundSource.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct SoundEngineOptions {
    int sampleRate = 44100;
    int bufferFrames = 512;
    // SoundFonts for MIDI, tried in order; a folder stands for the *.sf2 in it.
    QStringList soundFonts
        = { QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"), QStringLiteral("/usr/share/sounds/sf2") };
    // Longest a synchronous play holds the caller; a longer sound plays on
    // after the wait has ended.
    int maxWaitMs = 60 * 1000;
};

class SoundEngine : public ISoundDevice {
public:
    SoundEngine();
    explicit SoundEngine(const SoundEngineOptions& options);
    ~SoundEngine() override;

    void Close(const QString& alias) override;
    bool Open(const QString& path, SoundDeviceType type, const QString& alias) override;
    void Stop(const QString& alias) override;
    void PlayFromStart(const QString& alias, bool wait) override;
    bool OpenStream(const QString& alias, std::shared_ptr<ISampleStream> stream) override;

    // Samples the program made itself (speech, for one), interleaved stereo
    // at `rate` Hz, opened on `alias` like a file and mixed with the rest.
    bool OpenSamples(const QString& alias, std::vector<float> stereo, int rate);
    bool OpenSource(const QString& alias, std::unique_ptr<ISoundSource> source) override;

    // The device is opened at the first Open, once; false when there is none.
    bool DeviceReady() const;
    QString DeviceError() const override;
    int SampleRate() const; // of the device, 0 before it is open
    bool IsOpen(const QString& alias) const;
    bool IsPlaying(const QString& alias) const;
    bool SoundFontLoaded() const;

    // Called on the audio thread with every mixed buffer (interleaved
    // stereo) as it leaves the mixer. For measurements.
    using OutputTap = std::function<void(const float* samples, int frames)>;
    void SetOutputTap(OutputTap tap);

private:
    bool OpenFeed(const QString& alias, std::unique_ptr<ISoundSource> source, SoundDeviceType type);

    struct Impl;
    std::unique_ptr<Impl> d;
};
