#pragma once
// The named-slot device that mdlSndAPI sends its commands to: the real mixer
// (SoundEngine) or, in tests, a recorder.
#include "sound/SoundSource.h"

#include <QString>

#include <memory>

enum class SoundDeviceType {
    WaveAudio, // WAV
    MpegVideo, // MP3
    Sequencer, // MIDI
};

// Samples the program makes while they play (speech), pulled by the mixer.
class ISampleStream {
public:
    virtual ~ISampleStream() = default;
    // Called on the audio thread: adds up to `frames` interleaved stereo
    // frames at `rate` Hz into `out`. False once the stream has ended.
    virtual bool MixInto(float* out, int frames, int rate) = 0;
};

class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;
    // Stops and frees whatever the alias holds; nothing happens for an alias
    // that is not open.
    virtual void Close(const QString& alias) = 0;
    // Opens `path` (passed as given) on `alias`. False when the file cannot be
    // played; the alias then stays closed.
    virtual bool Open(const QString& path, SoundDeviceType type, const QString& alias) = 0;
    // Pauses the alias where it is.
    virtual void Stop(const QString& alias) = 0;
    // Plays the alias from its start. With `wait`, returns when the sound has
    // ended (the windows keep painting, no user input is taken).
    virtual void PlayFromStart(const QString& alias, bool wait) = 0;
    // Opens `stream` on `alias`, playing at once, until it ends or the alias
    // is closed. False when there is no sound device.
    virtual bool OpenStream(const QString& alias, std::shared_ptr<ISampleStream> stream)
    {
        (void)alias;
        (void)stream;
        return false;
    }
    // Opens a sound the program makes (speech, for one) on `alias`, to be
    // stopped, played and closed like a file. False when nothing can play it.
    virtual bool OpenSource(const QString& alias, std::unique_ptr<ISoundSource> source)
    {
        (void)alias;
        (void)source;
        return false;
    }
    // Why the sound output could not be opened, in the sound library's own
    // words; empty while it is open or has not been tried.
    virtual QString DeviceError() const { return {}; }
};
