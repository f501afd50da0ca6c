/*
 * Joins the tape group's four buttons and their keys to the announcement tape, and supplies the
 * tape with a voice. The constructor settles the options, builds the tape with a factory that
 * calls back into the panel, then wires buttons and shortcuts to it. The factory tests the speech
 * engine first, so the tape gets either a voice or null; a failure found later comes through a
 * callback. Both paths share one reporter, which speaks once. In the other direction the tape
 * drives the caption and the enabled states through the view methods.
 */
#include "frame/TapePanel.h"

#include "frame/PanelKeys.h"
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
        QWidget* owner, QString settingsPath, SpeechEngine::Unavailable onUnavailable)
        : engine_(device, alias, options, std::move(onUnavailable))
        , owner_(owner)
        , settingsPath_(std::move(settingsPath))
    {
        // Reads the member, not the argument, which was moved from in the initialiser list. The
        // stored parameters are in the engine before the first Speak can reach it.
        engine_.SetParams(SpeechSettings::Load(settingsPath_));
    }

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
        // Each trial line in the dialog changes the live engine, so the parameters from before are
        // kept to undo the trials when the dialog is not accepted.
        const SpeechParams before = engine_.Params();
        SpeechDialog dialog(
            before,
            [this](const QString& line, const SpeechParams& p) {
                engine_.SetParams(p);
                engine_.Speak(line);
            },
            owner_, title);
        // Accepting sets the parameters again because the last trial may differ from the final
        // choice. The settings are written only here, so a cancelled trial leaves nothing on disk.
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
    // Built before the switch, though only the dictionary and voice cases use it. With two voice
    // folders "a" and "b" the message ends in "a, b".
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
    // Reached for None, which breaks out of the switch: both texts are then empty.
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
    // Must be settled before the tape gets its factory, because MakeSpeech hands this path to the
    // voice for both loading and saving.
    if (options_.speechSettings.isEmpty())
        options_.speechSettings = SpeechSettings::DefaultPath();
    tape_ = std::make_unique<mdlM_Tape>(
        settings, sound_, *this, [this] { return MakeSpeech(); }, QString::fromLatin1(GetOsInfo()));

    // The table lives only as long as the constructor. That is enough, since connect copies the
    // function and the shortcut handler captures the button pointer by value.
    const struct {
        QPushButton* button;
        PanelKey key; // its row of the panel's key table
        std::function<void()> run;
    } wiring[] = {
        { &group_.next, PanelKey::TapeNext, [this] { tape_->CmdTapeNextClick(board_); } },
        { &group_.back, PanelKey::TapeBack, [this] { tape_->CmdTapeBackClick(board_); } },
        { &group_.stop, PanelKey::TapeStop, [this] { tape_->TapeStop(); } },
        { &group_.set, PanelKey::TapeSet, [this] { tape_->TapeAdjust(); } },
    };
    for (const auto& w : wiring) {
        QPushButton* b = w.button;
        b->setToolTip(KeyTip(w.key));
        connect(b, &QPushButton::clicked, this, w.run);
        // A key clicks its button only when that can be clicked on screen.
        for (const QKeySequence& key : KeyRow(w.key).sequences) {
            auto* shortcut = new QShortcut(key, &group_.window);
            shortcut->setContext(Qt::ApplicationShortcut); // also while the board is active
            // The button is the context object, so the connection ends with the button and the
            // captured pointer is not used after it.
            connect(shortcut, &QShortcut::activated, b, [b] {
                if (b->isVisible() && b->isEnabled())
                    b->click();
            });
        }
    }
}

TapePanel::~TapePanel() = default;

// A factory from the options wins and skips the engine check altogether. Otherwise the engine is
// made only after the check finds no trouble, and null tells the tape that there is no voice.
std::unique_ptr<ISpeech> TapePanel::MakeSpeech()
{
    if (options_.speechFactory)
        return options_.speechFactory();
    if (const SpeechTrouble trouble = SpeechEngine::Check(options_.engine); trouble != SpeechTrouble::None) {
        ReportSpeechTrouble(trouble, QString());
        return nullptr;
    }
    // The check cannot foresee everything, such as a sound device that fails to open. The callback
    // covers such late failures: it puts the reason on the tooltip, then tells the tape that its
    // voice is gone.
    return std::make_unique<PanelSpeech>(sound_.Device(), sound_.Alias(QStringLiteral("Speech")),
        options_.engine, &group_.window, options_.speechSettings,
        [this](SpeechTrouble trouble, const QString& detail) {
            ReportSpeechTrouble(trouble, detail);
            tape_->SpeechLost();
        });
}

void TapePanel::ReportSpeechTrouble(SpeechTrouble trouble, const QString& detail)
{
    // The first reason stays. If a missing module was reported and a device error follows, the
    // tooltip still names the module. None returns before the flag is set, so it does not use up
    // the one report.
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

// Leaves the group itself enabled, so the caption is not greyed. The shortcuts obey this too, as
// they test the button's isEnabled before clicking.
void TapePanel::SetTapeButtonsEnabled(bool enabled)
{
    for (QPushButton* b : { &group_.back, &group_.next, &group_.stop, &group_.set })
        b->setEnabled(enabled);
}
