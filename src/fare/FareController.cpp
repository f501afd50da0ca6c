/*
 * Turns keypad, list and button input into a loaded route and shows one stop of it at a time on
 * the board, the scroller and the ticket preview. SetRoute reads a fare file, adopts it into data_
 * and passes on to DispData, which stepping, jumping, trials and the release of Check1 also use.
 * CurrentIndex counts from 0 while stops and table rows count from 1, hence the + 1 at the calls.
 * Of the ports, only names may be null.
 */
#include "fare/FareController.h"

#include "platform/FileLookup.h"
#include "settings/SettingsStore.h"

#include <limits>

namespace {

constexpr int kCells = 126;
constexpr int kColumns = 150;
constexpr int kRouteDigits = 5;
constexpr int kSectionDigits = 3;

// Step sounds get a slot of their own; keys, lists and route setting share the other.
const QString kSlotKeys = QStringLiteral("S1");
const QString kSlotStep = QStringLiteral("S2");

QString Sound(const SettingsStore& s, int entry)
{
    return s.Text(Settings::txtSelectSound[static_cast<size_t>(entry)]);
}

bool Checked(const SettingsStore& s, Setting key)
{
    return s.Checked(key);
}

} // namespace

FareController::FareController(SettingsStore& settings, const FarePorts& ports, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , ports_(ports)
{
    // Switching the preview on, or choosing its plug-in, shows the ticket at
    // once instead of leaving the box blank until the next step.
    connect(&settings_, &SettingsStore::Changed, this, [this](Setting key) {
        if (key == Setting::UseTicketPreview || key == Setting::TicketPlugin)
            RedrawPreview();
    });
}

void FareController::RedrawPreview()
{
    // A file read for start section 1 or higher holds at least two records, because a count of 1
    // fails the reader's check (1 - 1 < 1).
    if (data_.RecordCount < 2)
        return; // no route set yet
    const int n = data_.CurrentIndex + 1;
    ports_.preview->DrawPreview(n, data_.Row(n), data_.RouteText, ticketDate_);
}

// Keys 0 to 9 append a digit to the display chosen by keypadTarget_ (-1 is the route, otherwise
// the section). Keys 10 and 11 clear the route or the section and make it the target for the
// digits that follow.
void FareController::CommandButton1Click(int i)
{
    if (i < 0 || i > 11)
        return;
    ports_.sound->SndPlay(Sound(settings_, Settings::SoundEntry::kReset), kSlotKeys, false);
    if (i <= 9) {
        QString& target = keypadTarget_ == -1 ? routeDisplay_ : sectionDisplay_;
        const int max = keypadTarget_ == -1 ? kRouteDigits : kSectionDigits;
        // A full display ignores further digits: with 12345 as the route, another key plays its
        // sound but changes nothing and emits no signal.
        if (target.size() >= max)
            return;
        target += QChar(static_cast<char16_t>(u'0' + i));
    } else if (i == 10) {
        keypadTarget_ = -1;
        routeDisplay_.clear();
    } else {
        keypadTarget_ = 0;
        sectionDisplay_.clear();
    }
    emit KeypadChanged();
}

void FareController::List2Click(int)
{
    ports_.sound->SndPlay(Sound(settings_, Settings::SoundEntry::kReset), kSlotKeys, false);
}

void FareController::List3Click(int)
{
    ports_.sound->SndPlay(Sound(settings_, Settings::SoundEntry::kRouteSetting), kSlotKeys, false);
}

void FareController::Command1Click(int r)
{
    if (r != 0 && r != 1)
        return;

    // The override replaces both folders, the tape's here and the fare files' in FareFolder.
    const bool overridden = !dataFolderOverride_.isEmpty();
    const QString tapeFolder = FileLookup::WithSeparator(
        overridden ? dataFolderOverride_ : settings_.Text(Setting::AnnouncementFolder));

    ports_.sound->SndPlay(Sound(settings_, Settings::SoundEntry::kRouteSetting), kSlotKeys, false);

    // 1 takes the numbers typed on the keypad, 0 those selected in the panel's lists.
    const QString routeText = r == 1 ? routeDisplay_ : ports_.panel->ListDigits(true);
    const QString sectionText = r == 1 ? sectionDisplay_ : ports_.panel->ListDigits(false);

    // Kept within what a full table of 301 records can satisfy: the reader needs count - 1 >=
    // section, so 300 is the highest usable start and an entry of 450 becomes 300.
    int section = FileLookup::NumberOf(sectionText);
    if (section == 0)
        section = 1;
    else if (section >= 301)
        section = 300;
    SetRoute(FareFolder(), tapeFolder, routeText, section);
}

QString FareController::FareFolder() const
{
    return FileLookup::WithSeparator(
        dataFolderOverride_.isEmpty() ? settings_.Text(Setting::FareFolder) : dataFolderOverride_);
}

// Uses one folder for fares and tape alike, and starts at section 1 whatever the keypad held.
void FareController::SetRouteFrom(const QString& folder, int route)
{
    ports_.sound->SndPlay(Sound(settings_, Settings::SoundEntry::kRouteSetting), kSlotKeys, false);
    routeDisplay_ = QString::number(route);
    sectionDisplay_.clear();
    emit KeypadChanged();
    const QString where = FileLookup::WithSeparator(folder);
    SetRoute(where, where, routeDisplay_, 1);
}

void FareController::SetRoute(
    const QString& fareFolder, const QString& tapeFolder, const QString& routeText, int section)
{
    const int routeNumber = FileLookup::NumberOf(routeText);
    beforeTrial_.reset(); // a route set during a trial is the one to keep

    ports_.tape->TapeLoad(tapeFolder, routeText);

    // The read leaves data_ alone, so a refused file keeps the previous table, board and buttons;
    // the tape has been given the new route by then.
    const FareReadResult read = DataIo::ReadFareFile(fareFolder, routeNumber, section);
    if (!read.ok()) {
        ports_.messages->ShowFailure(read.error().message);
        return;
    }
    // Adopt also sets CurrentIndex to section - 1, so the DispData call at the end opens on the
    // start section's own row: section 5 gives index 4 and row 5.
    data_.Adopt(read, section, routeText);
    if (ports_.names)
        ports_.names->NamesLoad(fareFolder, routeText);

    ports_.scroller->SetChimei(QStringLiteral("系統選別中"));

    // Lamp test: every segment lit, painted, then held.
    for (int k = 1; k <= kCells; ++k)
        ports_.board->ResetCell(k, true);
    ports_.pump->ProcessPendingEvents();
    ports_.pump->WaitWithoutInput(3000);
    // DispData writes fares only from the start section on, so these zeros are what the lower
    // cells go on showing: with section 5, cells 1 to 4 stay at 0 unless an information digit is
    // placed there.
    for (int k = 1; k <= kCells; ++k)
        ports_.board->SetCellValue(k, QVariant(0));

    ports_.panel->SetStepButtonsEnabled(true);
    ports_.panel->SetClearEnabled(true);

    // Must be settled before DispData, which passes ticketDate_ to the preview.
    if (settings_.Selected(Setting::PrintDateFixed))
        ticketDate_ = settings_.Text(Setting::FixedPrintDate);
    else
        ticketDate_ = ports_.clock->Today().toString(QStringLiteral("MM-dd-yyyy"));

    DispData(data_.CurrentIndex + 1);
}

// 0 steps back and 1 steps forward. At either end the call returns without sound or redraw: with
// 30 records, index 29 is the last. Stepping back is limited by the first row, not by the start
// section.
void FareController::Command2Click(int i)
{
    if (i == 0) {
        if (data_.CurrentIndex <= 0)
            return;
        --data_.CurrentIndex;
    } else if (i == 1) {
        if (data_.CurrentIndex + 1 >= data_.RecordCount)
            return;
        ++data_.CurrentIndex;
    } else {
        return;
    }
    const int n = data_.CurrentIndex + 1;

    // -1 means no sound. Without the always setting, the new stop's value in the configured column
    // decides: 1 to 3 select the entries after kStep, so a 2 plays kStep + 2, and other values are
    // silent. The setting counts columns from 0, Values from 1.
    int entry = -1;
    if (settings_.Selected(Setting::StepSoundAlways)) {
        entry = Settings::SoundEntry::kStep;
    } else {
        const int c = settings_.Int(Setting::StepSoundColumn) + 1;
        if (c >= 1 && c <= kColumns) {
            const int v = data_.FareTable[static_cast<size_t>(n)].Values[static_cast<size_t>(c)];
            if (v >= 1 && v <= 3)
                entry = Settings::SoundEntry::kStep + v;
        }
    }
    if (entry >= 0)
        ports_.sound->SndPlay(Sound(settings_, entry), kSlotStep, settings_.Selected(Setting::StepSoundSync));

    DispData(n);
}

// Shows a table temporarily and returns false, with nothing changed, if the read failed, the table
// is empty or too large, or the stop lies outside it.
bool FareController::ShowTrial(const FareReadResult& table, int stop)
{
    if (!table.ok() || table.value().empty() || table.value().size() > static_cast<size_t>(DataIo::kRows)
        || stop < 1 || stop > static_cast<int>(table.value().size()))
        return false;
    // Saved only by the first trial, so a second one in a row does not overwrite the real route
    // with trial data.
    if (!beforeTrial_)
        beforeTrial_ = data_;
    // Every ticket of the table counts (start section 1), the board at `stop`.
    data_.Adopt(table, 1, beforeTrial_->RouteText);
    // Has to follow Adopt, which has just set the index to 0 for start section 1.
    data_.CurrentIndex = static_cast<qint16>(stop - 1);
    ports_.panel->SetStepButtonsEnabled(true);
    ports_.panel->SetClearEnabled(true);
    DispData(stop);
    return true;
}

// Puts back the whole saved state, including the stop that was showing; without a trial it does
// nothing.
void FareController::EndTrial()
{
    if (!beforeTrial_)
        return;
    data_ = *beforeTrial_;
    beforeTrial_.reset();
    if (data_.RecordCount >= 1) {
        DispData(data_.CurrentIndex + 1);
        return;
    }
    // No route before: the board blank again, as at start.
    ports_.scroller->SetChimei(QString());
    for (int k = 1; k <= kCells; ++k)
        ports_.board->ResetCell(k, false);
    ports_.panel->SetStepButtonsEnabled(false);
    ports_.panel->SetClearEnabled(false);
}

// Takes a stop number from 1. Before a route is loaded RecordCount is 0, so every n is refused.
bool FareController::MoveTo(int n)
{
    if (n < 1 || n > data_.RecordCount)
        return false;
    data_.CurrentIndex = static_cast<qint16>(n - 1);
    DispData(n);
    return true;
}

// Pressing blanks the display and locks the controls but leaves data_ untouched, so releasing
// brings back the same stop. With no route loaded the final DispData returns at once and the board
// stays blank.
void FareController::Check1Click(bool pressed)
{
    IPanelView& panel = *ports_.panel;
    if (pressed) {
        ports_.scroller->SetChimei(QString());
        for (int k = 1; k <= kCells; ++k)
            ports_.board->ResetCell(k, false);
        ports_.board->StopClock();
        panel.SetInputFramesEnabled(false);
        panel.SetStepButtonsEnabled(false);
        panel.SetTapeGroupEnabled(false);
        panel.SetFrame6Enabled(false);
        return;
    }
    panel.SetInputFramesEnabled(true);
    panel.SetStepButtonsEnabled(true);
    panel.SetFrame6Enabled(true);
    ports_.board->StartClockIfVisible();
    panel.SetTapeGroupEnabled(ports_.tape->SpeechAvailable());
    DispData(data_.CurrentIndex + 1);
}

void FareController::DispData(int n)
{
    // Only a row of the loaded route can be shown.
    if (n < 1 || n > data_.RecordCount)
        return;
    const FareRecord& rec = data_.FareTable[static_cast<size_t>(n)];
    IBoardCells& board = *ports_.board;

    const bool lateNight = ports_.panel->LateNight();
    // The lower limit of 1 keeps a StartSection of 0 from reaching the unused Values[0] and cell
    // 0.
    for (int k = std::max<int>(data_.StartSection, 1); k <= kCells; ++k) {
        int v = rec.Values[static_cast<size_t>(k)];
        // A -1 is passed on undoubled. Other fares double, 210 to 420, and must still fit 16 bits:
        // 16384 would become 32768, which ends the drawing with a message, after the cells before
        // it have been written.
        if (lateNight && v != -1) {
            v *= 2;
            if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) {
                ports_.messages->ShowFailure(
                    QStringLiteral("停留所 %1 の整理券番号 %2 の運賃 %3 は、深夜料金の2倍にすると"
                                   " -32768～32767 の範囲を超えるため表示できません。")
                        .arg(n)
                        .arg(k)
                        .arg(rec.Values[static_cast<size_t>(k)]));
                return;
            }
        }
        board.SetCellValue(k, QVariant(v));
    }

    // Information digits, later ones winning a shared cell; never doubled.
    auto cellOf = [this](Setting list) { return settings_.Int(list) + 1; };
    // Cell settings count from 0, so a stored 0 means cell 1. A stored -1 gives cell 0, which is
    // dropped here.
    auto put = [&board](int cell, const QVariant& value) {
        if (cell >= 1 && cell <= kCells)
            board.SetCellValue(cell, value);
    };
    if (Checked(settings_, Setting::ShowStopOrder))
        put(cellOf(Setting::StopOrderCell),
            QVariant(Checked(settings_, Setting::StopOrderFromZero) ? n - 1 : n));
    if (Checked(settings_, Setting::ShowTicketNumber))
        put(cellOf(Setting::TicketNumberCell), QVariant(static_cast<int>(rec.TicketNo)));
    // Passed as text, not as a number, so a route typed as 007 keeps its zeros.
    if (Checked(settings_, Setting::ShowRouteNumber))
        put(cellOf(Setting::RouteNumberCell), QVariant(data_.RouteText));
    if (Checked(settings_, Setting::ShowDataColumn)) {
        const int c = cellOf(Setting::DataColumn);
        if (c >= 1 && c <= kColumns)
            put(cellOf(Setting::DataColumnCell),
                QVariant(static_cast<int>(rec.Values[static_cast<size_t>(c)])));
    }

    ports_.preview->DrawPreview(n, rec, data_.RouteText, ticketDate_);
    // Runs waiting events, such as repaints of the board, before the scroller is given the stop's
    // name.
    ports_.pump->ProcessPendingEvents();
    ports_.scroller->SetChimei(rec.StopName);
}
