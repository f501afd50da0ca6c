// The ride on a clock the test moves: when it announces and steps, pause and
// resume, a change of speed, the user's own steps, late night, the clock.
#include "RideFakes.h"
#include "ride/core/Ride.h"
#include "ride/core/VirtualRideClock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Runs a Ride against fakes and a clock the tests move with AdvanceTo, then compares what the ride
// did with the lines expected in the log. Stepper, tape and view write to one shared log whose
// lines end in the clock's milliseconds, so both the moment of an action and its order among the
// others are checked. Two times run side by side: ride time, in seconds of the service day, and
// the clock's own; at speed s, 90 s of the ride take 90/s s of the clock. The last test uses a
// VirtualRideClock instead, which runs by itself to the end.
constexpr int k7am = 7 * 3600;

// A route of `stops` stops with a greeting and one stepping announcement a
// stop after it, as the importer writes the tape.
struct Rig {
    // Members are built in the order they are declared below, not in the order of this list. Ride
    // takes the clock and three fakes, so it must stay the last member: built after them and
    // destroyed before them. Empty flags stand for the default tape, so a tape without
    // announcements cannot be had from a Rig.
    explicit Rig(int stops, int current = 1, std::vector<qint16> flags = {})
        : log(clock)
        , stepper(log, stops, current)
        , tape(log, flags.empty() ? Greeting(stops) : std::move(flags))
        , view(log)
        , ride(clock, stepper, tape, view)
    {
    }
    // Flag 0 marks an announcement that goes with no step, 1 one that does. Ten stops give ten
    // flags: number 1 is the greeting and number n announces stop n, which leaves nine
    // announcements for nine steps. The first element is written unconditionally, so there must be
    // at least one stop.
    static std::vector<qint16> Greeting(int stops)
    {
        std::vector<qint16> f(static_cast<size_t>(stops), 1);
        f[0] = 0;
        return f;
    }
    // Picking one kind of line loses its order against the other kinds; tests where that order
    // matters compare log.lines whole or look up positions in it.
    QStringList Lines(const QString& prefix) const { return log.With(prefix); }

    FakeRideClock clock;
    RideLog log;
    FakeStepper stepper;
    FakeTape tape;
    FakeRideView view;
    Ride ride;
};

// The parsed times are dereferenced without a check, so both strings must be valid; hours past 24
// are, as in 24:00:30.
TimetableRow Row(const char* arrival, const char* departure, const QString& name = QString())
{
    return { *TimetableFile::ParseTime(arrival), *TimetableFile::ParseTime(departure), name };
}

} // namespace

class TestRide : public QObject {
    Q_OBJECT

private slots:
    void WholeRideAtEachSpeed_data();
    void WholeRideAtEachSpeed();
    void TimetableDeparturesAnnounceArrivalsStep();
    void StepsLandOnAbsoluteDeadlines();
    void PauseStopsTheRideClock();
    void SpeedChangeGoesOnFromTheRideClock();
    void UserStepPausesAndResumeFollowsTheBoard_data();
    void UserStepPausesAndResumeFollowsTheBoard();
    void NeverStepsWhereTheUserCouldNot();
    void StartIsRefusedWithoutChange_data();
    void StartIsRefusedWithoutChange();
    void StartAtAChosenStop();
    void LateNight_data();
    void LateNight();
    void RouteSettingPausesAndStopEnds();
    void RecordingClockJumpsFromMomentToMoment();
};

void TestRide::WholeRideAtEachSpeed_data()
{
    QTest::addColumn<int>("speed");
    for (int s : kRideSpeeds)
        QTest::addRow("x%d", s) << s;
}

void TestRide::WholeRideAtEachSpeed()
{
    QFETCH(int, speed);
    Rig r(10);
    QVERIFY(r.ride.SetSpeed(speed));
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    r.clock.AdvanceTo(1h);

    // Greeting and announcement of stop 2 both come at the start, because with a fixed interval
    // the ride departs from stop 1 at once.
    QStringList steps, says { QStringLiteral("say 1 @0"), QStringLiteral("say 2 @0") };
    for (int n = 2; n <= 10; ++n) {
        // Step n ends the (n - 1)th leg: at x60, step 3 is due at 2 * 90000 / 60 = 3000 ms. The
        // same arrival is also the departure, so the next stop is announced in that moment, except
        // at stop 10, which has none after it.
        const int ms = (n - 1) * 90000 / speed;
        steps << QStringLiteral("step %1 @%2").arg(n).arg(ms);
        if (n < 10)
            says << QStringLiteral("say %1 @%2").arg(n + 1).arg(ms);
    }
    QCOMPARE(r.Lines(QStringLiteral("step")), steps);
    QCOMPARE(r.Lines(QStringLiteral("say")), says);
    QCOMPARE(r.Lines(QStringLiteral("state")),
        QStringList({ QStringLiteral("state running @0"),
            QStringLiteral("state finished @%1").arg(810000 / speed) }));
    QCOMPARE(r.ride.State(), RideState::Finished);
    QVERIFY(!r.clock.Pending());
    // Nine legs of 90 s are 810 s of ride time at any speed; only the clock's time shrinks.
    QCOMPARE(r.ride.RideTime(), k7am + 810);
}

void TestRide::TimetableDeparturesAnnounceArrivalsStep()
{
    // Waits at the stops, hours past 24, and a tape without a greeting.
    Rig r(3, 1, { 1, 1 });
    // The ride starts at the arrival at stop 1, 23:59:00, as 0 ms. Departure at 23:59:30 gives say
    // 1 at 30000, arrival at 24:00:30 gives step 2 at 90000. Without a greeting, announcement 1 is
    // already the one for stop 2.
    const Timetable tt { Row("23:59:00", "23:59:30"), Row("24:00:30", "24:01:00"),
        Row("24:02:00", "24:02:00") };
    QVERIFY(r.ride.Start(RideSchedule::FromTimetable(tt), 1));
    r.clock.AdvanceTo(10min);
    QCOMPARE(r.log.lines,
        QStringList({ QStringLiteral("state running @0"), QStringLiteral("time 23:59 @0"),
            QStringLiteral("say 1 @30000"), QStringLiteral("time 24:00 @60000"),
            QStringLiteral("step 2 @90000"), QStringLiteral("time 24:01 @120000"),
            QStringLiteral("say 2 @120000"), QStringLiteral("time 24:02 @180000"),
            QStringLiteral("step 3 @180000"), QStringLiteral("state finished @180000") }));
    // Ride time keeps counting past 24 hours, and the view is told 24:02; only the cells wrap the
    // hour to 0.
    const ClockCells cells = ClockCellsAt(r.ride.RideTime());
    QCOMPARE(cells.hour, 0);
    QCOMPARE(cells.minute, 2);
}

void TestRide::StepsLandOnAbsoluteDeadlines()
{
    Rig r(10);
    r.ride.SetSpeed(60);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    // A leg at x60 takes 1500 ms, so one nanosecond less must not step yet: a deadline rounded
    // down would show here.
    r.clock.AdvanceTo(1500ms - 1ns);
    QVERIFY(r.Lines(QStringLiteral("step")).isEmpty());
    r.clock.AdvanceTo(1500ms);
    QCOMPARE(r.Lines(QStringLiteral("step")), QStringList { QStringLiteral("step 2 @1500") });

    // A clock that wakes every time 7 ms late: each step is 7 ms late, the
    // lateness never adds up.
    r.clock.late = 7ms;
    r.clock.AdvanceTo(1h);
    const QStringList steps = r.Lines(QStringLiteral("step"));
    QCOMPARE(steps.size(), 9);
    // The list begins with step 2, hence n - 2. Step 10 is expected at 9 * 1500 + 7 = 13507 ms; if
    // each deadline were counted from the late wake before it, eight late steps would put it at
    // 13556 or later.
    for (int n = 3; n <= 10; ++n)
        QCOMPARE(steps[n - 2], QStringLiteral("step %1 @%2").arg(n).arg((n - 1) * 1500 + 7));
}

void TestRide::PauseStopsTheRideClock()
{
    Rig r(10);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    r.clock.AdvanceTo(30s);
    r.ride.Pause();
    QCOMPARE(r.ride.State(), RideState::Paused);
    r.clock.AdvanceTo(500s);
    QCOMPARE(r.ride.RideTime(), k7am + 30);
    QVERIFY(r.Lines(QStringLiteral("step")).isEmpty());
    // A paused ride leaves no wake behind, so nothing can fire however long the pause lasts.
    QVERIFY(!r.clock.Pending());

    QVERIFY(r.ride.Resume());
    // 30 s of the 90 s leg were used before the pause, so 60 s remain from the resume at 500 s,
    // and step 2 is due at 560 s, not before.
    r.clock.AdvanceTo(559s);
    QVERIFY(r.Lines(QStringLiteral("step")).isEmpty());
    r.clock.AdvanceTo(560s);
    QCOMPARE(r.Lines(QStringLiteral("step")), QStringList { QStringLiteral("step 2 @560000") });
    QCOMPARE(r.Lines(QStringLiteral("state")),
        QStringList({ QStringLiteral("state running @0"), QStringLiteral("state paused @30000"),
            QStringLiteral("state running @500000") }));
}

void TestRide::SpeedChangeGoesOnFromTheRideClock()
{
    Rig r(10);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    r.clock.AdvanceTo(45s);
    // A speed that is not offered is refused and the ride goes on as it was.
    QVERIFY(!r.ride.SetSpeed(3));
    QVERIFY(r.ride.SetSpeed(60));
    QCOMPARE(r.ride.Speed(), 60);
    QCOMPARE(r.ride.RideTime(), k7am + 45);
    // The 45 s left of the leg take 45 / 60 = 0.75 s at the new speed, so step 2 comes at 45750 ms
    // and step 3 a whole leg of 1500 ms later.
    r.clock.AdvanceTo(47250ms);
    QCOMPARE(r.Lines(QStringLiteral("step")),
        QStringList({ QStringLiteral("step 2 @45750"), QStringLiteral("step 3 @47250") }));

    // Changed while paused, it takes effect from the resume.
    r.ride.Pause();
    QVERIFY(r.ride.SetSpeed(10));
    r.clock.AdvanceTo(100s);
    QVERIFY(r.ride.Resume());
    // The pause fell exactly on the arrival at stop 3, so a whole leg is left: 90 / 10 = 9 s after
    // the resume at 100 s.
    r.clock.AdvanceTo(109s);
    QCOMPARE(r.Lines(QStringLiteral("step")).last(), QStringLiteral("step 4 @109000"));
}

void TestRide::UserStepPausesAndResumeFollowsTheBoard_data()
{
    QTest::addColumn<int>("direction"); // of the user's step at 100 s, at stop 2
    QTest::addColumn<QStringList>("after"); // what the ride does after resuming at 200 s

    QTest::newRow("forward: the ride goes on from stop 3, never stepping it")
        << 1
        << QStringList({ QStringLiteral("say 4 @200000"), QStringLiteral("step 4 @290000"),
               QStringLiteral("say 5 @290000") });
    QTest::newRow("back: the ride goes on from stop 1")
        << -1
        << QStringList({ QStringLiteral("say 2 @200000"), QStringLiteral("step 2 @290000"),
               QStringLiteral("say 3 @290000") });
    // The board is back at stop 2, where the ride left it, so the 10 s already ridden count: step
    // 3 needs 80 s more, and stop 3 is not announced again. In the other rows a full 90 s leg
    // starts at the resume.
    QTest::newRow("forward and back: the ride's clock goes on where it stood")
        << 0 << QStringList({ QStringLiteral("step 3 @280000"), QStringLiteral("say 4 @280000") });
}

void TestRide::UserStepPausesAndResumeFollowsTheBoard()
{
    QFETCH(int, direction);
    QFETCH(QStringList, after);

    Rig r(10);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    r.clock.AdvanceTo(100s); // at stop 2 since 90 s, stop 3 announced
    if (direction == 0) {
        r.stepper.UserStep(1);
        r.stepper.UserStep(-1);
    } else {
        r.stepper.UserStep(direction);
    }
    // The fake stepper does not tell the ride of the user's step; the test has to, after the board
    // has moved.
    r.ride.ManualStep();
    QCOMPARE(r.ride.State(), RideState::Paused);
    r.clock.AdvanceTo(200s);
    // Drops what was logged up to the pause, so only the resumed ride is compared.
    r.log.lines.clear();
    QVERIFY(r.ride.Resume());
    r.clock.AdvanceTo(200s + (direction == 0 ? 80s : 90s));
    QStringList did = r.Lines(QStringLiteral("say")) + r.Lines(QStringLiteral("step"));
    // Says and steps were collected one kind after the other, so both lists are sorted; the times
    // in the lines still pin the moments.
    did.sort();
    after.sort();
    QCOMPARE(did, after);
}

void TestRide::NeverStepsWhereTheUserCouldNot()
{
    // The board moved without the ride being told: it stops short.
    Rig r(10);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    r.clock.AdvanceTo(30s);
    // ManualStep is left out on purpose here. When step 2 falls due at 90 s the board already
    // shows stop 2, and the ride pauses instead of taking it on to stop 3.
    r.stepper.UserStep(1);
    r.clock.AdvanceTo(90s);
    QCOMPARE(r.ride.State(), RideState::Paused);
    QVERIFY(r.Lines(QStringLiteral("step")).isEmpty());

    // Stepping switched off (display cleared): it pauses at the arrival,
    // and does not resume until stepping is back.
    Rig s(10);
    QVERIFY(s.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    s.stepper.canStep = false;
    s.clock.AdvanceTo(90s);
    QCOMPARE(s.ride.State(), RideState::Paused);
    QVERIFY(s.Lines(QStringLiteral("step")).isEmpty());
    QVERIFY(!s.ride.Resume());
    s.stepper.canStep = true;
    QVERIFY(s.ride.Resume());
    // The clock has not moved since the pause, and the step that was held back is still due, so it
    // is made at the same 90000 ms.
    s.clock.AdvanceTo(90s);
    QCOMPARE(s.Lines(QStringLiteral("step")), QStringList { QStringLiteral("step 2 @90000") });
}

void TestRide::StartIsRefusedWithoutChange_data()
{
    QTest::addColumn<int>("scheduleStops");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("canStep");

    QTest::newRow("schedule of another route") << 9 << 1 << true;
    QTest::newRow("stop 0") << 10 << 0 << true;
    QTest::newRow("past the last stop") << 10 << 11 << true;
    QTest::newRow("stepping off") << 10 << 1 << false;
}

void TestRide::StartIsRefusedWithoutChange()
{
    QFETCH(int, scheduleStops);
    QFETCH(int, from);
    QFETCH(bool, canStep);

    // The board stands at stop 3, which no row starts from, so a move made before the refusal
    // would show in CurrentStop and in the log.
    Rig r(10, 3);
    r.stepper.canStep = canStep;
    QVERIFY(!r.ride.Start(RideSchedule::FixedInterval(scheduleStops, 90, k7am), from));
    QCOMPARE(r.ride.State(), RideState::Idle);
    QCOMPARE(r.stepper.CurrentStop(), 3);
    QVERIFY(r.log.lines.isEmpty());
    QVERIFY(!r.clock.Pending());
}

void TestRide::StartAtAChosenStop()
{
    Rig r(10, 1);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 4));
    // Stop 4 is three legs after 07:00:00, that is 07:04:30, so the minute changes after 30 s and
    // again at the arrival at 90 s. The board is moved before the ride reports that it runs.
    r.clock.AdvanceTo(90s);
    // No greeting away from the first stop.
    QCOMPARE(r.log.lines,
        QStringList({ QStringLiteral("move 4 @0"), QStringLiteral("state running @0"),
            QStringLiteral("time 07:04 @0"), QStringLiteral("say 5 @0"), QStringLiteral("time 07:05 @30000"),
            QStringLiteral("time 07:06 @90000"), QStringLiteral("step 5 @90000"),
            QStringLiteral("say 6 @90000") }));

    // At the last stop there is nowhere to go.
    Rig last(10, 10);
    QVERIFY(last.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 10));
    QCOMPARE(last.ride.State(), RideState::Finished);
    // The board was at stop 10 already, so it is not moved either.
    QVERIFY(last.Lines(QStringLiteral("move")).isEmpty());
    QVERIFY(last.Lines(QStringLiteral("say")).isEmpty());
    QVERIFY(!last.clock.Pending());
}

void TestRide::LateNight_data()
{
    QTest::addColumn<int>("hour"); // -1: none
    QTest::addColumn<QString>("tick"); // the log line, empty for none

    // Stops at 23:58:00, 23:59:30, 24:01:00, 24:02:30.
    QTest::newRow("none by default") << -1 << QString();
    // Hours count on through the service day, so midnight is 24, not 0: 120 s after the start at
    // 23:58:00. Hour 25 lies beyond the last arrival at 24:02:30.
    QTest::newRow("midnight of the service day") << 24 << QStringLiteral("late night @120000");
    QTest::newRow("already past at the start") << 23 << QStringLiteral("late night @0");
    QTest::newRow("not reached") << 25 << QString();
}

void TestRide::LateNight()
{
    QFETCH(int, hour);
    QFETCH(QString, tick);

    Rig r(4);
    if (hour >= 0)
        r.ride.SetLateNightHour(hour);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(4, kDefaultStopInterval, 23 * 3600 + 58 * 60), 1));
    r.clock.AdvanceTo(1h);
    QCOMPARE(r.Lines(QStringLiteral("late")), tick.isEmpty() ? QStringList() : QStringList { tick });
    if (!tick.isEmpty()) // ticked before the composition of the step it is due for
        QVERIFY(r.log.lines.indexOf(tick) < r.log.lines.indexOf(QStringLiteral("step 3 @180000")));
}

void TestRide::RouteSettingPausesAndStopEnds()
{
    Rig r(10);
    QVERIFY(r.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    r.clock.AdvanceTo(10s);
    r.ride.RouteSet();
    QCOMPARE(r.ride.State(), RideState::Paused);
    // After a route setting the ride can be resumed, but after Stop only a new Start could run it:
    // Resume is refused in the idle state.
    QVERIFY(r.ride.Resume());
    r.ride.Stop();
    QCOMPARE(r.ride.State(), RideState::Idle);
    QVERIFY(!r.ride.Resume());
    r.clock.AdvanceTo(1h);
    QVERIFY(r.Lines(QStringLiteral("step")).isEmpty());

    // Late night set during a ride that is past the hour ticks at once.
    Rig late(10);
    QVERIFY(late.ride.Start(RideSchedule::FixedInterval(10, kDefaultStopInterval, k7am), 1));
    late.clock.AdvanceTo(10s);
    late.ride.SetLateNightHour(7);
    QCOMPARE(late.Lines(QStringLiteral("late")), QStringList { QStringLiteral("late night @10000") });
}

void TestRide::RecordingClockJumpsFromMomentToMoment()
{
    // A step that waits 2 s for its sound (as a synchronous one does) holds
    // only itself up: the later steps keep their moments.
    struct Stepper : IRideStepper {
        explicit Stepper(VirtualRideClock& c)
            : clock(c)
        {
        }
        int CurrentStop() const override { return current; }
        int StopCount() const override { return 5; }
        bool CanStep() const override { return true; }
        void MoveTo(int stop) override { current = stop; }
        void StepForward() override
        {
            ++current;
            if (current == 3)
                clock.Spend(2s);
            // Taken after the wait, so the time spent on the sound is part of the moment recorded
            // for stop 3.
            at.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock.Elapsed()).count());
        }
        VirtualRideClock& clock;
        int current = 1;
        std::vector<qint64> at;
    };
    VirtualRideClock clock;
    Stepper stepper(clock);
    // RideLog needs a fake clock for its times. The ride runs on the other one, so the log's times
    // mean nothing here and the test reads stepper.at instead.
    FakeRideClock unused;
    RideLog log(unused);
    FakeTape tape(log, {});
    FakeRideView view(log);
    Ride ride(clock, stepper, tape, view);
    ride.SetSpeed(30);
    QVERIFY(ride.Start(RideSchedule::FixedInterval(5, kDefaultStopInterval, k7am), 1));
    clock.Run();
    QCOMPARE(ride.State(), RideState::Finished);
    // A leg at x30 takes 3 s. Step 3 is due at 6000 and ends at 8000 after its 2 s; steps 4 and 5
    // still come at 9000 and 12000, not at 11000 and 14000.
    QCOMPARE(stepper.at, std::vector<qint64>({ 3000, 8000, 9000, 12000 }));
}

// No window is needed, so the main made here has no GUI application. The moc file is included
// after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRide)
#include "TestRide.moc"
