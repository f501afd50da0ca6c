#include "frame/TapePanel.h"

#include "frame/SpeechDialog.h"
#include "frame/frmCtl.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlSndAPI.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QDebug>
#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>

namespace {

// The real voice, streamed into the sound mix, with its dialog owned by the
// panel.
class PanelSpeech : public ISpeech {
public:
    PanelSpeech(ISoundDevice& device, const QString& alias, const SpeechEngineOptions& options,
        QWidget* owner, QString settingsPath)
        : engine_(device, alias, options)
        , owner_(owner)
        , settingsPath_(std::move(settingsPath))
    {
        engine_.SetParams(SpeechSettings::Load(settingsPath_));
    }

    SpeechEngine& Engine() { return engine_; }

    void Speak(const QString& text) override { engine_.Speak(text); }
    void SpeakWithEnglish(const QString& text, const QString& english) override
    {
        engine_.Speak(text, english);
    }
    void Stop() override { engine_.Stop(); }
    int Status() const override { return engine_.Status(); }
    void Prepare() override { engine_.Prepare(); }
    void Adjust(const QString& title) override
    {
        const SpeechParams before = engine_.Params();
        SpeechDialog dialog(
            before,
            [this](const QString& line, const SpeechParams& p) {
                engine_.SetParams(p);
                engine_.Speak(line);
            },
            owner_, title);
        if (dialog.exec() == QDialog::Accepted) {
            engine_.SetParams(dialog.Params());
            SpeechSettings::Save(settingsPath_, dialog.Params());
        } else {
            engine_.SetParams(before);
        }
    }

private:
    SpeechEngine engine_;
    QWidget* owner_;
    QString settingsPath_;
};

} // namespace

SpeechTroubleText DescribeSpeechTrouble(
    SpeechTrouble trouble, const SpeechEngineOptions& options, const QString& detail)
{
    const QString places = [&] {
        QStringList list
            = trouble == SpeechTrouble::DictionaryMissing ? options.dictionaries : options.voiceData;
        return list.join(QStringLiteral(", "));
    }();
    const QString module = SpeechEngine::ModulePath(options);
    switch (trouble) {
    case SpeechTrouble::None:
        break;
    case SpeechTrouble::ModuleMissing:
        return { QStringLiteral("音声合成のモジュールがありません：%1").arg(module),
            QStringLiteral("the speech module %1 is missing").arg(module) };
    case SpeechTrouble::DictionaryMissing:
        return { QStringLiteral("読みの辞書（パッケージ mecab-ipadic-utf8）がありません：%1").arg(places),
            QStringLiteral("no reading dictionary (package mecab-ipadic-utf8) in %1").arg(places) };
    case SpeechTrouble::VoiceMissing:
        return {
            QStringLiteral("日本語の音声データ（パッケージ espeak-ng-data）がありません：%1").arg(places),
            QStringLiteral("no Japanese voice data (package espeak-ng-data) at %1").arg(places)
        };
    case SpeechTrouble::ModuleBroken:
        return { QStringLiteral("音声合成のモジュールを読み込めません：%1").arg(detail),
            QStringLiteral("the speech module cannot be loaded: %1").arg(detail) };
    case SpeechTrouble::NoDevice:
        // The sound library's own words, where it gave any.
        if (!detail.isEmpty())
            return { QStringLiteral("音を出す装置（サウンドデバイス）を開けません：%1").arg(detail),
                QStringLiteral("no sound output could be opened (no usable sound device): %1").arg(detail) };
        return { QStringLiteral("音を出す装置（サウンドデバイス）を開けません。"),
            QStringLiteral("no sound output could be opened (no usable sound device)") };
    }
    return {};
}

TapePanel::TapePanel(SettingsStore& settings, mdlSndAPI& sound, PanelTapeGroup group, IBoardStepper& board)
    : TapePanel(settings, sound, group, board, Options {})
{
}

TapePanel::TapePanel(
    SettingsStore& settings, mdlSndAPI& sound, PanelTapeGroup group, IBoardStepper& board, Options options)
    : sound_(sound)
    , group_(group)
    , board_(board)
    , options_(std::move(options))
{
    if (options_.speechSettings.isEmpty())
        options_.speechSettings = SpeechSettings::DefaultPath();
    tape_ = std::make_unique<mdlM_Tape>(settings, sound_, *this, [this] { return MakeSpeech(); });
    tape_->osInfo = [] { return QString::fromLatin1(GetOsInfo()); };

    const struct {
        QPushButton* button;
        QKeySequence key;
        QString tip;
        std::function<void()> run;
    } wiring[] = {
        { &group_.next, QKeySequence(Qt::Key_N), QStringLiteral("放送を送る (N)"),
            [this] { tape_->CmdTapeNextClick(board_); } },
        { &group_.back, QKeySequence(Qt::Key_B), QStringLiteral("放送を戻す (B)"),
            [this] { tape_->CmdTapeBackClick(board_); } },
        { &group_.stop, QKeySequence(Qt::Key_Escape), QStringLiteral("放送を止める (Esc)"),
            [this] { tape_->TapeStop(); } },
        { &group_.set, QKeySequence(Qt::Key_A), QStringLiteral("音声の調節 (A)"),
            [this] { tape_->TapeAdjust(); } },
    };
    for (const auto& w : wiring) {
        QPushButton* b = w.button;
        b->setToolTip(w.tip);
        connect(b, &QPushButton::clicked, this, w.run);
        // A key clicks its button only when that can be clicked on screen.
        auto* shortcut = new QShortcut(w.key, &group_.window);
        shortcut->setContext(Qt::ApplicationShortcut); // also while the board is active
        connect(shortcut, &QShortcut::activated, b, [b] {
            if (b->isVisible() && b->isEnabled())
                b->click();
        });
    }
}

TapePanel::~TapePanel() = default;

std::unique_ptr<ISpeech> TapePanel::MakeSpeech()
{
    if (options_.speechFactory)
        return options_.speechFactory();
    if (const SpeechTrouble trouble = SpeechEngine::Check(options_.engine); trouble != SpeechTrouble::None) {
        ReportSpeechTrouble(trouble, QString());
        return nullptr;
    }
    auto speech = std::make_unique<PanelSpeech>(sound_.Device(), sound_.Alias(QStringLiteral("Speech")),
        options_.engine, &group_.window, options_.speechSettings);
    SpeechEngine* engine = &speech->Engine();
    engine->onUnavailable = [this, engine] {
        ReportSpeechTrouble(engine->Trouble(), engine->TroubleDetail());
        tape_->SpeechLost();
    };
    return speech;
}

void TapePanel::ReportSpeechTrouble(SpeechTrouble trouble, const QString& detail)
{
    if (troubleReported_ || trouble == SpeechTrouble::None)
        return;
    troubleReported_ = true;
    const SpeechTroubleText text = DescribeSpeechTrouble(trouble, options_.engine, detail);
    group_.group.setToolTip(QStringLiteral("放送は使えません。") + text.tip);
    qWarning().noquote() << QStringLiteral("N47: announcements are off: ") + text.line;
}

void TapePanel::SetTapeCaption(const QString& caption)
{
    group_.group.setTitle(caption);
}

void TapePanel::SetTapeGroupEnabled(bool enabled)
{
    group_.group.setEnabled(enabled);
}

void TapePanel::SetTapeButtonsEnabled(bool enabled)
{
    for (QPushButton* b : { &group_.back, &group_.next, &group_.stop, &group_.set })
        b->setEnabled(enabled);
}
