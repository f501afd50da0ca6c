#pragma once
// The announcement tape: the route's announcement table, stepped through
// with the tape buttons, each press speaking one announcement, maybe after a
// sound and maybe stepping the board with it.
#include "fare/Ports.h"
#include "sound/TapeTable.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class SettingsStore;

// The speech engine as the tape uses it.
class ISpeech {
public:
    virtual ~ISpeech() = default;
    // Hands the text over and returns at once; what was being said stops.
    virtual void Speak(const QString& text) = 0;
    // The same, then `english` in the English voice when "英語放送" is on
    // (an empty one says nothing more).
    virtual void SpeakWithEnglish(const QString& text, const QString& english)
    {
        Q_UNUSED(english);
        Speak(text);
    }
    virtual void Stop() = 0;
    // -1 while nothing can be said, 1 while speaking, 0 otherwise.
    virtual int Status() const = 0;
    // The engine's adjustment dialog with the given title.
    virtual void Adjust(const QString& title) = 0;
    // A table is loaded: get ready, so the first announcement is quick.
    virtual void Prepare() { }
};

// The tape frame grpM_Tape and its four buttons.
class ITapeView {
public:
    virtual ~ITapeView() = default;
    virtual void SetTapeCaption(const QString& caption) = 0;
    virtual void SetTapeGroupEnabled(bool enabled) = 0;
    virtual void SetTapeButtonsEnabled(bool enabled) = 0; // cmdTapeNext/Back/Stop/Set
};

// The board's step, as "データ送り" (1) and "データ戻し" (0) do it.
class IBoardStepper {
public:
    virtual ~IBoardStepper() = default;
    virtual void Command2Click(int i) = 0;
};

class mdlM_Tape : public IAnnouncements {
public:
    // Makes the speech object; null when there is no engine.
    using SpeechFactory = std::function<std::unique_ptr<ISpeech>()>;

    // `osName` is the operating system's name (GetOsInfo); on "Windows
    // Vista" the tape has no engine.
    mdlM_Tape(SettingsStore& settings, ISoundPlayer& sound, ITapeView& view, SpeechFactory createSpeech,
        QString osName = {});
    ~mdlM_Tape() override;

    void TapeInit();
    void TapeLoad(const QString& folder, const QString& routeText) override;
    bool SpeechAvailable() const override { return speechAvailable_; }
    void TapeNext();
    void TapeBack();
    // Puts the tape after entry `pos` (held to 0 ... TapeCount), saying
    // nothing: the next "送り" speaks entry pos + 1. A timetable ride sets it
    // so its announcement is the one "送り" would make there.
    void TapeSeek(int pos);
    void TapeSpeak(int n);
    void TapeStop();
    void TapeAdjust();
    void TapeRelease();
    // The engine turned out unusable after all (it failed to load or there is
    // no sound device): the tape takes the no-engine state.
    void SpeechLost();

    // The route's English names, for the English after each announcement:
    // the headsign (empty: none) and the stops in the fare file's order,
    // empty where a stop has none. Cleared by a load without names.
    void SetEnglishNames(const QString& headsign, const QStringList& stops);
    // What is said in English after entry n: entry 1 is the greeting, entry
    // k after it announces stop k, the last stop as the terminus, as the
    // importer writes a table. Empty without an English name.
    QString EnglishAt(int n) const;

    int TapeCount() const { return static_cast<int>(table_.size()); }
    int TapePos() const { return tapePos_; }
    // The entry's flag, or 0 when n is outside 1 ... TapeCount.
    qint16 TapeStepFlagAt(int n) const;
    qint16 TapeSoundFlagAt(int n) const;
    const TapeEntry* EntryAt(int n) const;
    // The path and outcome of the last load.
    QString LastPath() const { return lastPath_; }
    TapeReadError LastError() const { return lastError_; }

    // The button handlers: the tape, then the board's step when the entry
    // reached says so (also when nothing was spoken).
    void CmdTapeNextClick(IBoardStepper& board);
    void CmdTapeBackClick(IBoardStepper& board);

private:
    bool Vista() const;
    void PlayBeforeAnnouncement(int entry, const QString& slot);

    SettingsStore& settings_;
    ISoundPlayer& sound_;
    ITapeView& view_;
    SpeechFactory createSpeech_;
    QString osName_;
    std::unique_ptr<ISpeech> speech_;
    bool speechAvailable_ = false;
    std::vector<TapeEntry> table_;
    int tapePos_ = 0;
    QString lastPath_;
    TapeReadError lastError_ = TapeReadError::None;
    QString englishHeadsign_;
    QStringList englishStops_;
};
