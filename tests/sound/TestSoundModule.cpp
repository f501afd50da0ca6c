// The player as the program builds it: the mixer module beside the executable,
// loaded at the first sound.
#include "SoundFixtures.h"
#include "sound/SoundModule.h"
#include "sound/mdlSndAPI.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A sound made in the program, which links none of the mixer's code.
class Level : public ISoundSource {
public:
    explicit Level(size_t frames)
        : frames_(frames)
    {
    }
    int Rate() const override { return 22050; }
    std::int64_t Frames() const override { return std::int64_t(frames_); }
    size_t Read(float* stereo, size_t frames) override
    {
        const size_t n = std::min(frames, frames_ - pos_);
        std::fill(stereo, stereo + 2 * n, 0.25f);
        pos_ += n;
        return n;
    }
    bool AtEnd() const override { return pos_ >= frames_; }
    bool Rewind() override
    {
        pos_ = 0;
        return true;
    }

private:
    size_t frames_;
    size_t pos_ = 0;
};

} // namespace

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
    QVERIFY(device.OpenSource(QStringLiteral("N47Speech"), std::make_unique<Level>(22050 / 2)));
    QVERIFY(device.Loaded());
    QElapsedTimer clock;
    clock.start();
    device.PlayFromStart(QStringLiteral("N47Speech"), true);
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    device.Close(QStringLiteral("N47Speech"));
}

QTEST_GUILESS_MAIN(TestSoundModule)
#include "TestSoundModule.moc"
