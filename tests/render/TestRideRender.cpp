// A recorded ride of a 10-stop route with a timetable: one picture for each
// change of the board, at the timetable's moments scaled by the speed, and
// a WAV whose step sounds start at the frame times and whose announcement
// sounds start at the departures.
#include "render/RideRender.h"

#include "fare/FareFileWriter.h"
#include "platform/Cp932.h"
#include "platform/Typefaces.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

constexpr int kStops = 10;
constexpr int kSpeed = 10;
constexpr int kClickFrames = 4410; // 0.1 s

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// 16-bit mono PCM at the recording's rate.
QByteArray Wav(const std::vector<qint16>& samples)
{
    QByteArray b("RIFF");
    auto le = [&b](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    const quint32 data = quint32(samples.size() * 2);
    le(36 + data, 4);
    b += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(RideRender::kRate, 4);
    le(RideRender::kRate * 2, 4);
    le(2, 2);
    le(16, 2);
    b += "data";
    le(data, 4);
    for (qint16 s : samples)
        le(quint16(s), 2);
    return b;
}

// Frames of the recording's left channel where sound starts after silence.
std::vector<qint64> Onsets(const QString& wavPath)
{
    QFile f(wavPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    std::vector<qint64> out;
    bool quiet = true;
    for (qsizetype i = 44; i + 3 < all.size(); i += 4) {
        const qint16 left = qFromLittleEndian<qint16>(all.constData() + i);
        const bool loud = left != 0;
        if (loud && quiet)
            out.push_back((i - 44) / 4);
        quiet = !loud;
    }
    return out;
}

} // namespace

class TestRideRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void framesAndSoundsOnTheTimetable_data();
    void framesAndSoundsOnTheTimetable();
    void refusals();
};

void TestRideRender::initTestCase()
{
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    Typefaces::Install();
}

void TestRideRender::framesAndSoundsOnTheTimetable_data()
{
    QTest::addColumn<bool>("synchronous");
    QTest::newRow("step sound played along") << false;
    QTest::newRow("step sound played to its end first") << true;
}

void TestRideRender::framesAndSoundsOnTheTimetable()
{
    QFETCH(bool, synchronous);
    QTemporaryDir dir;

    // Stops 5 and 6 show the same fares: the board does not change there.
    std::vector<FareRecord> records(kStops);
    for (int i = 1; i <= kStops; ++i) {
        FareRecord& r = records[size_t(i - 1)];
        r.StopName = QStringLiteral("停%1").arg(i);
        r.TicketNo = qint16(i);
        const int shown = i == 6 ? 5 : i;
        for (int k = 1; k <= shown; ++k)
            r.Values[size_t(k)] = qint16(100 + 10 * (shown - k));
    }
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("7.hy3")), FareFileWriter::FileBytes(records)));
    // A minute between arrivals, 20 s at each stop.
    Timetable tt;
    for (int i = 0; i < kStops; ++i)
        tt.push_back({ 7 * 3600 + 60 * i, 7 * 3600 + 60 * i + 20, QStringLiteral("停%1").arg(i + 1) });
    QVERIFY(TimetableFile::Write(dir.filePath(QStringLiteral("7tt.csv")), tt).ok());
    QByteArray tape = Cp932::Encode(QStringLiteral("\"ご乗車ありがとうございます\",0,0\r\n"));
    for (int i = 2; i <= kStops; ++i)
        tape += Cp932::Encode(QStringLiteral("\"次は停%1です\",1,1\r\n").arg(i));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("7tp.csv")), tape));

    // A click as the step sound, another before each announcement.
    const QString stepClick = dir.filePath(QStringLiteral("step.wav"));
    const QString tapeClick = dir.filePath(QStringLiteral("tape.wav"));
    QVERIFY(WriteFile(stepClick, Wav(std::vector<qint16>(kClickFrames, 8000))));
    QVERIFY(WriteFile(tapeClick, Wav(std::vector<qint16>(kClickFrames, -8000))));
    SettingsStore store;
    store.SetText(Settings::txtSelectSound[7], stepClick);
    store.SetText(Settings::txtSelectSound[4], tapeClick);
    store.SetInt(Setting::StepSoundAlways, -1); // the step sound always
    store.SetInt(Setting::AnnouncementSoundByFlag, -1); // the announcement's sound by its entry
    store.SetInt(synchronous ? Setting::StepSoundSync : Setting::StepSoundAsync, -1);
    mdlIniIo::Image image;
    for (const SettingDef& d : SettingsStore::Definitions())
        image.options[static_cast<size_t>(d.key)] = store.Value(d.key);
    const IoResult<QByteArray> in4 = mdlIniIo::Encode(image);
    QVERIFY(in4.ok());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("ride.in4")), in4.value()));

    RideRenderRequest request;
    request.routeFile = dir.filePath(QStringLiteral("7.hy3"));
    request.speed = kSpeed;
    request.settingsFile = dir.filePath(QStringLiteral("ride.in4"));
    request.framesDir = dir.filePath(QStringLiteral("frames"));
    request.speech = false;
    const RideRenderResult r = RideRender::Render(request);
    QVERIFY2(r.Ok(), qPrintable(r.error));
    QVERIFY2(r.notes.isEmpty(), qPrintable(r.notes.join(u'\n')));

    // Arrivals every 6 s of the recording; the sound held a synchronous step
    // back by its length.
    const double held = synchronous ? double(kClickFrames) / RideRender::kRate : 0;
    std::vector<double> want { 0 };
    for (int i = 1; i < kStops; ++i)
        if (i + 1 != 6)
            want.push_back(6.0 * i + held);
    QCOMPARE(r.frames.size(), want.size());
    QImage previous;
    for (size_t i = 0; i < want.size(); ++i) {
        QVERIFY2(qAbs(r.frames[i].seconds - want[i]) < 1e-6,
            qPrintable(QStringLiteral("frame %1 at %2 s").arg(i + 1).arg(r.frames[i].seconds)));
        const QImage frame(request.framesDir + u'/' + r.frames[i].file);
        QVERIFY(!frame.isNull());
        QVERIFY(frame != previous);
        previous = frame;
    }
    QFile list(request.framesDir + u'/' + RideRender::kFramesList);
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll().count('\n'), qsizetype(want.size()));

    // Step sounds at the arrivals (where the board changes, or would
    // change when it plays along), announcement sounds at the departures.
    std::vector<qint64> sounds;
    for (int i = 1; i < kStops; ++i)
        sounds.push_back(qint64(6.0 * i * RideRender::kRate));
    for (int i = 0; i < kStops - 1; ++i)
        sounds.push_back(qint64(2.0 * (3 * i + 1) * RideRender::kRate));
    std::sort(sounds.begin(), sounds.end());
    const std::vector<qint64> heard = Onsets(request.framesDir + u'/' + RideRender::kSoundFile);
    QCOMPARE(heard.size(), sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i)
        QVERIFY2(qAbs(heard[i] - sounds[i]) <= 1,
            qPrintable(
                QStringLiteral("sound %1 at frame %2, wanted %3").arg(i + 1).arg(heard[i]).arg(sounds[i])));
    QCOMPARE(r.sounds, int(sounds.size()));
}

void TestRideRender::refusals()
{
    QTemporaryDir dir;
    RideRenderRequest request;
    request.framesDir = dir.filePath(QStringLiteral("frames"));
    request.routeFile = dir.filePath(QStringLiteral("9.hy3"));
    QVERIFY(RideRender::Render(request).error.contains(QStringLiteral("no such fare file")));

    request.routeFile = QStringLiteral(N47_SAMPLE "/2.hy3");
    request.speed = 3;
    QVERIFY(RideRender::Render(request).error.contains(QStringLiteral("speed")));
    request.speed = 60;
    request.from = 13;
    QVERIFY(RideRender::Render(request).error.contains(QStringLiteral("from 1 to 12")));
    QVERIFY(!QFile::exists(request.framesDir + u'/' + RideRender::kSoundFile));

    // A timetable of another route is said and left aside: the ride goes on
    // with the fixed time between stops.
    QVERIFY(QFile::copy(QStringLiteral(N47_SAMPLE "/2.hy3"), dir.filePath(QStringLiteral("2.hy3"))));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("2tt.csv")), "07:00:00,07:00:00,\"x\"\r\n"));
    request.routeFile = dir.filePath(QStringLiteral("2.hy3"));
    request.from = 1;
    request.interval = 30;
    request.speech = false;
    const RideRenderResult r = RideRender::Render(request);
    QVERIFY2(r.Ok(), qPrintable(r.error));
    QCOMPARE(r.notes.size(), 1);
    QVERIFY2(
        r.notes[0].startsWith(QStringLiteral("時刻表 2tt.csv: 停留所の数 1 が運賃データの 12 と違います")),
        qPrintable(r.notes[0]));
    QCOMPARE(r.frames.size(), size_t(12));
    QCOMPARE(r.frames.back().seconds, 11 * 30.0 / 60);
}

QTEST_MAIN(TestRideRender)
#include "TestRideRender.moc"
