#include "sound/speech/SpeechSynth.h"

#include <espeak-ng/speak_lib.h>
#include <mecab.h>

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

// eSpeak NG calls back without a context of its own; one synthesis runs at
// a time.
const std::function<bool(const short*, int)>* gSink = nullptr;
bool gStopped = false;
const char* gVoice = nullptr; // the voice set last

int OnSamples(short* samples, int count, espeak_EVENT*)
{
    if (!samples || count <= 0 || !gSink)
        return 0;
    if (!(*gSink)(samples, count)) {
        gStopped = true;
        return 1; // abort
    }
    return 0;
}

// Field `index` of a MeCab feature line (comma separated).
QString Field(const QString& feature, int index)
{
    const QStringList fields = feature.split(QLatin1Char(','));
    if (index >= fields.size())
        return {};
    const QString f = fields[index];
    return f == QStringLiteral("*") ? QString() : f;
}

} // namespace

std::unique_ptr<SpeechSynth> SpeechSynth::Create(const QString& dictionaryDir)
{
    std::unique_ptr<SpeechSynth> s(new SpeechSynth());
    // No rc file: the dictionary is named, nothing else is read.
    const QByteArray args = "-r /dev/null -d " + dictionaryDir.toLocal8Bit();
    s->tagger_ = MeCab::createTagger(args.constData());
    if (!s->tagger_)
        return nullptr;
    // One voice for the whole run, never terminated: the library cannot be
    // started again after it has been shut down. Synchronous output in
    // 20 ms pieces; the library must never end the program.
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r <= 0 || espeak_SetVoiceByName("ja") != EE_OK)
            return 0;
        gVoice = "ja";
        return r;
    }();
    s->rate_ = rate;
    if (s->rate_ <= 0)
        return nullptr;
    espeak_SetSynthCallback(OnSamples);
    return s;
}

SpeechSynth::~SpeechSynth()
{
    delete tagger_;
}

std::vector<SpeechToken> SpeechSynth::Tokens(const QString& text)
{
    std::vector<SpeechToken> tokens;
    const QByteArray utf8 = text.toUtf8();
    const MeCab::Node* node = tagger_->parseToNode(utf8.constData(), static_cast<size_t>(utf8.size()));
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        SpeechToken t;
        t.surface = QString::fromUtf8(node->surface, node->length);
        const QString feature = QString::fromUtf8(node->feature);
        t.partOfSpeech = Field(feature, 0);
        t.pronunciation = Field(feature, 8);
        if (t.pronunciation.isEmpty())
            t.pronunciation = Field(feature, 7);
        tokens.push_back(std::move(t));
    }
    return tokens;
}

QString SpeechSynth::Reading(const QString& text)
{
    return SpeechReading::Compose(Tokens(SpeechReading::Normalize(text)));
}

bool SpeechSynth::Synthesize(
    const QString& reading, const SpeechParams& params, const std::function<bool(const short*, int)>& sink)
{
    return Speak("ja", reading, params, sink);
}

bool SpeechSynth::SynthesizeEnglish(
    const QString& text, const SpeechParams& params, const std::function<bool(const short*, int)>& sink)
{
    return Speak("en", text, params, sink);
}

bool SpeechSynth::Speak(const char* voice, const QString& text, const SpeechParams& params,
    const std::function<bool(const short*, int)>& sink)
{
    if (text.trimmed().isEmpty())
        return true;
    if (!gVoice || std::strcmp(gVoice, voice) != 0) {
        if (espeak_SetVoiceByName(voice) != EE_OK)
            return false;
        gVoice = voice;
    }
    espeak_SetParameter(espeakRATE, std::clamp(params.rate, 80, 450), 0);
    espeak_SetParameter(espeakPITCH, std::clamp(params.pitch, 0, 100), 0);
    espeak_SetParameter(espeakVOLUME, std::clamp(params.volume, 0, 200), 0);
    const QByteArray utf8 = text.toUtf8();
    gSink = &sink;
    gStopped = false;
    const espeak_ERROR e = espeak_Synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
        POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    gSink = nullptr;
    return e == EE_OK || gStopped;
}
