// Entry point of the mixer module.
#include "sound/SoundEngine.h"
#include "sound/SoundModule.h"

extern "C" __attribute__((visibility("default"))) ISoundDevice* N47CreateSoundDevice()
{
    return new SoundEngine();
}
