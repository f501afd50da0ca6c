// The names file: written and read back, what a damaged one gives, and the
// look-ups the stop-name window and the tape make.
#include "routes/core/NamesFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the names file in both directions: RouteNames are turned into bytes, parsed back and
// compared, and hand-written bytes show what the parser accepts or refuses. The text has a header
// of language tags beginning with ja, then a line for the headsign, then one for each stop, with
// names in the order of the tags. Failures are compared by their code, as an int. The last test
// goes through a real folder to cover finding and reading the file.
class TestNamesFile : public QObject {
    Q_OBJECT

private slots:
    void WrittenBytesReadBack();
    void LookUps();
    void Refused_data();
    void Refused();
    void ShortLinesLackNames();
    void ReadFindsTheFileInAnyCase();
};

namespace {

// The languages leave out ja, which is implied and comes first, so three languages go with four
// names in each list. The stops cover a full line, one with a gap and characters that need
// quoting, and one with the Japanese name only.
RouteNames Sample()
{
    RouteNames n;
    n.languages = QStringList { u"en"_s, u"zh-Hans"_s, u"ko"_s };
    n.headsign = QStringList { u"富山駅行き"_s, u"Toyama Sta."_s, u"富山站"_s, u"도야마역"_s };
    n.stops.push_back({ u"富山駅"_s, u"Toyama Sta."_s, u"富山站"_s, u"도야마역"_s });
    n.stops.push_back({ u"呉羽駅"_s, u"Kureha, Sta. \"East\""_s, QString(), u"구레하역"_s });
    n.stops.push_back({ u"寒江口"_s, QString(), QString(), QString() });
    return n;
}

} // namespace

void TestNamesFile::WrittenBytesReadBack()
{
    const QByteArray bytes = NamesFile::Bytes(Sample());
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "ja,en,zh-Hans,ko\r\n"));
    // A comma or a quote in a name is quoted; the lines end CR LF.
    QVERIFY(bytes.contains("\"Kureha, Sta. \"\"East\"\"\""));
    // One line each for the header and the headsign, and three for the stops.
    QCOMPARE(bytes.count("\r\n"), 5);
    const IoResult<RouteNames> r = NamesFile::Parse(bytes);
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    QCOMPARE(r.value().languages, Sample().languages);
    QCOMPARE(r.value().headsign, Sample().headsign);
    QCOMPARE(r.value().stops, Sample().stops);

    // Japanese only, the last stop without a name: its line is kept.
    RouteNames bare;
    bare.headsign = QStringList { u"行き先"_s };
    // With no further languages a line holds a single name. Stops are looked up by position, so
    // one without a name must still count as a stop.
    bare.stops = { { u"駅前"_s }, { QString() } };
    const IoResult<RouteNames> back = NamesFile::Parse(NamesFile::Bytes(bare));
    QVERIFY2(back.ok(), qPrintable(back.error().message));
    QCOMPARE(back.value().stops, bare.stops);
}

void TestNamesFile::LookUps()
{
    const RouteNames n = Sample();
    QCOMPARE(n.StopName(0, u"ko"_s), u"도야마역"_s);
    QCOMPARE(n.StopName(0, u"ja"_s), u"富山駅"_s);
    // A name that is lacking, a stop out of range and an unknown language all give an empty string
    // rather than an error.
    QCOMPARE(n.StopName(1, u"zh-Hans"_s), QString());
    QCOMPARE(n.StopName(3, u"en"_s), QString()); // past the last stop
    QCOMPARE(n.StopName(0, u"zh-Hant"_s), QString()); // not a column
    // NameOf finds the stop by its Japanese name instead of its position; a text that is no stop's
    // name gives an empty string.
    QCOMPARE(n.NameOf(u"呉羽駅"_s, u"ko"_s), u"구레하역"_s);
    QCOMPARE(n.NameOf(u"系統選別中"_s, u"en"_s), QString());
    QCOMPARE(n.Headsign(u"en"_s), u"Toyama Sta."_s);
}

void TestNamesFile::Refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    const auto bad = [](NamesError e) { return static_cast<int>(e); };
    QTest::newRow("no byte-order mark") << QByteArray("ja,en\r\n") << bad(NamesError::BadHeader);
    QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF") << bad(NamesError::BadHeader);
    QTest::newRow("not ja first") << QByteArray("\xEF\xBB\xBF"
                                                "en,ja\r\n")
                                  << bad(NamesError::BadHeader);
    QTest::newRow("language twice") << QByteArray("\xEF\xBB\xBF"
                                                  "ja,en,en\r\n")
                                    << bad(NamesError::BadHeader);
    QTest::newRow("not a tag") << QByteArray("\xEF\xBB\xBF"
                                             "ja,English!\r\n")
                               << bad(NamesError::BadHeader);
    // The line with a lone comma is an empty headsign, so the fault lies in the line of the first
    // stop.
    QTest::newRow("more names than languages") << QByteArray("\xEF\xBB\xBF"
                                                             "ja,en\r\n,\r\nA,B,C\r\n")
                                               << bad(NamesError::BadLine);
    QTest::newRow("quote left open") << QByteArray("\xEF\xBB\xBF"
                                                   "ja,en\r\n,\r\nA,\"B\r\nC\"\r\n")
                                     << bad(NamesError::BadLine);
    QByteArray many("\xEF\xBB\xBF"
                    "ja,en\r\n,\r\n");
    // One stop more than allowed; the row's name counts them, so it has to follow a change of
    // kMaxStops.
    for (int i = 0; i < NamesFile::kMaxStops + 1; ++i)
        many += "A,B\r\n";
    QTest::newRow("302 stops") << many << bad(NamesError::TooManyStops);
}

void TestNamesFile::Refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    const IoResult<RouteNames> r = NamesFile::Parse(bytes);
    QVERIFY(!r.ok());
    QCOMPARE(r.error().code, code);
    QVERIFY(!r.error().message.isEmpty());
}

void TestNamesFile::ShortLinesLackNames()
{
    // LF line ends, a line with the Japanese name only, no headsign line.
    const IoResult<RouteNames> r = NamesFile::Parse("\xEF\xBB\xBF"
                                                    "ja,en,ko\n,Bound\nA\nB,Bee,\n");
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    // The line end after the last stop does not open a third one.
    QCOMPARE(r.value().stops.size(), size_t(2));
    QCOMPARE(r.value().StopName(0, u"en"_s), QString());
    QCOMPARE(r.value().StopName(1, u"en"_s), u"Bee"_s);
    QCOMPARE(r.value().Headsign(u"en"_s), u"Bound"_s);
    const IoResult<RouteNames> header = NamesFile::Parse("\xEF\xBB\xBF"
                                                         "ja,en\r\n");
    QVERIFY(header.ok());
    // A header alone is a valid file without stops. The headsign is still filled up to one empty
    // name for each column, here ja and en.
    QCOMPARE(header.value().headsign, QStringList({ QString(), QString() }));
}

void TestNamesFile::ReadFindsTheFileInAnyCase()
{
    QTemporaryDir dir;
    {
        // The block closes the file before it is read, so that all its bytes have been written
        // out.
        QFile f(dir.filePath(u"12NAMES.csv"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(NamesFile::Bytes(Sample()));
    }
    // The route number loses its leading zeros, 00012 to 12, and the path returned carries the
    // name as it is spelled in the folder.
    const QString path = NamesFile::NamesPath(dir.path(), u"00012"_s);
    QCOMPARE(QFileInfo(path).fileName(), u"12NAMES.csv"_s);
    const IoResult<RouteNames> r = NamesFile::Read(path);
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    QCOMPARE(r.value().stops.size(), size_t(3));
    QCOMPARE(NamesFile::Read(dir.filePath(u"13names.csv"_s)).error().code, int(NamesError::NotFound));
    // A folder exists but cannot be read as a file, so it gets another code than a path where
    // nothing is found.
    QCOMPARE(NamesFile::Read(dir.path()).error().code, int(NamesError::Unreadable));
}

QTEST_GUILESS_MAIN(TestNamesFile)
#include "TestNamesFile.moc"
