// Entry point of the speech module.
#include "sound/speech/SpeechSynth.h"

extern "C" __attribute__((visibility("default"))) ISpeechSynth* N47CreateSpeechSynth(
    const char* dictionaryDir)
{
    return SpeechSynth::Create(QString::fromLocal8Bit(dictionaryDir)).release();
}
