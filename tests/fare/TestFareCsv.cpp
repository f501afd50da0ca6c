// The text form of fare tables, the fare-file writer and the sample routes.
#include "fare/DataIo.h"
#include "fare/FareCsv.h"
#include "fare/FareFileWriter.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array both for a file that cannot be opened and for an empty one, so a missing
// file shows up as a failed comparison in the caller and not as an error of its own.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs these slots and pairs a slot with the one of the same name ending in _data, calling
// the test once per row. Column names in addColumn must match the names given to QFETCH, and the
// types must agree too. Rows hold the input beside the expected result, so a new case usually
// needs only a new row. The tests go from text to records, then records back to text, then records
// to file bytes, and end with sample files that use the whole chain.
class TestFareCsv : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void errorCodes_data();
    void errorCodes();
    void namePlaces_data();
    void namePlaces();
    void formatReadsBack();
    void encodingChosen_data();
    void encodingChosen();
    void writerProblems_data();
    void writerProblems();
    void writeFailureIsReported();
    void sampleRoutes_data();
    void sampleRoutes();
};

// Error rows give only the start of the message, with its line and column, and leave the other
// expected columns at zero or empty because parse() returns before reading them. Lines and columns
// count from 1, and columns count characters, not bytes.
void TestFareCsv::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // start of the error; empty: success
    QTest::addColumn<int>("stops");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<int>("lastTicket");
    QTest::addColumn<int>("lastValue1");

    QTest::newRow("one stop, no values")
        << QByteArray("駅前,1\n") << QString() << 1 << QStringLiteral("駅前") << 1 << 0;
    // Unquoted fields lose the blanks around them, so " 2 " reads as 2 and the name comes back
    // without its trailing space. Comment lines and blank lines add no record.
    QTest::newRow("BOM, CRLF, comments, blank lines")
        << QByteArray("\xEF\xBB\xBF# route\r\n\r\n駅前,1,170\r\n  # note\r\n本町 , 2 , 200 ,-1\r\n")
        << QString() << 2 << QStringLiteral("本町") << 2 << 200;
    // Inside quotes a comma is text, a doubled quote stands for one quote, and the trailing space
    // is kept. The empty field after the ticket number is value 1 and reads as 0, which leaves the
    // 7 as value 2.
    QTest::newRow("quoted name") << QByteArray("\"A,\"\"B\"\" \",3,,7\n") << QString() << 1
                                 << QStringLiteral("A,\"B\" ") << 3 << 0;
    QTest::newRow("150 values") << QByteArray("x,1") + QByteArray(",5").repeated(150) + "\n"
                                << QString() << 1 << QStringLiteral("x") << 1 << 5;
    // The column is that of the first value over the limit. Value n starts at column 3 + 2n here,
    // so value 1 is at 5 and value 151 at 305.
    QTest::newRow("151 values") << QByteArray("x,1") + QByteArray(",5").repeated(151) + "\n"
                                << QStringLiteral("line 1, column 305: 151 values") << 0 << QString() << 0
                                << 0;
    QTest::newRow("no ticket") << QByteArray("# c\n駅前\n")
                               << QStringLiteral("line 2, column 1: a stop needs") << 0 << QString() << 0
                               << 0;
    // An empty ticket number is refused, although an empty value is accepted as 0. Its place is
    // where the field would start: two characters and a comma put it at column 4.
    QTest::newRow("empty ticket") << QByteArray("駅前,,1\n") << QStringLiteral("line 1, column 4: ticket")
                                  << 0 << QString() << 0 << 0;
    // Values must fit a signed 16-bit number, so 32768 is the first positive one refused.
    QTest::newRow("value too large") << QByteArray("a,1\nb,2,32768\n")
                                     << QStringLiteral("line 2, column 5: value 1") << 0 << QString() << 0
                                     << 0;
    QTest::newRow("value not a number")
        << QByteArray("a,1,2,x\n") << QStringLiteral("line 1, column 7: value 2") << 0 << QString() << 0 << 0;
    QTest::newRow("quote not closed")
        << QByteArray("\"a,1\n") << QStringLiteral("line 1, column 1: a quote") << 0 << QString() << 0 << 0;
    QTest::newRow("text after a quote")
        << QByteArray("\"a\"b,1\n") << QStringLiteral("line 1, column 4: text after") << 0 << QString() << 0
        << 0;
    // These bytes cannot be UTF-8, since 0x89 may not start a sequence. With no byte order mark
    // the parser then tries code page 932.
    QTest::newRow("code page 932, detected")
        << QByteArray("\x89\x77\x91\x4F,1,230\r\n") << QString() << 1 << QStringLiteral("駅前") << 1 << 230;
    QTest::newRow("neither UTF-8 nor code page 932")
        << QByteArray("a,1\nb,2,\x85\x40\n")
        << QStringLiteral("line 2, column 5: the text is neither UTF-8 nor code page 932") << 0 << QString()
        << 0 << 0;
    // A quoted name may hold a line break, so one record can cover two lines. The comma after the
    // 2 leaves an empty last value, which is accepted.
    QTest::newRow("name over two lines") << QByteArray("a,1\n\"b\r\nc \"\"d\"\"\",2,\n  x,3\n") << QString()
                                         << 3 << QStringLiteral("x") << 3 << 0;
    QTest::newRow("error after a name over two lines")
        << QByteArray("\"a\nb\",1\nc,2,y\n") << QStringLiteral("line 3, column 5: value 1") << 0 << QString()
        << 0 << 0;
    // After a name over two lines the column counts from the start of the second line: b, the
    // closing quote and the comma take 1 to 3, so x is at 4.
    QTest::newRow("ticket after a name over two lines")
        << QByteArray("\"a\nb\",x\n") << QStringLiteral("line 2, column 4: ticket number \"x\"") << 0
        << QString() << 0 << 0;
    QTest::newRow("value after a name over two lines")
        << QByteArray("\"a\r\nb\",1,y\n") << QStringLiteral("line 2, column 6: value 1 \"y\"") << 0
        << QString() << 0 << 0;
    // The emoji takes two UTF-16 units in a QString but must count as one column. Counting units
    // would give column 4 instead of 3.
    QTest::newRow("a character beyond the first plane is one column")
        << QByteArray("😀,x\n") << QStringLiteral("line 1, column 3: ticket") << 0 << QString() << 0 << 0;
    // The column points at the y itself, past the tab that is trimmed from the field.
    QTest::newRow("a tab is one column")
        << QByteArray("\tx,\ty\n") << QStringLiteral("line 1, column 5: ticket") << 0 << QString() << 0 << 0;
    QTest::newRow("a lone CR ends a line")
        << QByteArray("a,1\rb,x\r") << QStringLiteral("line 2, column 3: ticket") << 0 << QString() << 0 << 0;
    QTest::newRow("bad bytes after a lone CR")
        << QByteArray("a,1\rb,2,\x85\x40\r")
        << QStringLiteral("line 2, column 5: the text is neither UTF-8 nor code page 932") << 0 << QString()
        << 0 << 0;
    // The mark settles the encoding, so code page 932 is not tried and the message names UTF-8
    // alone. The mark takes no column either: A is 1, the comma 2 and the bad byte 3.
    QTest::newRow("bad bytes after a BOM")
        << QByteArray("\xEF\xBB\xBF\x41,\xFF\n")
        << QStringLiteral("line 1, column 3: the text is not valid UTF-8") << 0 << QString() << 0 << 0;
    // 0xE9 starts a three-byte sequence in UTF-8 and a two-byte character in code page 932, so the
    // end of the text cuts it off in both.
    QTest::newRow("a UTF-8 sequence cut off at the end")
        << QByteArray("a,1\nb,2,3\xE9")
        << QStringLiteral("line 2, column 6: the text is neither UTF-8 nor code") << 0 << QString() << 0 << 0;
    // The place reported is that of the opening quote, not the end of the text where the parser
    // finds out that it was never closed.
    QTest::newRow("quote not closed, later line")
        << QByteArray("a,1\n  \"b,2\nc,3\n") << QStringLiteral("line 2, column 3: a quote is not closed") << 0
        << QString() << 0 << 0;
}

void TestFareCsv::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(int, stops);
    QFETCH(QString, lastName);
    QFETCH(int, lastTicket);
    QFETCH(int, lastValue1);

    const FareCsvResult r = FareCsv::Parse(text);
    if (!error.isEmpty()) {
        QVERIFY2(r.error().message.startsWith(error), qPrintable(r.error().message));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    // The count is compared first because QCOMPARE leaves the function on failure, which keeps
    // back() below from being called on an empty list. Success rows therefore need at least one
    // stop.
    QCOMPARE(static_cast<int>(r.value().records.size()), stops);
    QCOMPARE(r.value().records.back().StopName, lastName);
    QCOMPARE(static_cast<int>(r.value().records.back().TicketNo), lastTicket);
    // Values is indexed by value number, so the first value in the text is at index 1, not 0.
    QCOMPARE(static_cast<int>(r.value().records.back().Values[1]), lastValue1);
}

void TestFareCsv::namePlaces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("places"); // "line:column" of each name
    QTest::newRow("plain") << QByteArray("a,1\nb,2\n") << QStringLiteral("1:1 2:1");
    QTest::newRow("BOM, comments, blanks, CR LF")
        << QByteArray("\xEF\xBB\xBF# c\r\n\r\n  a,1\r\n\t b,2") << QStringLiteral("3:3 4:3");
    QTest::newRow("names over lines")
        << QByteArray("\"😀\n😀\",1\n  \"x\ry\",2\nz,3\n") << QStringLiteral("1:1 3:3 5:1");
}

void TestFareCsv::namePlaces()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, places);
    const FareCsvResult r = FareCsv::Parse(text);
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    // The two lists run in parallel: names[i] is the place of the name in records[i].
    QCOMPARE(r.value().names.size(), r.value().records.size());
    QStringList got;
    for (const TextPlace& p : r.value().names)
        got << QStringLiteral("%1:%2").arg(p.line).arg(p.column);
    QCOMPARE(got.join(u' '), places);
}

// Checks that Parse undoes Format, comparing name, ticket number and the full set of values of
// each record.
void TestFareCsv::formatReadsBack()
{
    std::vector<FareRecord> recs(4);
    const QStringList names { QStringLiteral("市民総合体育館・武道館前"), QStringLiteral("A,B"),
        QStringLiteral(" \"q\" "), QStringLiteral("#1"), QStringLiteral("上り\n下り"),
        QStringLiteral("a\r\n\"b\""), QString(), QStringLiteral("x\r") };
    for (size_t i = 0; i < recs.size(); ++i) {
        recs[i].StopName = names.at(static_cast<qsizetype>(i));
        // Gives ticket numbers -3 to 0, so negative numbers and zero must survive as well.
        recs[i].TicketNo = static_cast<qint16>(-3 + static_cast<int>(i));
        // The lowest 16-bit value sits at the first value and, below, the highest at value 150,
        // the last one the text can hold.
        recs[i].Values[1] = -32768;
        // Record 2 ends in a 0, so values must read back as zeros at the end of a record whether
        // or not they are written out.
        recs[i].Values[150] = static_cast<qint16>(i == 2 ? 0 : 32767);
    }
    const FareCsvResult back = FareCsv::Parse(FareCsv::Format(recs));
    QVERIFY2(back.ok(), qPrintable(back.error().message));
    QCOMPARE(back.value().records.size(), recs.size());
    for (size_t i = 0; i < recs.size(); ++i) {
        QCOMPARE(back.value().records[i].StopName, recs[i].StopName);
        QCOMPARE(back.value().records[i].TicketNo, recs[i].TicketNo);
        QVERIFY(back.value().records[i].Values == recs[i].Values);
    }
    // A first name starting with U+FEFF is not taken for the file's byte order mark.
    for (const QString& name : { QStringLiteral("\uFEFF駅前"), QStringLiteral("\uFEFF\uFEFF駅前") }) {
        std::vector<FareRecord> one(1);
        one[0].StopName = name;
        const FareCsvResult read = FareCsv::Parse(FareCsv::Format(one));
        QVERIFY2(read.ok(), qPrintable(read.error().message));
        // U+FEFF in UTF-8 is the same three bytes as the byte order mark. The name with two of
        // them also catches a reader that drops just one.
        QCOMPARE(read.value().records.at(0).StopName, name);
    }
}

void TestFareCsv::encodingChosen_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("result"); // the name read, or the start of the error
    const QByteArray sjis("\x89\x77\x91\x4F,1\n"); // 駅前 in code page 932
    const QByteArray utf8("駅前,1\n");
    QTest::newRow("utf-8 forced on utf-8") << utf8 << int(FareCsv::Encoding::Utf8) << QStringLiteral("駅前");
    QTest::newRow("cp932 forced on cp932") << sjis << int(FareCsv::Encoding::Cp932) << QStringLiteral("駅前");
    QTest::newRow("utf-8 forced on cp932") << QByteArray("a,1\n") + sjis << int(FareCsv::Encoding::Utf8)
                                           << QStringLiteral("line 2, column 1: the text is not valid UTF-8");
    // Code page 932 takes the first two of the six UTF-8 bytes, E9 A7, as one valid character. The
    // next pair, 85 E5, has no character, hence column 2.
    QTest::newRow("cp932 forced on utf-8")
        << utf8 << int(FareCsv::Encoding::Cp932)
        << QStringLiteral("line 1, column 2: the text is not code page 932");
    // The first three bytes are a correctly encoded U+FFFD, the character decoders also put in
    // place of bad input. The error must point at the 0xFF in column 5, so searching the decoded
    // text for the first U+FFFD would give the wrong place, column 1.
    QTest::newRow("utf-8 forced, U+FFFD before the bad byte")
        << QByteArray("a,1\n\xEF\xBF\xBD,2,\xFF\n") << int(FareCsv::Encoding::Utf8)
        << QStringLiteral("line 2, column 5: the text is not valid UTF-8");
    QTest::newRow("utf-8 forced, cut off at the end")
        << QByteArray("a,1\nb,2,3\xE3\x81") << int(FareCsv::Encoding::Utf8)
        << QStringLiteral("line 2, column 6: the text is not valid UTF-8");
    // C0 AF is a two-byte spelling of the slash, which UTF-8 allows only as one byte.
    QTest::newRow("utf-8 forced, overlong form")
        << QByteArray("x\xC0\xAF,1\n") << int(FareCsv::Encoding::Utf8)
        << QStringLiteral("line 1, column 2: the text is not valid UTF-8");
    // ED A0 80 would decode to U+D800, half of a surrogate pair, which is not allowed in UTF-8.
    QTest::newRow("utf-8 forced, surrogate")
        << QByteArray("駅\xED\xA0\x80,1\n") << int(FareCsv::Encoding::Utf8)
        << QStringLiteral("line 1, column 2: the text is not valid UTF-8");
    // U+10FFFF is the highest code point there is, so this is the upper limit of what must be
    // accepted.
    QTest::newRow("utf-8 forced, last plane")
        << QByteArray("\xF4\x8F\xBF\xBF,1\n") << int(FareCsv::Encoding::Utf8)
        << QString::fromUcs4(U"\U0010FFFF");
    // Even with Auto the mark rules out code page 932, although the bytes after it are good text
    // in that encoding.
    QTest::newRow("bom keeps utf-8") << QByteArray("\xEF\xBB\xBF") + sjis << int(FareCsv::Encoding::Auto)
                                     << QStringLiteral("line 1, column 1: the text is not valid UTF-8");
}

// Each kind of refusal has its own code beside its message.
void TestFareCsv::errorCodes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<FareCsvError>("code");
    QTest::newRow("bad text") << QByteArray("a,1\nb,2,\x85\x40\n") << FareCsvError::BadText;
    QTest::newRow("bad UTF-8 after a BOM") << QByteArray("\xEF\xBB\xBF\x41,\xFF\n") << FareCsvError::BadText;
    QTest::newRow("quote not closed") << QByteArray("\"a,1\n") << FareCsvError::BadQuotes;
    // Shares its code with the unclosed quote; only the message tells the two apart.
    QTest::newRow("text after a quote") << QByteArray("\"a\"b,1\n") << FareCsvError::BadQuotes;
    QTest::newRow("no ticket number") << QByteArray("a\n") << FareCsvError::TooFewFields;
    QTest::newRow("151 values") << QByteArray("a,1") + QByteArray(",0").repeated(151) + "\n"
                                << FareCsvError::TooManyValues;
    QTest::newRow("ticket number") << QByteArray("a,x\n") << FareCsvError::BadTicketNumber;
    QTest::newRow("value") << QByteArray("a,1,y\n") << FareCsvError::BadValue;
}

void TestFareCsv::errorCodes()
{
    QFETCH(QByteArray, text);
    QFETCH(FareCsvError, code);
    const FareCsvResult r = FareCsv::Parse(text);
    QVERIFY(!r.ok());
    QCOMPARE(FareCsvError(r.error().code), code);
    QVERIFY2(r.error().message.startsWith(QStringLiteral("line ")), qPrintable(r.error().message));
}

void TestFareCsv::encodingChosen()
{
    QFETCH(QByteArray, text);
    QFETCH(int, encoding);
    QFETCH(QString, result);
    // The encoding travels through the table as an int and is turned back into the enum here.
    const FareCsvResult r = FareCsv::Parse(text, static_cast<FareCsv::Encoding>(encoding));
    // The expected text serves both outcomes. If a row meant to fail parses after all, its first
    // name is compared with a text starting "line" and the test still fails.
    if (r.ok())
        QVERIFY2(r.value().records.front().StopName.startsWith(result),
            qPrintable(r.value().records.front().StopName));
    else
        QVERIFY2(r.error().message.startsWith(result), qPrintable(r.error().message));
}

void TestFareCsv::writerProblems_data()
{
    QTest::addColumn<int>("stops");
    QTest::addColumn<int>("oddAt"); // the stop given the odd name
    QTest::addColumn<QString>("oddName");
    QTest::addColumn<QString>("problem"); // start of the text; empty: none
    QTest::addColumn<int>("stop"); // the stop it is about; -1: the whole table

    // These three characters are in code page 932 but not in the basic Shift JIS set, so a
    // stricter encoder would refuse them.
    QTest::newRow("two stops") << 2 << 1 << QStringLiteral("～①髙") << QString() << -1;
    // A table may have 2 to 301 stops; the rows below try 0, 1 and 302. The empty name is also
    // accepted.
    QTest::newRow("301 stops") << 301 << 300 << QString() << QString() << -1;
    QTest::newRow("no stops") << 0 << 0 << QString() << QStringLiteral("there are no stops") << -1;
    QTest::newRow("one stop") << 1 << 0 << QString() << QStringLiteral("there is only one stop") << -1;
    // The last name cannot be encoded either, but the stop count is reported first, with -1
    // because it concerns the whole table.
    QTest::newRow("302 stops") << 302 << 301 << QStringLiteral("Café")
                               << QStringLiteral("there are 302 stops") << -1;
    // Two characters here cannot be encoded, and the first is the one reported. The message counts
    // stops from 1 while the stop member is an index from 0, hence 3 in the text and 2 in the
    // column.
    QTest::newRow("not in code page 932")
        << 3 << 2 << QStringLiteral("Café😀") << QStringLiteral("stop 3 \"Café😀\": character 4, U+00E9,") << 2;
    // The message must give the full code point, not one of the two surrogates that hold it in the
    // QString.
    QTest::newRow("beyond the first plane")
        << 3 << 2 << QStringLiteral("駅😀") << QStringLiteral("stop 3 \"駅😀\": character 2, U+1F600,") << 2;
    QTest::newRow("invisible mark") << 2 << 1 << QStringLiteral("駅\uFEFF前")
                                    << QStringLiteral("stop 2 \"駅\uFEFF前\": character 2, U+FEFF,") << 1;
    QTest::newRow("between good stops")
        << 4 << 1 << QStringLiteral("é") << QStringLiteral("stop 2 \"é\": character 1, U+00E9,") << 1;
    // Each character takes two bytes in code page 932, so 40000 of them make 80000. The message
    // leaves out the name itself.
    QTest::newRow("name too long") << 2 << 1 << QString(40000, u'駅')
                                   << QStringLiteral("stop 2: the name is 80000 bytes") << 1;
    QTest::newRow("first stop's name too long")
        << 3 << 0 << QString(40000, u'駅') << QStringLiteral("stop 1: the name is 80000 bytes") << 0;
}

void TestFareCsv::writerProblems()
{
    QFETCH(int, stops);
    QFETCH(int, oddAt);
    QFETCH(QString, oddName);
    QFETCH(QString, problem);
    QFETCH(int, stop);

    // Stops other than the odd one keep their default, empty name, so a reported name problem can
    // only come from the stop at oddAt.
    std::vector<FareRecord> recs(static_cast<size_t>(stops));
    if (!oddName.isEmpty())
        recs.at(static_cast<size_t>(oddAt)).StopName = oddName;
    const FareFileWriter::FareProblem got = FareFileWriter::Problem(recs);
    if (problem.isEmpty()) {
        QVERIFY2(got.None(), qPrintable(got.message));
        // What the writer makes, the reader gives back.
        const FareReadResult r
            = DataIo::ParseFareBytes(FareFileWriter::FileBytes(recs), 1, QStringLiteral("x"));
        QVERIFY(r.ok());
        QCOMPARE(r.value().at(static_cast<size_t>(oddAt)).StopName, oddName);
    } else {
        QVERIFY2(got.message.startsWith(problem), qPrintable(got.message));
        QCOMPARE(got.stop, qsizetype(stop));
    }
}

void TestFareCsv::writeFailureIsReported()
{
    QTemporaryDir dir;
    QString error;
    // The folder "none" does not exist, so the write must fail and the error must name the file.
    // The explicit length 2 is needed because the data is zero bytes, which would otherwise end
    // the string at once.
    QVERIFY(!FareFileWriter::Write(
        dir.filePath(QStringLiteral("none/1.hy3")), QByteArray("\x00\x00", 2), &error));
    QVERIFY(error.contains(QStringLiteral("1.hy3")));

    const QString path = dir.filePath(QStringLiteral("1.hy3"));
    QVERIFY(FareFileWriter::Write(path, QByteArray("ab"), &error));
    // Writing to an existing path must replace the content: "cde" alone is expected, not "abcde".
    QVERIFY(FareFileWriter::Write(path, QByteArray("cde"), &error));
    QCOMPARE(ReadAll(path), QByteArray("cde"));
}

void TestFareCsv::sampleRoutes_data()
{
    QTest::addColumn<int>("route");
    QTest::newRow("route 1") << 1;
    QTest::newRow("route 2") << 2;
}

void TestFareCsv::sampleRoutes()
{
    QFETCH(int, route);
    // N47_SAMPLE has to be defined as a string literal by the build, since QStringLiteral accepts
    // nothing else.
    const QString dir = QStringLiteral(N47_SAMPLE);
    const FareCsvResult csv = FareCsv::Parse(ReadAll(QStringLiteral("%1/%2.csv").arg(dir).arg(route)));
    QVERIFY2(csv.ok(), qPrintable(csv.error().message));
    QVERIFY(FareFileWriter::Problem(csv.value().records).None());
    // The committed file is what its text source builds.
    QCOMPARE(ReadAll(QStringLiteral("%1/%2.hy3").arg(dir).arg(route)),
        FareFileWriter::FileBytes(csv.value().records));

    const FareReadResult r = DataIo::ReadFareFile(dir, route, 1);
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    QSet<int> nameLengths;
    QSet<int> column130;
    for (const FareRecord& rec : r.value()) {
        nameLengths << static_cast<int>(rec.StopName.size());
        column130 << rec.Values[130];
        // U+FFFD in a name would mean that some of its bytes could not be decoded.
        QVERIFY(!rec.StopName.contains(QChar::ReplacementCharacter));
    }
    if (route == 1) {
        QVERIFY(r.value().size() >= 30);
        // Both limits must occur in the sample, a name of 1 and one of 12 characters; the loop
        // below then rules out lengths outside them.
        QVERIFY(nameLengths.contains(1) && nameLengths.contains(12));
        for (int len : nameLengths)
            QVERIFY(len >= 1 && len <= 12);
        // Fares fall for tickets taken later, and the base fare is 170.
        const FareRecord& last = r.value().back();
        // Values counts from 1, so the stop count is itself the index of the last ticket's fare:
        // with 30 stops, Values[30].
        QCOMPARE(last.Values[static_cast<size_t>(r.value().size())], qint16(170));
        QVERIFY(last.Values[1] > last.Values[10]);
    } else {
        // Route 2 has to show 1, 2 and 3 in value 130 somewhere among its stops; other values
        // there are allowed.
        QVERIFY(column130.contains(1) && column130.contains(2) && column130.contains(3));
    }
}

// Supplies main() with a core application only, so the tests run without a display. The .moc file
// below is needed because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestFareCsv)
#include "TestFareCsv.moc"
