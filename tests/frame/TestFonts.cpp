// Work run ahead at idle priority: it runs at that priority, a bounded wait
// returns while the work is still held up, and the handle's end waits for it.
#include "frame/Fonts.h"

#include <QTest>
#include <atomic>
#include <sched.h>

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void idleWorkIsWaitedForOnlyAsLongAsAsked();
    void idleWorkEndsBeforeItsHandle();
};

void TestFonts::idleWorkIsWaitedForOnlyAsLongAsAsked()
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> policy = -1;
    IdleAhead ahead([&policy, released] {
        policy = sched_getscheduler(0);
        released.wait();
    });
    QVERIFY(!ahead.DoneWithin(std::chrono::milliseconds(1)));
    release.set_value();
    QVERIFY(ahead.DoneWithin(std::chrono::seconds(30)));
    QCOMPARE(policy.load(), SCHED_IDLE);
    QVERIFY(ahead.DoneWithin(std::chrono::milliseconds(0))); // stays done
}

void TestFonts::idleWorkEndsBeforeItsHandle()
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished = false;
    {
        IdleAhead ahead([&finished, released] {
            released.wait();
            finished = true;
        });
        release.set_value();
    }
    QVERIFY(finished);
}

QTEST_MAIN(TestFonts)
#include "TestFonts.moc"
