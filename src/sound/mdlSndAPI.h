#pragma once
// Sound effects on the named slots "S1" ... "S4": WAV, MP3 and MIDI.
#include "fare/Ports.h"

#include <memory>

class ISoundDevice;
class SoundEngine;

class mdlSndAPI : public ISoundPlayer {
public:
    // aliasBase: the executable's base name, prefixed to each slot's name.
    // Plays through the sound card; the device is opened at the first sound.
    explicit mdlSndAPI(const QString& aliasBase);
    // Sends the commands to `device`, which must outlive this object.
    mdlSndAPI(const QString& aliasBase, ISoundDevice& device);
    ~mdlSndAPI() override;

    void SndPlay(const QString& path, const QString& slot, bool synchronous) override;
    void SndCloseAll() override;

    // aliasBase + slot, the name the device knows the slot by.
    QString Alias(const QString& slot) const;

    // The mixer this player plays through, for other sounds of the program
    // to share its device; null when the commands go to an outside device.
    SoundEngine* Engine() const;

private:
    std::unique_ptr<SoundEngine> engine_;
    ISoundDevice* device_ = nullptr;
    QString aliasBase_;
};
