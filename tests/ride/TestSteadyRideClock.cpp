// The real clock of the ride: it wakes its target once, never before the
// deadline, and not at all once cancelled.
#include "ride/core/SteadyRideClock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Notes the time of each wake, so that the tests can count wakes and compare them with the
// deadline while a SteadyRideClock runs in real time on the event loop.
struct Target : IRideWakeTarget {
    void Woken() override { times.push_back(std::chrono::steady_clock::now()); }
    std::vector<std::chrono::steady_clock::time_point> times;
};

} // namespace

class TestSteadyRideClock : public QObject {
    Q_OBJECT

private slots:
    void WakesOnceNotBeforeTheDeadline();
    void LaterWakeReplacesAndCancelStops();
};

void TestSteadyRideClock::WakesOnceNotBeforeTheDeadline()
{
    SteadyRideClock clock;
    Target target;
    // Deadlines between whole milliseconds, and one already past.
    for (auto wait : { 20ms + 300us, std::chrono::microseconds(-5000) }) {
        target.times.clear();
        const auto deadline = clock.Now() + wait;
        clock.WakeAt(deadline, target);
        QTRY_COMPARE_WITH_TIMEOUT(target.times.size(), size_t(1), 10000);
        QVERIFY(target.times[0] >= deadline);
        // The first wake has come; these 50 ms keep the event loop running so that a second one
        // would be counted.
        QTest::qWait(50);
        QCOMPARE(target.times.size(), size_t(1));
    }
}

void TestSteadyRideClock::LaterWakeReplacesAndCancelStops()
{
    SteadyRideClock clock;
    Target first, second;
    clock.WakeAt(clock.Now() + 10ms, first);
    const auto deadline = clock.Now() + 30ms;
    clock.WakeAt(deadline, second);
    QTRY_COMPARE_WITH_TIMEOUT(second.times.size(), size_t(1), 10000);
    QVERIFY(second.times[0] >= deadline);
    // The first deadline was 20 ms before the second, so a wake that had not been replaced would
    // have come by now.
    QVERIFY(first.times.empty());

    clock.WakeAt(clock.Now() + 10ms, first);
    clock.CancelWake();
    // Waits well past the 10 ms deadline, since a wake that is missing can only be seen by
    // outlasting it.
    QTest::qWait(60);
    QVERIFY(first.times.empty());
}

QTEST_GUILESS_MAIN(TestSteadyRideClock)
#include "TestSteadyRideClock.moc"
