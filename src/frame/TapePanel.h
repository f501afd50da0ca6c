#pragma once
// The tape group of the operation panel: its four buttons and their keys
// wired to the announcement tape, the frame's states, and the speech voice
// with its adjustment dialog.
#include "frame/frmCtl.h"
#include "sound/SpeechEngine.h"
#include "sound/mdlM_Tape.h"

#include <QObject>
#include <functional>
#include <memory>

class SettingsStore;
class mdlSndAPI;

// What the tape group's tooltip and the one line on stderr say when nothing
// can be said.
struct SpeechTroubleText {
    QString tip;
    QString line;
};
SpeechTroubleText DescribeSpeechTrouble(
    SpeechTrouble trouble, const SpeechEngineOptions& options, const QString& detail);

class TapePanel : public QObject, public ITapeView {
    Q_OBJECT
public:
    struct Options {
        SpeechEngineOptions engine;
        QString speechSettings; // empty: SpeechSettings::DefaultPath()
        // Makes the speech object instead of the real voice (tests).
        mdlM_Tape::SpeechFactory speechFactory;
    };

    // The tape's "送り" steps `board` (FareController::Command2Click).
    TapePanel(SettingsStore& settings, mdlSndAPI& sound, PanelTapeGroup group, IBoardStepper& board,
        Options options);
    TapePanel(SettingsStore& settings, mdlSndAPI& sound, PanelTapeGroup group, IBoardStepper& board);
    ~TapePanel() override;

    mdlM_Tape& Tape() { return *tape_; }

    // ITapeView
    void SetTapeCaption(const QString& caption) override;
    void SetTapeGroupEnabled(bool enabled) override;
    void SetTapeButtonsEnabled(bool enabled) override;

private:
    std::unique_ptr<ISpeech> MakeSpeech();
    // The reason on the group's tooltip and on stderr, once.
    void ReportSpeechTrouble(SpeechTrouble trouble, const QString& detail);

    mdlSndAPI& sound_;
    PanelTapeGroup group_;
    IBoardStepper& board_;
    Options options_;
    std::unique_ptr<mdlM_Tape> tape_;
    bool troubleReported_ = false;
};
