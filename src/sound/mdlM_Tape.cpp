/*
 * Walks through a route's announcements. TapeInit makes the voice, TapeLoad fills the table and
 * puts the position before the first entry, and the click handlers move the position, play the
 * sound that goes first, speak the entry and step the board if its flag says so. Positions count
 * from 1, with 0 for "none yet". A missing voice leaves speech_ null, which the speaking methods
 * check.
 */
#include "sound/mdlM_Tape.h"

#include "settings/SettingsStore.h"

#include <algorithm>

namespace {

const QString kCaptionReady = QStringLiteral("音合使用可");
const QString kCaptionNone = QStringLiteral("音合使用不可");

} // namespace

mdlM_Tape::mdlM_Tape(
    SettingsStore& settings, ISoundPlayer& sound, ITapeView& view, SpeechFactory createSpeech, QString osName)
    : settings_(settings)
    , sound_(sound)
    , view_(view)
    , createSpeech_(std::move(createSpeech))
    , osName_(std::move(osName))
{
}

mdlM_Tape::~mdlM_Tape() = default;

bool mdlM_Tape::Vista() const
{
    return osName_ == QStringLiteral("Windows Vista");
}

void mdlM_Tape::TapeInit()
{
    // Without a voice the caption says so and the group stays off. The buttons wait for a table
    // that loads.
    if (!Vista() && createSpeech_)
        speech_ = createSpeech_();
    speechAvailable_ = speech_ != nullptr;
    view_.SetTapeCaption(speechAvailable_ ? kCaptionReady : kCaptionNone);
    view_.SetTapeGroupEnabled(speechAvailable_);
    view_.SetTapeButtonsEnabled(false);
}

// Only the flag and the view change; speech_ stays. With the flag down, a later TapeLoad no longer
// enables the group. A second call does nothing.
void mdlM_Tape::SpeechLost()
{
    if (!speechAvailable_)
        return;
    speechAvailable_ = false;
    view_.SetTapeCaption(kCaptionNone);
    view_.SetTapeGroupEnabled(false);
}

void mdlM_Tape::TapeLoad(const QString& folder, const QString& routeText)
{
    if (Vista())
        return;
    lastPath_ = TapeFile::TapePath(folder, routeText);
    TapeTable read = TapeFile::Load(lastPath_);
    lastError_ = read.error;
    // What was read stays, also when the load fails.
    table_ = std::move(read.entries);
    // Before the first entry, so the next TapeNext speaks entry 1.
    tapePos_ = 0;
    if (!read.Ok()) {
        view_.SetTapeGroupEnabled(false);
        return;
    }
    if (speechAvailable_) {
        view_.SetTapeGroupEnabled(true);
        view_.SetTapeButtonsEnabled(true);
        speech_->Prepare();
    }
}

// `n` counts from 1, so entry 1 is table_[0]. Position 0 or one past the end gives null, which the
// flag readers turn into 0.
const TapeEntry* mdlM_Tape::EntryAt(int n) const
{
    if (n < 1 || n > TapeCount())
        return nullptr;
    return &table_[static_cast<size_t>(n - 1)];
}

qint16 mdlM_Tape::TapeStepFlagAt(int n) const
{
    const TapeEntry* e = EntryAt(n);
    return e ? e->StepFlag : 0;
}

qint16 mdlM_Tape::TapeSoundFlagAt(int n) const
{
    const TapeEntry* e = EntryAt(n);
    return e ? e->SoundFlag : 0;
}

void mdlM_Tape::PlayBeforeAnnouncement(int entry, const QString& slot)
{
    // A negative entry means no sound; it must not reach the array index below.
    if (entry < 0)
        return;
    sound_.SndPlay(settings_.Text(Settings::txtSelectSound[static_cast<size_t>(entry)]), slot,
        settings_.Selected(Setting::AnnouncementSoundSync));
}

void mdlM_Tape::TapeNext()
{
    // At the last entry the position stays and nothing is played or spoken: with 3 entries, 3
    // becomes 4 and goes back to 3.
    if (++tapePos_ > TapeCount()) {
        tapePos_ = TapeCount();
        return;
    }
    int entry = -1;
    if (settings_.Selected(Setting::AnnouncementSoundAlways)) {
        entry = Settings::SoundEntry::kBeforeAnnouncement;
    } else {
        const int flag = TapeSoundFlagAt(tapePos_);
        if (flag >= 1 && flag <= 3)
            entry = Settings::SoundEntry::kBeforeAnnouncement + flag;
    }
    PlayBeforeAnnouncement(entry, QStringLiteral("S3"));
    TapeSpeak(tapePos_);
}

void mdlM_Tape::TapeSeek(int pos)
{
    // Moves silently; 0 is allowed, so that TapeNext can start again from the first entry.
    tapePos_ = std::clamp(pos, 0, TapeCount());
}

void mdlM_Tape::TapeBack()
{
    // From entry 1, or from 0, the position ends at 1 and nothing is spoken.
    if (--tapePos_ < 1) {
        tapePos_ = 1;
        return;
    }
    // Only the entry's own flag counts here, never the "always" choice.
    const int flag = TapeSoundFlagAt(tapePos_);
    // Flag 2 gives entry 5; a flag outside 1 to 3 gives -1, no sound.
    PlayBeforeAnnouncement(flag >= 1 && flag <= 3 ? 3 + flag : -1, QStringLiteral("S2"));
    TapeSpeak(tapePos_);
}

void mdlM_Tape::TapeSpeak(int n)
{
    const TapeEntry* e = EntryAt(n);
    if (!speech_ || !e)
        return;
    // Whatever was being said is stopped before the new entry is handed over.
    speech_->Stop();
    speech_->SpeakWithEnglish(e->SpeechText, EnglishAt(n));
    if (speech_->Status() == -1)
        speech_->Stop();
}

void mdlM_Tape::SetEnglishNames(const QString& headsign, const QStringList& stops)
{
    englishHeadsign_ = headsign;
    englishStops_ = stops;
}

QString mdlM_Tape::EnglishAt(int n) const
{
    // Entry 1 names the headsign, later entries the stop at index n - 1. With 3 stops, entry 2
    // announces the second and entry 3 the third as the last stop. An empty name or an entry past
    // the stops gives no English.
    if (n == 1)
        return englishHeadsign_.isEmpty() ? QString()
                                          : QStringLiteral("This bus is bound for %1.").arg(englishHeadsign_);
    const int stops = static_cast<int>(englishStops_.size());
    if (n < 2 || n > stops || englishStops_.at(n - 1).isEmpty())
        return QString();
    const QString& name = englishStops_.at(n - 1);
    return n == stops ? QStringLiteral("The next stop is %1, the last stop.").arg(name)
                      : QStringLiteral("The next stop is %1.").arg(name);
}

void mdlM_Tape::TapeStop()
{
    if (speech_)
        speech_->Stop();
}

void mdlM_Tape::TapeAdjust()
{
    if (speech_)
        speech_->Adjust(QStringLiteral("音声の調節"));
}

void mdlM_Tape::TapeRelease()
{
    speech_.reset();
}

void mdlM_Tape::CmdTapeNextClick(IBoardStepper& board)
{
    // Moves first: the flag read next must be that of the entry just reached, not the one left.
    TapeNext();
    if (TapeStepFlagAt(tapePos_) == 1)
        board.Command2Click(1);
}

void mdlM_Tape::CmdTapeBackClick(IBoardStepper& board)
{
    TapeBack();
    if (TapeStepFlagAt(tapePos_) == 1)
        board.Command2Click(0);
}
