// Work run ahead at idle priority: it runs at that priority, a bounded wait
// returns while the work is still held up, and the handle's end waits for it.
// The image plug-ins loaded ahead leave nothing for a picture read to load.
#include "frame/Fonts.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>
#include <atomic>
#include <sched.h>

namespace {

// The files this process has mapped (its libraries among them).
QSet<QByteArray> MappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0)
            files.insert(line.mid(at));
    }
    return files;
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void idleWorkIsWaitedForOnlyAsLongAsAsked();
    void idleWorkEndsBeforeItsHandle();
    void pictureReadAfterLoadingPluginsMapsNoLibrary();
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

void TestFonts::pictureReadAfterLoadingPluginsMapsNoLibrary()
{
    LoadImagePluginsAhead().join();
    const QSet<QByteArray> before = MappedFiles();
    QVERIFY(!before.isEmpty());
    const QImage picture(QStringLiteral(N47_FIXTURES "/board/dark.png"));
    QVERIFY(!picture.isNull());
    QSet<QByteArray> added = MappedFiles() - before;
    for (auto it = added.begin(); it != added.end();)
        it = it->endsWith(".so") || it->contains(".so.") ? std::next(it) : added.erase(it);
    QVERIFY2(added.isEmpty(), added.values().join(' ').constData());
}

QTEST_MAIN(TestFonts)
#include "TestFonts.moc"
