// The sound and speech modules are found in lib/n47 beside the executable's
// bin folder, as an install lays them out, whatever the working directory.
#include "sound/SoundModule.h"
#include "sound/SpeechEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A short mono 16-bit WAV file of silence.
bool WriteWav(const QString& path)
{
    const quint32 samples = 4410;
    QByteArray b;
    auto u32 = [&b](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto u16 = [&b](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    b.append("RIFF");
    // The RIFF size leaves out its own 8-byte start: 36 remaining header bytes plus the data, here
    // 36 + 8820 = 8856.
    u32(36 + samples * 2);
    b.append("WAVEfmt ");
    // A 16-byte format block follows: PCM, one channel, 44100 samples a second, 88200 bytes a
    // second, 2 bytes a frame and 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    b.append("data");
    u32(samples * 2);
    // 4410 samples at 44100 a second last a tenth of a second, and zero is silence for signed
    // 16-bit samples.
    b.append(QByteArray(static_cast<qsizetype>(samples * 2), '\0'));
    QFile f(path);
    // A short write counts as failure too. The file is closed when f leaves scope, so the caller
    // can open it at once.
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

} // namespace

class TestInstalledLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void soundModuleFromLibN47();
    void speechModuleFromLibN47();

private:
    // A member rather than a local, so the folder that becomes the working directory still exists
    // while the later tests run.
    QTemporaryDir elsewhere_;
};

void TestInstalledLayout::initTestCase()
{
    const QString bin = QCoreApplication::applicationDirPath();
    // A copy beside the executable could be loaded instead and would hide a broken lookup in
    // lib/n47.
    QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/libn47_sound_engine.so")));
    QVERIFY(QFileInfo::exists(bin + QStringLiteral("/../lib/n47/libn47_sound_engine.so")));
    QVERIFY(QDir::setCurrent(elsewhere_.path())); // the working directory plays no part
}

void TestInstalledLayout::soundModuleFromLibN47()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("chime.wav"));
    QVERIFY(WriteWav(wav));
    LazySoundDevice device;
    QVERIFY(device.Open(wav, SoundDeviceType::WaveAudio, QStringLiteral("N47S1")));
    // Checked apart from Open, to show that the device did load its module.
    QVERIFY(device.Loaded());
    device.Close(QStringLiteral("N47S1"));
}

void TestInstalledLayout::speechModuleFromLibN47()
{
    const QString installed
        = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/n47/libn47_speech.so");
    if (!QFileInfo::exists(installed))
        QSKIP("this build has no speech module");
    // Both paths are made canonical because the expected one contains "..". A missing file would
    // give an empty string, which is why the installed file is checked for first.
    QCOMPARE(QFileInfo(SpeechEngine::ModulePath({})).canonicalFilePath(),
        QFileInfo(installed).canonicalFilePath());
}

QTEST_GUILESS_MAIN(TestInstalledLayout)
#include "TestInstalledLayout.moc"
