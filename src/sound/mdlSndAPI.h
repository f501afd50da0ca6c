#pragma once
// Sound effects on the named slots "S1" ... "S4": WAV, MP3 and MIDI.
#include "fare/Ports.h"

#include <memory>

class ISoundDevice;
class LazySoundDevice;

class mdlSndAPI : public ISoundPlayer {
public:
    // aliasBase: the executable's base name, prefixed to each slot's name.
    // Plays through the sound card; the mixer is loaded and the device opened
    // at the first sound.
    explicit mdlSndAPI(const QString& aliasBase);
    // Sends the commands to `device`, which must outlive this object.
    mdlSndAPI(const QString& aliasBase, ISoundDevice& device);
    ~mdlSndAPI() override;

    void SndPlay(const QString& path, const QString& slot, bool synchronous) override;
    void SndCloseAll() override;

    // aliasBase + slot, the name the device knows the slot by.
    QString Alias(const QString& slot) const;
    // The device the slots play on, shared with the speech voice.
    ISoundDevice& Device() { return *device_; }

private:
    std::unique_ptr<LazySoundDevice> lazy_;
    ISoundDevice* device_ = nullptr;
    QString aliasBase_;
};
