// The player as the program builds it: the mixer module beside the executable,
// loaded at the first sound.
#include "LevelSource.h"
#include "SoundFixtures.h"
#include "sound/SoundModule.h"
#include "sound/mdlSndAPI.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestSoundModule : public QObject {
    Q_OBJECT
private slots:
    void loadsAtFirstSoundAndPlays();
    void nothingLoadedWithoutAPlayableFile();
    void sourcesReachTheModule();
};

void TestSoundModule::loadsAtFirstSoundAndPlays()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("chime.wav"));
    QVERIFY(Fixtures::WriteWav(wav, 0.5));

    mdlSndAPI player(QStringLiteral("N47"));
    QElapsedTimer clock;
    clock.start();
    player.SndPlay(wav, QStringLiteral("S2"), true);
    // Only a mixer that loaded and played makes the call last the sound's length.
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    player.SndCloseAll();
}

void TestSoundModule::nothingLoadedWithoutAPlayableFile()
{
    LazySoundDevice device;
    device.Close(QStringLiteral("N47S1"));
    device.Stop(QStringLiteral("N47S1"));
    device.PlayFromStart(QStringLiteral("N47S1"), true);
    QVERIFY(!device.Loaded());
}

void TestSoundModule::sourcesReachTheModule()
{
    // A sound the program makes, handed to the mixer inside the module.
    LazySoundDevice device;
    QVERIFY(device.OpenSource(QStringLiteral("N47Speech"), std::make_unique<LevelSource>(22050 / 2, 0.25f)));
    QVERIFY(device.Loaded());
    QElapsedTimer clock;
    clock.start();
    device.PlayFromStart(QStringLiteral("N47Speech"), true);
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    device.Close(QStringLiteral("N47Speech"));
}

QTEST_GUILESS_MAIN(TestSoundModule)
#include "TestSoundModule.moc"
