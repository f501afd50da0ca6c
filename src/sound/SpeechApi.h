#pragma once
// What the speech module offers: Japanese text to readings, readings to
// samples, and English text to samples. The module (MeCab and eSpeak NG) is loaded at the first use.
#include <QString>

#include <functional>

struct SpeechParams {
    int rate = 175; // words a minute, 80 ... 450
    int pitch = 50; // 0 ... 100
    int volume = 100; // 0 ... 200
    bool english = false; // "英語放送": an announcement's English follows its Japanese
};

class ISpeechSynth {
public:
    virtual ~ISpeechSynth() = default;
    // Hz of the mono samples Synthesize gives.
    virtual int SampleRate() const = 0;
    // The text as it is to be spoken: kanji in kana, numbers in words.
    virtual QString Reading(const QString& text) = 0;
    // Speaks `reading` into `sink` piece by piece; the sink returns false to
    // stop. False when nothing could be synthesised.
    virtual bool Synthesize(const QString& reading, const SpeechParams& params,
        const std::function<bool(const short* samples, int count)>& sink)
        = 0;
    // Speaks English text with the English voice, as written: no Japanese
    // reading rules. The voice is loaded at its first use.
    virtual bool SynthesizeEnglish(const QString& text, const SpeechParams& params,
        const std::function<bool(const short* samples, int count)>& sink)
        = 0;
};

// Entry point the module exports; null when its dictionary or voice is
// missing.
extern "C" using N47CreateSpeechSynthFn = ISpeechSynth * (const char* dictionaryDir);
