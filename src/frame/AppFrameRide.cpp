/*
 * Drives a ride along the current route and shows its progress on the board, the ride window and
 * the stop-name window. The ride object calls back into this class to step the board, play tape
 * entries and report its state and time, while the window's controls and the shortcuts call in
 * from the other side. Most of these paths end in Update, which rebuilds what is shown from the
 * ride, the options and a few members. Two of those, the last shown second and the departed flag,
 * are reset before a new ride starts, so nothing of the previous one shows through.
 */
#include "frame/AppFrameRide.h"

#include "controls/widgets/M_Degit.h"
#include "fare/FareController.h"
#include "frame/Form1.h"
#include "frame/PanelKeys.h"
#include "frame/StopNameWindow.h"
#include "frame/frmCtl.h"
#include "platform/FileLookup.h"
#include "routes/core/Timetable.h"
#include "sound/mdlM_Tape.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTime>

using namespace Qt::StringLiterals;
using R = RideControl;

// The ride receives this object three times, as stepper, tape and view. It also takes the clock,
// which is declared before it and so is constructed first and destroyed last.
FrameRide::FrameRide(FareController& controller, frmCtl& panel, Form1& board, mdlM_Tape& tape,
    StopNameWindow& stopNames, const QString& optionsFile)
    : controller_(controller)
    , panel_(panel)
    , board_(board)
    , tape_(tape)
    , stopNames_(stopNames)
    , options_(optionsFile)
    , ride_(clock_, *this, *this, *this)
{
    ride_.SetLateNightHour(options_.LateNightHour());
    BuildKeys();
}

FrameRide::~FrameRide() = default;

RideWindow& FrameRide::Window()
{
    // The window has to be stored before Update runs, because Update returns early while there is
    // none. Update never calls back into this method, so creation cannot recurse.
    if (!window_) {
        window_ = std::make_unique<RideWindow>(*this, &panel_);
        // The window's own keys choose its boxes.
        const std::pair<Qt::Key, R> boxes[]
            = { { Qt::Key_F, R::spnFrom }, { Qt::Key_I, R::spnInterval }, { Qt::Key_L, R::spnLateNight } };
        for (const auto& [key, id] : boxes) {
            auto* box = window_->Controls().Get<QSpinBox>(id);
            auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), window_.get());
            connect(shortcut, &QShortcut::activated, box, [box] {
                box->setFocus(Qt::ShortcutFocusReason);
                box->selectAll();
            });
        }
        Update();
    }
    return *window_;
}

void FrameRide::ShowWindow()
{
    RideWindow& w = Window();
    // The mark is kept on the window itself, so reopening it leaves it where the user moved it.
    if (!w.isVisible() && !w.property("placed").toBool()) {
        // First time: beside the panel, above it.
        const QRect panel = panel_.frameGeometry();
        // The top edge is held at 0 or below: a panel at 300 with a window 200 high gives 60,
        // while a panel at 100 would give -140 and becomes 0.
        w.move(panel.left(), std::max(0, panel.top() - w.height() - 40));
        w.setProperty("placed", true);
    }
    w.show();
    w.raise();
    w.activateWindow();
}

void FrameRide::BuildKeys()
{
    // Application-wide, as the panel's keys: they also work from the board
    // and from the window "運行"; each clicks its control there when it can
    // be clicked, so a key never does what its control would not.
    const auto bind = [this](const QKeySequence& key, R id, int index) {
        auto* shortcut = new QShortcut(key, &panel_);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, id, index] {
            // Window() creates the window hidden if needed, so a key works before it has ever been
            // opened.
            QWidget* control = Window().Controls().At(id, index);
            if (!control || !control->isEnabled())
                return;
            if (auto* box = qobject_cast<QCheckBox*>(control))
                box->click();
            else if (auto* button = qobject_cast<QPushButton*>(control))
                button->click();
        });
    };
    // The speed row needs at least one key sequence for each entry of kRideSpeeds, since the loop
    // below indexes it that far.
    const auto key = [](PanelKey id, int i = 0) { return KeyRow(id).sequences.at(i); };
    bind(key(PanelKey::RideStart), R::cmdStart, -1);
    bind(key(PanelKey::RidePause), R::cmdPause, -1);
    bind(key(PanelKey::RideStop), R::cmdStop, -1);
    bind(key(PanelKey::RideClock), R::chkBoardClock, -1);
    for (int i = 0; i < static_cast<int>(kRideSpeeds.size()); ++i)
        bind(key(PanelKey::RideSpeed, i), R::optSpeed, i);
    auto* open = new QShortcut(key(PanelKey::RideWindow), &panel_);
    open->setContext(Qt::ApplicationShortcut);
    connect(open, &QShortcut::activated, this, &FrameRide::ShowWindow);
}

// The board ------------------------------------------------------------------

int FrameRide::CurrentStop() const
{
    const DataIo& d = controller_.Data();
    // Stops count from 1 here and CurrentIndex from 0, so index 0 is stop 1. A result of 0 means
    // no route is set.
    return d.RecordCount > 0 ? d.CurrentIndex + 1 : 0;
}

int FrameRide::StopCount() const
{
    return controller_.Data().RecordCount;
}

bool FrameRide::CanStep() const
{
    return panel_.CanStepForward();
}

void FrameRide::MoveTo(int stop)
{
    controller_.MoveTo(stop);
}

void FrameRide::StepForward()
{
    departed_ = false;
    controller_.Command2Click(1);
    Update();
}

// The tape --------------------------------------------------------------------

int FrameRide::TapeCount() const
{
    return tape_.TapeCount();
}

qint16 FrameRide::TapeStepFlagAt(int n) const
{
    return tape_.TapeStepFlagAt(n);
}

void FrameRide::AnnounceEntry(int n)
{
    // Just after the entry before it, so "送り" itself speaks entry n with
    // its sound rules; the board is not stepped.
    tape_.TapeSeek(n - 1);
    tape_.TapeNext();
}

// What the ride shows ----------------------------------------------------------

QString FrameRide::StopName(int stop) const
{
    const DataIo& d = controller_.Data();
    if (stop < 1 || stop > d.RecordCount)
        return {};
    return d.FareTable[static_cast<size_t>(stop)].StopName;
}

void FrameRide::RideStateChanged(RideState state)
{
    if (state == RideState::Idle) {
        // With -1 here ApplyBoardClock takes its time-of-day branch, whatever state the ride
        // reports during this callback.
        shownSeconds_ = -1;
        departed_ = false;
        stopNames_.EndRide();
        stopNames_.SetChimei(StopName(CurrentStop()));
        ApplyBoardClock(); // the time of day again
    }
    Update();
}

void FrameRide::ShowRideTime(int seconds)
{
    shownSeconds_ = seconds;
    if (options_.BoardClock()) {
        // The timer writes the time of day into the same cells and would overwrite the ride's
        // time.
        board_.Timer1.stop();
        const ClockCells cells = ClockCellsAt(seconds);
        board_.TimeDegit[0]->SetValue(cells.hour);
        board_.TimeDegit[1]->SetValue(cells.minute);
    }
    Update();
}

void FrameRide::TickLateNight()
{
    panel_.SetLateNight(true);
}

void FrameRide::Departed(int)
{
    departed_ = true;
    Update();
}

void FrameRide::Update()
{
    const RideState state = ride_.State();
    // A ride that has not yet reported a time does not count, as -1 is no time to format.
    const bool riding = state != RideState::Idle && shownSeconds_ >= 0;
    const QString time = riding ? TimetableFile::FormatTime(shownSeconds_).left(5) : QString();
    const int stop = ride_.RideStop();
    // The last stop has no next one: with 12 stops, stop 11 still names stop 12, and stop 12 names
    // nothing.
    const bool onTheWay = riding && state != RideState::Finished && stop < ride_.Schedule().StopCount();
    const QString next = onTheWay ? StopName(stop + 1) : QString();
    if (riding)
        stopNames_.ShowRide(departed_ && onTheWay ? next : StopName(CurrentStop()), time);
    // The stop-name window is already up to date at this point, so it follows the ride even if the
    // ride window was never made.
    if (!window_)
        return;
    RideWindowState s;
    s.state = state;
    s.speed = ride_.Speed();
    s.stopCount = StopCount();
    // The chosen starting stop is held only by this box, so it is read back and handed over
    // unchanged.
    s.from = window_->Controls().Get<QSpinBox>(R::spnFrom)->value();
    s.interval = options_.StopInterval();
    s.lateNightHour = options_.LateNightHour();
    s.boardClock = options_.BoardClock();
    s.clock = time;
    s.next = next;
    s.note = note_;
    window_->Show(s);
}

void FrameRide::ApplyBoardClock()
{
    const bool on = options_.BoardClock();
    for (M_Degit* cell : board_.TimeDegit)
        cell->setVisible(on);
    if (!on) {
        board_.Timer1.stop();
        return;
    }
    // During a ride the cells take the last ride time at once instead of waiting for the next
    // report.
    if (ride_.State() != RideState::Idle && shownSeconds_ >= 0) {
        ShowRideTime(shownSeconds_);
        return;
    }
    // The clock tick's time of day, at once and then every second.
    board_.Timer1Timer();
    board_.Timer1.start();
}

// The driver ---------------------------------------------------------------------

void FrameRide::SteppingByHand()
{
    // The board stands at the driver's stop now, not on the way to the next.
    departed_ = false;
    ride_.ManualStep();
}

void FrameRide::SettingRouteByHand()
{
    departed_ = false;
    ride_.RouteSet();
}

// The controls ------------------------------------------------------------------

RideSchedule FrameRide::ScheduleOfRoute(int from)
{
    const DataIo& d = controller_.Data();
    const int count = d.RecordCount;
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << StopName(n);
    const QString folder = FileLookup::WithSeparator(controller_.FareFolder());
    const QString path = TimetableFile::TimetablePath(folder, d.RouteText);
    if (QFileInfo::exists(path)) {
        const IoResult<Timetable> tt = TimetableFile::ReadForRoute(path, names);
        if (tt)
            return RideSchedule::FromTimetable(tt.value());
        // The note survives a successful start, because StartRide clears it before asking for the
        // schedule. The code then falls through to the fixed interval.
        note_ = u"時刻表を使えません（%1）。%2 秒ごとに走ります"_s.arg(tt.error().message)
                    .arg(options_.StopInterval());
    }
    // Without a timetable: the chosen stop now, the others a fixed time apart.
    const int interval = options_.StopInterval();
    const int now = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    // Counts back to the time of stop 1. At 36000 seconds, from stop 3 with 90 seconds between
    // stops, it is 36000 - 180 = 35820. Just after midnight the result is held at 0, so the chosen
    // stop then falls later than now.
    return RideSchedule::FixedInterval(count, interval, std::max(0, now - (from - 1) * interval));
}

void FrameRide::StartRide(int from)
{
    note_.clear();
    // An empty route is tested first, since the range message would otherwise read "1 to 0".
    if (StopCount() == 0) {
        note_ = u"系統が設定されていません"_s;
    } else if (!CanStep()) {
        note_ = u"いまはデータ送りができません"_s;
    } else if (from < 1 || from > StopCount()) {
        note_ = u"停留所は 1 から %1 までです"_s.arg(StopCount());
    } else {
        shownSeconds_ = -1;
        departed_ = false;
        ride_.SetLateNightHour(options_.LateNightHour());
        if (!ride_.Start(ScheduleOfRoute(from), from))
            note_ = u"運行を始められません"_s;
    }
    Update();
}

void FrameRide::PauseOrResume()
{
    // When idle or finished, this only clears the note.
    note_.clear();
    if (ride_.State() == RideState::Running)
        ride_.Pause();
    else if (ride_.State() == RideState::Paused && !ride_.Resume())
        note_ = u"いまは再開できません"_s;
    Update();
}

void FrameRide::StopRide()
{
    note_.clear();
    ride_.Stop();
    Update();
}

void FrameRide::SetRideSpeed(int speed)
{
    ride_.SetSpeed(speed);
    Update();
}

void FrameRide::SetStopInterval(int seconds)
{
    // A ride under way keeps its schedule, which is built only in StartRide.
    options_.Set(RideOption::StopInterval, seconds);
}

void FrameRide::SetLateNightHour(std::optional<int> hour)
{
    // No hour is stored as -1. The ride then gets the value as the options return it, not the raw
    // argument.
    options_.Set(RideOption::LateNightHour, hour.value_or(-1));
    ride_.SetLateNightHour(options_.LateNightHour());
}

void FrameRide::SetBoardClock(bool on)
{
    // Stored first, because ApplyBoardClock and Update both read the option back.
    options_.Set(RideOption::BoardClock, on ? 1 : 0);
    ApplyBoardClock();
    Update();
}
