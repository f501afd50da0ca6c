#pragma once
// Sound effects on the named slots "S1" ... "S4": WAV, MP3 and MIDI.
#include "fare/Ports.h"

#include <memory>

class SoundEngine;

class mdlSndAPI : public ISoundPlayer {
public:
    // aliasBase: the executable's base name, prefixed to each slot's name.
    explicit mdlSndAPI(const QString& aliasBase);
    ~mdlSndAPI() override;

    void SndPlay(const QString& path, const QString& slot, bool synchronous) override;
    void SndCloseAll() override;

private:
    std::unique_ptr<SoundEngine> engine_;
    QString aliasBase_;
};
