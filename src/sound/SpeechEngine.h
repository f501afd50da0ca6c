#pragma once
// The speech voice: text handed over returns at once; a worker thread turns
// it into readings and samples through the speech module (loaded there at
// the first use) and streams them into the mix on a slot of their own.
#include "sound/SpeechApi.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class ISoundDevice;

// The multiarch folder of the system's libraries, set by the build.
#ifndef N47_LIB_ARCH
#define N47_LIB_ARCH "x86_64-linux-gnu"
#endif

struct SpeechEngineOptions {
    // The module; empty: libn47_speech.so beside the executable, or in
    // ../lib/n47 of an install.
    QString modulePath;
    // MeCab dictionaries (UTF-8 IPAdic), the first present one is used.
    QStringList dictionaries = { QStringLiteral("/var/lib/mecab/dic/ipadic-utf8"),
        QStringLiteral("/usr/lib/" N47_LIB_ARCH "/mecab/dic/ipadic-utf8"),
        QStringLiteral("/usr/share/mecab/dic/ipadic-utf8") };
    // Where eSpeak NG keeps its Japanese voice, for the check before use.
    QStringList voiceData = { QStringLiteral("/usr/lib/" N47_LIB_ARCH "/espeak-ng-data/ja_dict"),
        QStringLiteral("/usr/lib/espeak-ng-data/ja_dict"),
        QStringLiteral("/usr/share/espeak-ng-data/ja_dict") };
};

// Why nothing can be said.
enum class SpeechTrouble {
    None,
    ModuleMissing, // the speech module file is not there
    DictionaryMissing, // no reading dictionary
    VoiceMissing, // no Japanese voice data
    ModuleBroken, // the module is there but does not load or make its synthesiser
    NoDevice, // no sound output could be opened
};

class SpeechEngine {
public:
    // Called on the thread that made the engine when it turns out that
    // nothing can be said (module, dictionary or voice missing, no device),
    // with why; the detail is the loader's own account for a broken module.
    using Unavailable = std::function<void(SpeechTrouble trouble, const QString& detail)>;

    // Streams into `device` (which must outlive the engine) on `alias`.
    SpeechEngine(ISoundDevice& device, const QString& alias, const SpeechEngineOptions& options = {},
        Unavailable onUnavailable = {});
    ~SpeechEngine();

    // Whether everything the engine needs is installed, without loading it.
    static bool Probe(const SpeechEngineOptions& options = {});
    // The first thing missing of what Probe looks for, or None.
    static SpeechTrouble Check(const SpeechEngineOptions& options = {});
    // The module path the options name.
    static QString ModulePath(const SpeechEngineOptions& options);
    // The dictionary used: the first of the options' that holds one.
    static QString Dictionary(const SpeechEngineOptions& options);

    void Speak(const QString& text);
    // The Japanese text, then, after a pause, `english` in the English
    // voice when the parameters say so ("英語放送") and it is not empty.
    void Speak(const QString& text, const QString& english);
    void Stop();
    // -1 while nothing can be said, 1 while speaking, 0 otherwise.
    int Status() const;
    // Opens the sound device now and loads the module in the background, so
    // the first Speak is quick (and a missing device is known at once).
    void Prepare();

    void SetParams(const SpeechParams& params);
    SpeechParams Params() const;

    // Why, once unavailable; the detail is the loader's own account for a
    // broken module.
    SpeechTrouble Trouble() const;
    QString TroubleDetail() const;

    // Set once the module is loaded and its synthesiser made.
    bool Loaded() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    Unavailable onUnavailable_;
    QObject context_; // queued calls back to the making thread
};
