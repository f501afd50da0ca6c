#pragma once
// The mixer lives in a module of its own (SDL, libsndfile, FluidSynth and
// their many libraries), loaded at the first sound so that start-up does not
// pay for linking them.
#include "sound/SoundDevice.h"

#include <memory>

// Entry point the module exports.
extern "C" using N47CreateSoundDeviceFn = ISoundDevice * ();

// A device that loads the mixer module at its first Open. Until then, and for
// good when the module cannot be loaded, nothing is open and nothing plays.
class LazySoundDevice : public ISoundDevice {
public:
    LazySoundDevice();
    ~LazySoundDevice() override;

    void Close(const QString& alias) override;
    bool Open(const QString& path, SoundDeviceType type, const QString& alias) override;
    void Stop(const QString& alias) override;
    void PlayFromStart(const QString& alias, bool wait) override;
    bool OpenStream(const QString& alias, std::shared_ptr<ISampleStream> stream) override;
    bool OpenSource(const QString& alias, std::unique_ptr<ISoundSource> source) override;

    QString DeviceError() const override;

    bool Loaded() const { return device_ != nullptr; }

private:
    bool Load();

    bool tried_ = false;
    QString loadError_;
    std::unique_ptr<ISoundDevice> device_;
};
