#pragma once
// The speech module's synthesiser: MeCab with IPAdic for the readings,
// eSpeak NG's Japanese voice for the samples; its English voice for English.
#include "sound/SpeechApi.h"
#include "sound/speech/SpeechReading.h"

#include <memory>

namespace MeCab {
class Tagger;
}

class SpeechSynth : public ISpeechSynth {
public:
    // Null when the dictionary or the voice cannot be loaded. eSpeak NG has
    // one state per process: one synthesiser at a time, on one thread at a
    // time.
    static std::unique_ptr<SpeechSynth> Create(const QString& dictionaryDir);
    ~SpeechSynth() override;

    int SampleRate() const override { return rate_; }
    QString Reading(const QString& text) override;
    bool Synthesize(const QString& reading, const SpeechParams& params,
        const std::function<bool(const short*, int)>& sink) override;
    bool SynthesizeEnglish(const QString& text, const SpeechParams& params,
        const std::function<bool(const short*, int)>& sink) override;

    // The morphemes of a normalised text.
    std::vector<SpeechToken> Tokens(const QString& text);

private:
    SpeechSynth() = default;
    bool Speak(const char* voice, const QString& text, const SpeechParams& params,
        const std::function<bool(const short*, int)>& sink);

    MeCab::Tagger* tagger_ = nullptr;
    int rate_ = 0;
};
