// The timetable file: one table of small files through the reader, the
// writer's bytes and refusals, and the check against a route's stops.
#include "fare/DataIo.h"
#include "platform/Cp932.h"
#include "routes/core/Timetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The macro specialises a Qt template, so it has to stay outside any namespace.
Q_DECLARE_METATYPE(TimetableError)

namespace {

// "arrival-departure name" per row, rows joined by ";".
QString Summary(const Timetable& rows)
{
    QStringList out;
    for (const TimetableRow& r : rows)
        out << QStringLiteral("%1-%2 %3")
                   .arg(TimetableFile::FormatTime(r.arrival), TimetableFile::FormatTime(r.departure),
                       r.stopName);
    return out.join(QLatin1Char(';'));
}

QByteArray Sjis(const QString& s)
{
    return Cp932::Encode(s);
}

// Replaces a file that is already there, and a short write counts as failure. The file is closed
// on return, so the code under test can open it at once.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array; the callers compare with text that
// isn't empty, so either would fail them.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets a test pass a braced list where the type could not be deduced. Each row is arrival and
// departure in seconds since the start of the service day, then the name.
Timetable Rows(std::initializer_list<TimetableRow> rows)
{
    return Timetable(rows);
}

} // namespace

// The tests share no state: those that need files make their own temporary folder. Each _data slot
// fills the table for the slot of the same name, which then runs once per row.
class TestTimetable : public QObject {
    Q_OBJECT

private slots:
    void Parse_data();
    void Parse();
    void ParseTime_data();
    void ParseTime();
    void TooManyStops();
    void WriteReadsBackTheSameRows();
    void WriteRefusesRowsTheReaderWouldNot_data();
    void WriteRefusesRowsTheReaderWouldNot();
    void ReadFailures();
    void CheckAgainstRoute_data();
    void CheckAgainstRoute();
    void PathByRoute();
    void SampleTimetableFitsItsRoute();
};

// Errors travel as int with 0 for success, so this works only while none of the TimetableError
// values used here is 0.
void TestTimetable::Parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error"); // 0 for none
    QTest::addColumn<QString>("rows"); // on success
    QTest::addColumn<QString>("message"); // part of the failure's text

    const int ok = 0;
    using E = TimetableError;
    QTest::newRow("CR LF, quoted code page 932 names")
        << Sjis(QStringLiteral("06:30:00,06:30:00,\"桜台車庫\"\r\n06:32:00,06:32:30,\"中央一丁目\"\r\n"))
        << ok << QStringLiteral("06:30:00-06:30:00 桜台車庫;06:32:00-06:32:30 中央一丁目") << QString();
    // LF, CR LF and a lone CR each end a line, and the last line needs no ending. Blanks are cut
    // around times and bare names, but the one inside the quoted 港 町 stays.
    QTest::newRow("LF and lone CR, blank lines, blanks around fields, bare name")
        << Sjis(QStringLiteral("\n 6:30:00 , 6:31:00 , 駅前 \r\n   \r06:40:00,06:40:00,\"港 町\"")) << ok
        << QStringLiteral("06:30:00-06:31:00 駅前;06:40:00-06:40:00 港 町") << QString();
    // Times count on from the start of the service day. If 24:05:00 were folded to 00:05:00, it
    // would lie before 23:59:00 and be refused as going back.
    QTest::newRow("hours past 24 kept")
        << QByteArray("23:58:00,23:59:00,a\r\n24:05:00,24:05:00,b\r\n25:10:30,25:10:30,c\r\n") << ok
        << QStringLiteral("23:58:00-23:59:00 a;24:05:00-24:05:00 b;25:10:30-25:10:30 c") << QString();
    // Without the C++ escapes the field reads "A, ""B""": the comma does not split it, and each
    // doubled quote stands for one.
    QTest::newRow("comma and doubled quote in a quoted name")
        << QByteArray("07:00:00,07:00:00,\"A, \"\"B\"\"\"\r\n") << ok
        << QStringLiteral("07:00:00-07:00:00 A, \"B\"") << QString();
    // A time may equal the one before it; only an earlier one is refused.
    QTest::newRow("same minute for several stops")
        << QByteArray("07:00:00,07:00:00,a\r\n07:00:00,07:00:00,b\r\n") << ok
        << QStringLiteral("07:00:00-07:00:00 a;07:00:00-07:00:00 b") << QString();

    QTest::newRow("empty file") << QByteArray() << int(E::Empty) << QString() << QString();
    QTest::newRow("only blank lines") << QByteArray("\r\n  \r\n") << int(E::Empty) << QString() << QString();
    QTest::newRow("two fields") << QByteArray("07:00:00,07:00:00,a\r\n07:01:00,b\r\n") << int(E::BadLine)
                                << QString() << QStringLiteral("2 行目");
    // A comma in a name without quotes starts a new field, so such a line is refused instead of
    // the name being cut short.
    QTest::newRow("four fields") << QByteArray("07:00:00,07:00:00,a,x\r\n") << int(E::BadLine) << QString()
                                 << QStringLiteral("1 行目");
    QTest::newRow("quote left open") << QByteArray("07:00:00,07:00:00,\"a\r\n") << int(E::BadLine)
                                     << QString() << QString();
    QTest::newRow("text after the closing quote")
        << QByteArray("07:00:00,07:00:00,\"a\"b\r\n") << int(E::BadLine) << QString() << QString();
    // The blank second line is skipped but still counted, so the message gives the number an
    // editor would show, 3. Minutes need both digits, unlike the hour.
    QTest::newRow("minutes of one digit, counted past a blank line")
        << QByteArray("07:00:00,07:00:00,a\r\n\r\n07:1:00,07:01:00,b\r\n") << int(E::BadTime) << QString()
        << QStringLiteral("3 行目: 時刻「07:1:00」");
    // Minute 60 is not carried over into the next hour.
    QTest::newRow("minute 60") << QByteArray("07:60:00,07:60:00,a") << int(E::BadTime) << QString()
                               << QString();
    QTest::newRow("no seconds") << QByteArray("07:00,07:00,a") << int(E::BadTime) << QString() << QString();
    // An empty departure is not filled in from the arrival.
    QTest::newRow("empty departure") << QByteArray("07:00:00,,a") << int(E::BadTime) << QString()
                                     << QString();
    QTest::newRow("departure before arrival") << QByteArray("07:05:00,07:04:59,a") << int(E::TimeGoesBack)
                                              << QString() << QStringLiteral("07:04:59");
    // The arrival 07:01:00 is later than the previous arrival 07:00:00 but earlier than the
    // previous departure 07:02:00, so only a comparison with the departure catches it.
    QTest::newRow("arrival before the previous departure")
        << QByteArray("07:00:00,07:02:00,a\r\n07:01:00,07:03:00,b") << int(E::TimeGoesBack) << QString()
        << QStringLiteral("2 行目");
}

void TestTimetable::Parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(QString, rows);
    QFETCH(QString, message);

    const IoResult<Timetable> r = TimetableFile::Parse(bytes);
    if (error == 0) {
        QVERIFY2(r.ok(), qPrintable(r.error().message));
        QCOMPARE(Summary(r.value()), rows);
    } else {
        QVERIFY(!r.ok());
        QCOMPARE(r.error().code, error);
        // Rows without a message text check the error code alone, since any text contains an empty
        // string.
        QVERIFY2(r.error().message.contains(message), qPrintable(r.error().message));
    }
}

// No valid time is negative, so -1 can stand for a refusal without clashing with midnight, which
// is 0.
void TestTimetable::ParseTime_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("seconds"); // -1: refused

    QTest::newRow("two-digit hour") << QByteArray("06:05:09") << 6 * 3600 + 5 * 60 + 9;
    QTest::newRow("one-digit hour") << QByteArray("6:05:09") << 6 * 3600 + 5 * 60 + 9;
    QTest::newRow("midnight") << QByteArray("00:00:00") << 0;
    QTest::newRow("after midnight of the service day") << QByteArray("27:00:00") << 27 * 3600;
    // 99 * 3600 + 59 * 60 + 59 = 359999, the largest value that two hour digits can express.
    QTest::newRow("last one") << QByteArray("99:59:59") << TimetableFile::kMaxSeconds;
    QTest::newRow("three-digit hour") << QByteArray("100:00:00") << -1;
    QTest::newRow("sign") << QByteArray("-1:00:00") << -1;
    QTest::newRow("seconds 60") << QByteArray("06:00:60") << -1;
    // In code page 932 these digits take two bytes each, so the parser has to test for ASCII
    // digits and not for whatever Unicode calls a digit.
    QTest::newRow("full-width digits") << Cp932::Encode(QStringLiteral("０６:００:００")) << -1;
    QTest::newRow("fraction") << QByteArray("06:00:00.5") << -1;
}

void TestTimetable::ParseTime()
{
    QFETCH(QByteArray, text);
    QFETCH(int, seconds);
    const std::optional<int> t = TimetableFile::ParseTime(text);
    QCOMPARE(t.value_or(-1), seconds);
    // The seconds must survive the round trip, not the text: 6:05:09 comes back as 06:05:09.
    if (t)
        QCOMPARE(TimetableFile::ParseTime(TimetableFile::FormatTime(*t).toLatin1()), t);
}

// The limit is inclusive: kMaxStops rows pass and one more is refused. All rows have the same
// time, so the order check can't be the one that fails.
void TestTimetable::TooManyStops()
{
    QByteArray bytes;
    for (int i = 0; i < TimetableFile::kMaxStops; ++i)
        bytes += "07:00:00,07:00:00,s\r\n";
    QVERIFY(TimetableFile::Parse(bytes).ok());
    bytes += "07:00:00,07:00:00,one too many\r\n";
    const IoResult<Timetable> r = TimetableFile::Parse(bytes);
    QVERIFY(!r.ok());
    QCOMPARE(r.error().code, int(TimetableError::TooManyStops));
}

void TestTimetable::WriteReadsBackTheSameRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("12tt.csv"));
    // The names cover what can break the encoding: quotes and a comma, which need quoting, and ①,
    // which code page 932 has but plain JIS X 0208 lacks. The last time, 25 * 3600 + 61, is
    // written as 25:01:01.
    const Timetable rows = Rows({ { 6 * 3600, 6 * 3600 + 30, QStringLiteral("桜台車庫") },
        { 6 * 3600 + 120, 6 * 3600 + 120, QStringLiteral("\"東\", 西") },
        { 25 * 3600 + 61, 25 * 3600 + 61, QStringLiteral("①番線") } });
    const IoStatus w = TimetableFile::Write(path, rows);
    QVERIFY2(w.ok(), qPrintable(w.error().message));

    // The bytes are compared before they are read back, as a mistake made alike by writer and
    // reader would cancel out in the round trip.
    QCOMPARE(ReadFile(path),
        Sjis(QStringLiteral("06:00:00,06:00:30,\"桜台車庫\"\r\n06:02:00,06:02:00,\"\"\"東\"\", 西\"\r\n"
                            "25:01:01,25:01:01,\"①番線\"\r\n")));
    const IoResult<Timetable> back = TimetableFile::Read(path);
    QVERIFY2(back.ok(), qPrintable(back.error().message));
    QCOMPARE(Summary(back.value()), Summary(rows));
}

// Each row here is written after a first row that departs at 60 seconds, and the expected errors
// depend on that.
void TestTimetable::WriteRefusesRowsTheReaderWouldNot_data()
{
    QTest::addColumn<int>("arrival");
    QTest::addColumn<int>("departure");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    using E = TimetableError;
    // -1 also lies before the previous departure of 60, so BadTime is expected only because the
    // range is checked before the order.
    QTest::newRow("negative time") << -1 << 0 << QStringLiteral("b") << int(E::BadTime);
    QTest::newRow("past 99:59:59") << 100 * 3600 << 100 * 3600 << QStringLiteral("b") << int(E::BadTime);
    // 59 is one second before the departure of the first row. An arrival of 60 would pass, as the
    // line break case relies on to fail for its name alone.
    QTest::newRow("before the previous departure") << 59 << 60 << QStringLiteral("b") << int(E::TimeGoesBack);
    QTest::newRow("leaves before it arrives") << 120 << 119 << QStringLiteral("b") << int(E::TimeGoesBack);
    // Written out, the break would turn one row into two lines.
    QTest::newRow("line break in the name") << 60 << 60 << QStringLiteral("b\nc") << int(E::BadLine);
}

void TestTimetable::WriteRefusesRowsTheReaderWouldNot()
{
    QFETCH(int, arrival);
    QFETCH(int, departure);
    QFETCH(QString, name);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1tt.csv"));
    // The old content must survive a refusal, so Write may not truncate the file before all rows
    // have been checked, including the faulty second one.
    QVERIFY(WriteFile(path, "old"));
    const IoStatus w
        = TimetableFile::Write(path, Rows({ { 0, 60, QStringLiteral("a") }, { arrival, departure, name } }));
    QVERIFY(!w.ok());
    QCOMPARE(w.error().code, error);
    QCOMPARE(ReadFile(path), QByteArray("old"));
    QCOMPARE(TimetableFile::Write(path, {}).error().code, int(TimetableError::Empty));
}

void TestTimetable::ReadFailures()
{
    QTemporaryDir dir;
    const IoResult<Timetable> missing = TimetableFile::Read(dir.filePath(QStringLiteral("9tt.csv")));
    QCOMPARE(missing.error().code, int(TimetableError::NotFound));
    QVERIFY(missing.error().message.contains(QStringLiteral("9tt.csv")));

    // A folder under the file's name exists but can't be read as a file. That gives Unreadable
    // instead of NotFound without relying on file permissions.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("8tt.csv")));
    QCOMPARE(TimetableFile::Read(dir.filePath(QStringLiteral("8tt.csv"))).error().code,
        int(TimetableError::Unreadable));

    const QString bad = dir.filePath(QStringLiteral("7tt.csv"));
    QVERIFY(WriteFile(bad, "07:00:00,07:00:00,a\r\nx,07:00:00,b\r\n"));
    const IoResult<Timetable> r = TimetableFile::Read(bad);
    QCOMPARE(r.error().code, int(TimetableError::BadTime));
    // Parse knows only the line number; Read puts the file name in front, so the user can tell
    // which timetable is meant.
    QVERIFY2(r.error().message.startsWith(QStringLiteral("時刻表 7tt.csv: 2 行目")),
        qPrintable(r.error().message));
}

void TestTimetable::CheckAgainstRoute_data()
{
    QTest::addColumn<QStringList>("fareNames");
    QTest::addColumn<int>("error"); // 0: fits

    using E = TimetableError;
    QTest::newRow("same names") << QStringList { QStringLiteral("駅前"), QStringLiteral("港町") } << 0;
    // Blanks around the names in the fare table are ignored in the comparison, so padded names
    // still match.
    QTest::newRow("blanks around the fare table's names")
        << QStringList { QStringLiteral("駅前  "), QStringLiteral(" 港町") } << 0;
    QTest::newRow("one stop more") << QStringList { QStringLiteral("駅前"), QStringLiteral("港町"),
        QStringLiteral("x") } << int(E::StopCountDiffers);
    QTest::newRow("another name") << QStringList { QStringLiteral("駅前"), QStringLiteral("港公園") }
                                  << int(E::StopNameDiffers);
}

void TestTimetable::CheckAgainstRoute()
{
    QFETCH(QStringList, fareNames);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("3tt.csv"));
    QVERIFY(WriteFile(
        path, Sjis(QStringLiteral("07:00:00,07:00:00,\"駅前\"\r\n07:02:00,07:02:00,\"港町\"\r\n"))));
    // The names are compared by position with the two rows of the file, so the order of fareNames
    // matters as much as their number.
    const IoResult<Timetable> r = TimetableFile::ReadForRoute(path, fareNames);
    if (error == 0) {
        QVERIFY2(r.ok(), qPrintable(r.error().message));
        QCOMPARE(r.value().size(), size_t(2));
    } else {
        QVERIFY(!r.ok());
        QCOMPARE(r.error().code, error);
        // A mismatch with the route names the file in the same way as a failure to parse it.
        QVERIFY(r.error().message.startsWith(QStringLiteral("時刻表 3tt.csv: ")));
    }
}

void TestTimetable::PathByRoute()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Leading zeros are dropped from the route, 00012 becoming 12. The folder is still empty, so
    // the path is returned even when no such file exists.
    QCOMPARE(
        TimetableFile::TimetablePath(folder, QStringLiteral("00012")), folder + QStringLiteral("12tt.csv"));
    QVERIFY(WriteFile(folder + QStringLiteral("12TT.CSV"), "07:00:00,07:00:00,a\r\n"));
    // An existing file is found whatever the case of its name, and the path keeps the spelling on
    // disk. The folder comes without a trailing slash this time, so the separator has to be added.
    QCOMPARE(TimetableFile::TimetablePath(dir.path(), QStringLiteral("00012")),
        folder + QStringLiteral("12TT.CSV"));
}

void TestTimetable::SampleTimetableFitsItsRoute()
{
    // The macro is joined with "/" by the compiler, so it must be a string literal.
    const QString folder = QStringLiteral(N47_SAMPLE "/");
    const FareReadResult route = DataIo::ReadFarePath(folder + QStringLiteral("1.hy3"), 1);
    QVERIFY(route.ok());
    // The stop names are taken in record order, which is the order ReadForRoute compares them in.
    QStringList names;
    for (const FareRecord& r : route.value())
        names << r.StopName;
    const IoResult<Timetable> tt
        = TimetableFile::ReadForRoute(TimetableFile::TimetablePath(folder, QStringLiteral("1")), names);
    QVERIFY2(tt.ok(), qPrintable(tt.error().message));
    // ReadForRoute has already refused any difference in count, so this also fixes the number of
    // fare records of the sample route at 32.
    QCOMPARE(tt.value().size(), size_t(32));
}

// These tests use no widgets, so a QCoreApplication is enough and they run without a display.
QTEST_GUILESS_MAIN(TestTimetable)
#include "TestTimetable.moc"
