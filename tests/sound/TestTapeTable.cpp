// The announcement table reader: one table of small files, and the file
// look-up by route.
#include "platform/Cp932.h"
#include "sound/TapeTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Feeds hand-made byte strings to the parser and small temporary files to the loader, then
// compares the results with expected values. Parse() flattens each table with Summary(), so a
// single string shows the entries that were read as well as those left blank. The file tests work
// in a temporary directory of their own, while the last test holds the sample tables against the
// stop lists of their routes. The error type is declared as a metatype because addColumn and
// QFETCH carry it in a data column.
Q_DECLARE_METATYPE(TapeReadError)

namespace {

// "text|step|sound" per entry, entries joined by ";".
QString Summary(const TapeTable& t)
{
    // An entry that was never filled comes out as "|0|0", so the summary also shows how many slots
    // the table has.
    QStringList out;
    for (const TapeEntry& e : t.entries)
        out << QStringLiteral("%1|%2|%3").arg(e.SpeechText).arg(e.StepFlag).arg(e.SoundFlag);
    return out.join(QLatin1Char(';'));
}

QByteArray Sjis(const QString& s)
{
    return Cp932::Encode(s);
}

// Returns void because QVERIFY leaves the function with a bare return: a failed open ends only
// Write, and the calling test runs on, already marked as failed. The file is closed on return, so
// the caller can load it at once.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestTapeTable : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the two by name: the _data slot builds the rows, then Parse() runs once for
    // each row.
    void Parse_data();
    void Parse();
    void FileFailures();
    void PathByRoute_data();
    void PathByRoute();
    void LargeFile();
    void SampleTablesFollowTheirRoutes_data();
    void SampleTablesFollowTheirRoutes();
};

void TestTapeTable::Parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TapeReadError>("error");
    QTest::addColumn<int>("entriesRead");
    QTest::addColumn<QString>("entries");

    using E = TapeReadError;
    QTest::newRow("CR LF lines, full-width comma is text")
        << Sjis(QStringLiteral("次は、駅前です。,1,0\r\n発車します,0,2\r\n")) << E::None << 2
        << QStringLiteral("次は、駅前です。|1|0;発車します|0|2");
    QTest::newRow("LF lines, no final line end")
        << QByteArray("a,1,0\nb,0,3") << E::None << 2 << QStringLiteral("a|1|0;b|0|3");
    // "\n\r" counts as two line ends with an empty line between them, not as one pair. That empty
    // line is dropped, so three entries remain.
    QTest::newRow("lone CR and mixed line ends")
        << QByteArray("a,1,0\rb,0,1\n\rc,1,1\r\n") << E::None << 3 << QStringLiteral("a|1|0;b|0|1;c|1|1");
    QTest::newRow("quoted text holds commas") << Sjis(QStringLiteral("\"次は、駅前、終点です。\",1,1\r\n"))
                                              << E::None << 1 << QStringLiteral("次は、駅前、終点です。|1|1");
    QTest::newRow("blanks around items, quoted number")
        << QByteArray("  a b  , 1 ,\"2\"\r\n") << E::None << 1 << QStringLiteral("a b|1|2");
    // Lines set the number of slots, but items are taken in sequence across line ends. Here three
    // lines give three slots, and the items a, 1 and 0 all go into the first; the other two stay
    // blank without an error.
    QTest::newRow("items over several lines")
        << QByteArray("a\r\n1\r\n0\r\n") << E::None << 1 << QStringLiteral("a|1|0;|0|0;|0|0");
    QTest::newRow("blank lines skipped, not counted") << QByteArray("\r\na,1,0\r\n   \r\n\r\nb,0,0\r\n\r\n")
                                                      << E::None << 2 << QStringLiteral("a|1|0;b|0|0");
    // The last comma adds no empty item. If it did, the second entry would start one item early
    // and its text would be empty.
    QTest::newRow("comma before the line end")
        << QByteArray("a,1,0,\r\nb,1,0,\r\n") << E::None << 2 << QStringLiteral("a|1|0;b|1|0");
    QTest::newRow("16-bit limits") << QByteArray("a,-32768,32767\r\n") << E::None << 1
                                   << QStringLiteral("a|-32768|32767");
    QTest::newRow("non-numeric flag reads 0")
        << QByteArray("a,x,1.5\r\nb,,+3\r\n") << E::None << 2 << QStringLiteral("a|0|0;b|0|3");
    // 0x81 opens a two-byte character, but 0x20 cannot end one: the lead byte becomes U+FFFD and
    // the blank survives as a character of its own.
    QTest::newRow("invalid code page 932 bytes") << QByteArray("a\x81\x20z,1,0\r\n\xff,0,0\r\n") << E::None
                                                 << 2 << QStringLiteral("a\uFFFD z|1|0;\uFFFD|0|0");
    QTest::newRow("empty file is an empty table") << QByteArray() << E::None << 0 << QString();
    QTest::newRow("only line ends") << QByteArray("\r\n\r\n") << E::None << 0 << QString();

    // 32768 is one above the qint16 maximum. Reading stops there: b keeps its text with both flags
    // 0, c stays blank, and entriesRead counts only the complete entry a.
    QTest::newRow("number above 16 bits keeps what was read")
        << QByteArray("a,1,0\r\nb,32768,0\r\nc,0,0\r\n") << E::NumberOutOfRange << 1
        << QStringLiteral("a|1|0;b|0|0;|0|0");
    QTest::newRow("number below 16 bits")
        << QByteArray("a,0,-32769\r\n") << E::NumberOutOfRange << 0 << QStringLiteral("a|0|0");
    QTest::newRow("ends inside an entry")
        << QByteArray("a,1,0\r\nb,1\r\n") << E::EndsInsideEntry << 1 << QStringLiteral("a|1|0;b|1|0");
    // The open quote swallows everything to the end of the data, so b never becomes a text. The
    // table still has three slots, one per line.
    QTest::newRow("unbalanced quote") << QByteArray("a,1,0\r\n\"b,1,0\r\nc,1,0\r\n") << E::UnclosedQuote << 1
                                      << QStringLiteral("a|1|0;|0|0;|0|0");
    // Two lines give two slots, but the items would make four entries. The first two are kept and
    // the rest is reported as an error.
    QTest::newRow("more entries than lines") << QByteArray("a,1,0,b,0,0,c,0,0\r\nd,1,0\r\n")
                                             << E::MoreEntriesThanLines << 2 << QStringLiteral("a|1|0;b|0|0");
}

void TestTapeTable::Parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TapeReadError, error);
    QFETCH(int, entriesRead);
    QFETCH(QString, entries);
    const TapeTable t = TapeFile::Parse(bytes);
    QCOMPARE(t.error, error);
    QCOMPARE(t.entriesRead, entriesRead);
    QCOMPARE(Summary(t), entries);
}

void TestTapeTable::FileFailures()
{
    QTemporaryDir dir;
    QCOMPARE(TapeFile::Load(dir.filePath(QStringLiteral("none.csv"))).error, TapeReadError::NotFound);
    QCOMPARE(TapeFile::Load(dir.path()).error, TapeReadError::Unreadable);
    const QString big = dir.filePath(QStringLiteral("big.csv"));
    {
        // The inner scope closes the file before Load opens it. resize() gives it a length one
        // byte over the limit without writing any content.
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(TapeFile::kMaxBytes + 1));
    }
    QCOMPARE(TapeFile::Load(big).error, TapeReadError::Unreadable);
    const QString good = dir.filePath(QStringLiteral("1tp.csv"));
    Write(good, "a,1,0\r\n");
    QCOMPARE(Summary(TapeFile::Load(good)), QStringLiteral("a|1|0"));
}

void TestTapeTable::PathByRoute_data()
{
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("found");
    QTest::newRow("leading zeros dropped") << "12tp.csv"
                                           << "00012"
                                           << "12tp.csv";
    QTest::newRow("other case") << "12TP.CSV"
                                << "12"
                                << "12TP.CSV";
    // With no match on disk the plain name is still returned, so a later Load can report NotFound
    // for a meaningful path.
    QTest::newRow("missing: the exact name") << "13tp.csv"
                                             << "12"
                                             << "12tp.csv";
    QTest::newRow("empty route") << "0tp.csv"
                                 << ""
                                 << "0tp.csv";
}

void TestTapeTable::PathByRoute()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, route);
    QFETCH(QString, found);
    QTemporaryDir dir;
    Write(dir.filePath(onDisk), "a,1,0\r\n");
    QCOMPARE(TapeFile::TapePath(dir.path(), route), dir.path() + QLatin1Char('/') + found);
    // A folder that already ends in a slash must not produce a double one.
    QCOMPARE(TapeFile::TapePath(dir.path() + QLatin1Char('/'), route), dir.path() + QLatin1Char('/') + found);
}

void TestTapeTable::LargeFile()
{
    // 10 MB in 10,000 lines of about a kilobyte each: all read, text whole.
    const QByteArray text = Sjis(QString(500, QChar(0x99C5))); // 駅, two bytes each
    QByteArray bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += '"' + text + "\"," + QByteArray::number(i % 2) + ",0\r\n";
    // Each line has 1000 bytes of text and 8 of quotes, commas, flags and line end: 1008 * 10,000
    // = 10,080,000 bytes.
    QVERIFY(bytes.size() > 10'000'000);
    const TapeTable t = TapeFile::Parse(bytes);
    QVERIFY(t.Ok());
    QCOMPARE(t.entriesRead, 10000);
    QCOMPARE(t.entries.back().SpeechText.size(), 500);
    // 9999 is odd, so its flag is 1. A reader that slipped by an item anywhere before would fail
    // here or on the text length.
    QCOMPARE(t.entries[9999].StepFlag, qint16(1));
}

void TestTapeTable::SampleTablesFollowTheirRoutes_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("1") << QStringLiteral("1");
    QTest::newRow("2") << QStringLiteral("2");
}

void TestTapeTable::SampleTablesFollowTheirRoutes()
{
    // Every stop after the first is announced with a step, so the board
    // follows the tape from the first stop to the last.
    QFETCH(QString, route);
    const QString folder = QStringLiteral(N47_SAMPLE_DIR "/");
    QFile csv(folder + route + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QStringList stops;
    // The stop list is UTF-8, unlike the code page 932 tape tables. Lines starting with "#" and
    // blank ones are no stops; trimmed() also drops a line holding just "\r".
    for (const QString& line : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            stops << line.section(QLatin1Char(','), 0, 0);
    const TapeTable t = TapeFile::Load(TapeFile::TapePath(folder, route));
    QVERIFY(t.Ok());
    QStringList stepped;
    for (const TapeEntry& e : t.entries)
        if (e.StepFlag == 1)
            stepped << e.SpeechText;
    QCOMPARE(stepped.size(), stops.size() - 1);
    // The first stop has no step, hence the shift by one: stops A, B, C need two stepped entries,
    // the first containing B and the second C. The name is searched for inside the text because an
    // announcement may say more than the name.
    for (qsizetype i = 0; i < stepped.size(); ++i)
        QVERIFY2(stepped[i].contains(stops[i + 1]), qPrintable(stepped[i]));
}

QTEST_GUILESS_MAIN(TestTapeTable)
#include "TestTapeTable.moc"
