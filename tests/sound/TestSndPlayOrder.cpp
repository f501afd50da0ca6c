// The command order of SndPlay and SndCloseAll, checked against a recorder.
#include "sound/SoundDevice.h"
#include "sound/mdlSndAPI.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns every device command into one line of text in log, in the order of arrival, so that a test
// can compare a whole call sequence as a single string list. It opens no file and makes no sound.
class RecordingDevice : public ISoundDevice {
public:
    QStringList log;
    QSet<QString> refused; // paths whose open fails

    void Close(const QString& alias) override { log << QStringLiteral("close ") + alias; }
    bool Open(const QString& path, SoundDeviceType type, const QString& alias) override
    {
        // Indexed by the enum's number, so the order here has to follow SoundDeviceType; a fourth
        // enum value would read past the end.
        static const char* names[] = { "waveaudio", "mpegvideo", "sequencer" };
        // The three texts go in with one arg call, so a path that itself contains something like
        // %2 is not filled in again.
        log << QStringLiteral("open \"%1\" type %2 alias %3")
                   .arg(path, QLatin1String(names[int(type)]), alias);
        // The open is logged before it is refused, so a failed open still shows up in the expected
        // lists.
        return !refused.contains(path);
    }
    void Stop(const QString& alias) override { log << QStringLiteral("stop ") + alias; }
    // The wait flag is written down but not obeyed: the call returns at once.
    void PlayFromStart(const QString& alias, bool wait) override
    {
        log << QStringLiteral("play ") + alias
                + (wait ? QStringLiteral(" from 0 wait") : QStringLiteral(" from 0"));
    }
};

} // namespace

class TestSndPlayOrder : public QObject {
    Q_OBJECT

private slots:
    void SndPlay_data();
    void SndPlay();
    void MissingFileAfterPlayingSendsNothing();
    void CloseAllClosesFourSlotsInOrder();
};

void TestSndPlayOrder::SndPlay_data()
{
    QTest::addColumn<QString>("name"); // file in the temporary folder; "" = empty path
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("openFails");
    QTest::addColumn<bool>("synchronous");
    QTest::addColumn<QStringList>("expected"); // @ stands for the full path

    const QString close = QStringLiteral("close N47S2");
    // The temporary folder is not known while the rows are built, so the path is left as @ and
    // SndPlay() puts it in.
    const auto open = [](const char* type) {
        return QStringLiteral("open \"@\" type %1 alias N47S2").arg(QLatin1String(type));
    };
    const QString stop = QStringLiteral("stop N47S2");
    const QString play = QStringLiteral("play N47S2 from 0");
    const QString playWait = QStringLiteral("play N47S2 from 0 wait");

    // For an empty or missing path not even a close is expected, so whatever the slot was playing
    // is left alone.
    QTest::newRow("empty path") << QString() << false << false << false << QStringList {};
    QTest::newRow("missing file") << QStringLiteral("gone.wav") << false << false << false << QStringList {};
    // An asynchronous play expects a stop between open and play; a synchronous one goes straight
    // from open to play.
    QTest::newRow("wav async") << QStringLiteral("a.wav") << true << false << false
                               << QStringList { close, open("waveaudio"), stop, play };
    QTest::newRow("WAV sync") << QStringLiteral("a.WAV") << true << false << true
                              << QStringList { close, open("waveaudio"), playWait };
    QTest::newRow("lower-case mp3") << QStringLiteral("b.mp3") << true << false << false
                                    << QStringList { close, open("mpegvideo"), stop, play };
    QTest::newRow("Mid") << QStringLiteral("c.Mid") << true << false << true
                         << QStringList { close, open("sequencer"), playWait };
    // The last three letters decide the type, not the part after a dot: "chimewav" counts as wav,
    // while "d.midi" ends in "idi" and matches nothing.
    QTest::newRow("no dot needed") << QStringLiteral("chimewav") << true << false << false
                                   << QStringList { close, open("waveaudio"), stop, play };
    // The close comes before the type is chosen, so an unknown ending still empties the slot and
    // then sends nothing more.
    QTest::newRow("midi ending") << QStringLiteral("d.midi") << true << false << false
                                 << QStringList { close };
    QTest::newRow("wave ending") << QStringLiteral("e.wave") << true << false << false
                                 << QStringList { close };
    QTest::newRow("ogg ending") << QStringLiteral("f.ogg") << true << false << true << QStringList { close };
    QTest::newRow("trailing space") << QStringLiteral("g.wav ") << true << false << false
                                    << QStringList { close };
    QTest::newRow("open fails async")
        << QStringLiteral("bad.wav") << true << true << false << QStringList { close, open("waveaudio") };
    QTest::newRow("open fails sync") << QStringLiteral("bad.mid") << true << true << true
                                     << QStringList { close, open("sequencer") };
    QTest::newRow("path passed unchanged") << QStringLiteral("停留所 \"チャイム\" 1.wav") << true << false
                                           << false << QStringList { close, open("waveaudio"), stop, play };
}

void TestSndPlayOrder::SndPlay()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(bool, openFails);
    QFETCH(bool, synchronous);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    // Joining an empty name to the folder would give a path that is not empty, and the empty case
    // would go untested.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    // An empty file will do, because the recorder does not read it; the file just has to exist.
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    RecordingDevice device;
    if (openFails)
        device.refused.insert(path);
    mdlSndAPI player(QStringLiteral("N47"), device);
    player.SndPlay(path, QStringLiteral("S2"), synchronous);

    expected.replaceInStrings(QStringLiteral("@"), path);
    QCOMPARE(device.log, expected);
}

void TestSndPlayOrder::MissingFileAfterPlayingSendsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    RecordingDevice device;
    mdlSndAPI player(QStringLiteral("N47"), device);
    player.SndPlay(path, QStringLiteral("S1"), false);
    // The count is taken after one successful play, so a close sent by either of the later calls
    // would show as a longer log.
    const int sent = device.log.size();
    player.SndPlay(dir.filePath(QStringLiteral("gone.wav")), QStringLiteral("S1"), false);
    player.SndPlay(dir.path(), QStringLiteral("S1"), false); // a folder is no file
    QCOMPARE(device.log.size(), sent);
}

void TestSndPlayOrder::CloseAllClosesFourSlotsInOrder()
{
    // Nothing has been played here, so the four closes do not depend on which slots are in use.
    RecordingDevice device;
    mdlSndAPI player(QStringLiteral("運賃箱"), device);
    player.SndCloseAll();
    QCOMPARE(device.log,
        (QStringList { QStringLiteral("close 運賃箱S1"), QStringLiteral("close 運賃箱S2"),
            QStringLiteral("close 運賃箱S3"), QStringLiteral("close 運賃箱S4") }));
}

// The tests get a core application without a GUI. The moc file has to be included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSndPlayOrder)
#include "TestSndPlayOrder.moc"
