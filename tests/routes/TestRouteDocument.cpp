// The route being edited: the checks of what the files hold, the edits and
// their undoing, and the files it writes.
#include "fare/FareCsv.h"
#include "fare/FareFileWriter.h"
#include "platform/Cp932.h"
#include "routes/core/NamesFile.h"
#include "routes/core/RouteDocument.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

namespace F = RouteField;

// Returns the text "<missing>" for a file that cannot be opened, so an absent file and an empty
// one give different results in a comparison.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. A failed QVERIFY returns from this helper only, so the calling
// test records the failure and runs on. The QFile closes at the end of the scope, so the bytes are
// on disk when a caller goes on to load them.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A route typed in as tab-separated rows from the ticket number on.
void Fill(RouteDocument& doc, const QString& rows, int field = F::TicketNo)
{
    // The paste starts at stop 0. On an empty document the plan adds the stops it needs; on a
    // filled one it writes over the stops that are there. That is why a second Fill from field 1
    // puts fares on the stops made by the first.
    const EditPlan plan = doc.PlanPaste(0, field, rows);
    QVERIFY2(plan.Ok(), qPrintable(plan.error));
    // Planning only works out the edit. Run with true carries it out, and the same plan run with
    // false takes it back.
    doc.Run(plan, true);
}

// Stop names in order, joined by "|".
QString Names(const RouteDocument& doc)
{
    QStringList out;
    for (int s = 0; s < doc.StopCount(); ++s)
        out << doc.Text(s, F::Name);
    return out.join(QLatin1Char('|'));
}

// Fares 1 ... `columns` of every stop: rows joined by "/", values by ",".
QString Fares(const RouteDocument& doc, int columns)
{
    QStringList rows;
    for (int s = 0; s < doc.StopCount(); ++s) {
        QStringList v;
        // Field numbers from 1 up are the columns of the fare table themselves, so no constant
        // from RouteField is needed to name a fare.
        for (int c = 1; c <= columns; ++c)
            v << doc.Text(s, c);
        rows << v.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('/'));
}

// Everything the files would hold, to compare states.
QByteArray State(const RouteDocument& doc)
{
    // Holds the fare file and the announcement table only. Translated names have bytes of their
    // own in NamesBytes, so a test of those must compare them separately.
    return doc.FareBytes() + "||" + doc.TapeBytes();
}

// The columns follow the paste order of a route without languages: ticket number, name,
// announcement, step flag, sound flag. 中央 has no announcement and only 終点 has the sound flag 2, so
// a stop that loses its own data in an edit can be told apart. The line end after the last row
// adds no sixth stop.
const QString kFiveStops = QStringLiteral("1\t駅前\t次は駅前です\t0\t0\n"
                                          "2\t本町\t次は本町です\t1\t1\n"
                                          "3\t市役所\t次は市役所です\t1\t0\n"
                                          "4\t中央\t\t0\t0\n"
                                          "5\t終点\t次は終点です\t1\t2\n");

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot named before the suffix. The tests build their own documents, so none depends on what
// another left behind.
class TestRouteDocument : public QObject {
    Q_OBJECT

private slots:
    void Check_data();
    void Check();
    void StructureEditsCarryTheWholeStop();
    void Fills_data();
    void Fills();
    void Paste_data();
    void Paste();
    void PlansUndoExactly();
    void SavesWhatTheFareToolBuilds();
    void SampleRoutesSaveUnchanged_data();
    void SampleRoutesSaveUnchanged();
    void SaveIsBothOrNeither();
    void LoadRefusals();
    void BoardTableIsTheStops();
    void NamesAndTimesSaveAndOpen();
    void TimesThatCannotBeSaved_data();
    void TimesThatCannotBeSaved();
    void LanguagesAddAndGo();
    void NamesAndTimesSaveWithTheRestOrNot();
};

void TestRouteDocument::Check_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // a part of it; empty when the value is taken

    const QString fareRange = QStringLiteral("運賃は 0 から 32767 までの整数です");
    QTest::newRow("fare 0") << 1 << QStringLiteral("0") << QString();
    QTest::newRow("fare at the top") << 126 << QStringLiteral("32767") << QString();
    // Blanks around the number and a leading plus are accepted, so a value copied from elsewhere
    // need not be tidied first.
    QTest::newRow("fare with blanks and sign") << 5 << QStringLiteral(" +170 ") << QString();
    QTest::newRow("fare past the top") << 1 << QStringLiteral("32768") << fareRange;
    QTest::newRow("fare -1") << 1 << QStringLiteral("-1") << fareRange;
    QTest::newRow("fare with a fraction") << 1 << QStringLiteral("1.5") << fareRange;
    QTest::newRow("fare empty") << 1 << QString() << fareRange;
    // The number does not fit in 32 bits either. It must be refused with the usual range message
    // and not wrap round to something that looks like a fare.
    QTest::newRow("fare huge") << 1 << QStringLiteral("99999999999") << fareRange;
    // Columns 127 and 130 take the full signed 16-bit range, where fare column 1 refuses -1. The
    // column number alone decides which rule and which message apply.
    QTest::newRow("data column signed") << 130 << QStringLiteral("-32768") << QString();
    QTest::newRow("data column too big")
        << 127 << QStringLiteral("32768")
        << QStringLiteral("127 列のデータは -32768 から 32767 までの整数です");
    QTest::newRow("ticket negative") << F::TicketNo << QStringLiteral("-5") << QString();
    QTest::newRow("ticket too big") << F::TicketNo << QStringLiteral("40000")
                                    << QStringLiteral("整理券番号は -32768 から 32767");
    QTest::newRow("flag") << F::StepFlag << QStringLiteral("1") << QString();
    QTest::newRow("flag not a number") << F::SoundFlag << QStringLiteral("x") << QStringLiteral("フラグは");
    // The circled digit is in code page 932 though not in the basic JIS set, so the check has to
    // follow the code page and not the narrower standard.
    QTest::newRow("name") << F::Name << QStringLiteral("駅前①") << QString();
    QTest::newRow("name empty") << F::Name << QString() << QString();
    // A stop name may hold a line break, while an announcement and a translated name may not.
    // Those two go into CSV files; the name goes into the fare file.
    QTest::newRow("name with a line break") << F::Name << QStringLiteral("上り\n下り") << QString();
    QTest::newRow("name outside code page 932")
        << F::Name << QStringLiteral("Café") << QStringLiteral("4 文字目「é」(U+00E9) はシフトJIS");
    // The emoji takes two UTF-16 units. The message must still name one character, the second,
    // with its whole code point U+1F600 and not half of a surrogate pair.
    QTest::newRow("name beyond the first plane")
        << F::Name << QStringLiteral("駅😀") << QStringLiteral("2 文字目「😀」(U+1F600)");
    // The limit counts encoded bytes and not characters. This kanji takes two bytes in code page
    // 932, so 32768 of them make 65536, one more than allowed, while 32767 would make 65534 and
    // fit.
    QTest::newRow("name too long") << F::Name << QString(32768, QChar(0x99C5))
                                   << QStringLiteral(
                                          "停留所名は 65535 バイトまでです (65536 バイトあります)");
    QTest::newRow("announcement") << F::Announcement << QStringLiteral("次は、駅前です。") << QString();
    // The table puts each announcement between quotes on a line of its own, so a quote or a line
    // break inside the text is refused.
    QTest::newRow("announcement with a quote")
        << F::Announcement << QStringLiteral("次は\"駅前\"") << QStringLiteral("「\"」は使えません");
    QTest::newRow("announcement with a line break")
        << F::Announcement << QStringLiteral("次は\r\n駅前") << QStringLiteral("改行は使えません");
    QTest::newRow("announcement outside code page 932")
        << F::Announcement << QStringLiteral("Ünter") << QStringLiteral("放送文の 1 文字目");
    const QString notTime = QStringLiteral("は HH:MM:SS ではありません");
    QTest::newRow("time") << F::Arrival << QStringLiteral("06:30:00") << QString();
    // Hours run on past 23 for a service that goes over midnight: 25:10:00 is ten past one the
    // next day. The top is 99:59:59, so that later times still compare as greater.
    QTest::newRow("time past midnight") << F::Departure << QStringLiteral("25:10:00") << QString();
    QTest::newRow("time one-digit hour") << F::Arrival << QStringLiteral(" 6:30:00 ") << QString();
    QTest::newRow("time at the top") << F::Arrival << QStringLiteral("99:59:59") << QString();
    // An empty time is a valid value and means that the stop has none. Whether the route as a
    // whole can be saved that way is for CheckSave to decide.
    QTest::newRow("time empty: none") << F::Arrival << QString() << QString();
    QTest::newRow("time 60 minutes") << F::Arrival << QStringLiteral("06:60:00") << notTime;
    QTest::newRow("time 100 hours") << F::Departure << QStringLiteral("100:00:00") << notTime;
    QTest::newRow("time without seconds") << F::Arrival << QStringLiteral("06:30") << notTime;
    QTest::newRow("time negative") << F::Arrival << QStringLiteral("-1:00:00") << notTime;
    // Translated names are not held to code page 932, so Hangul passes here although it would be
    // refused as a Japanese name. No language has been added anywhere: the check goes by the field
    // number alone.
    QTest::newRow("translated name in Hangul")
        << F::LanguageName(0) << QStringLiteral("도야마역") << QString();
    QTest::newRow("translated name with a comma and quote")
        << F::LanguageName(3) << QStringLiteral("Toyama \"Sta.\", north") << QString();
    QTest::newRow("translated name with a line break")
        << F::LanguageName(1) << QStringLiteral("Toyama\nSta.") << QStringLiteral("改行は使えません");
}

void TestRouteDocument::Check()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    // The check is static and answers with the reason for refusing, or with an empty string when
    // the value is taken.
    const QString why = RouteDocument::Check(field, text);
    // The two cases need separate tests, because every string contains the empty string: a refusal
    // would pass as accepted if contains were used for both.
    if (reason.isEmpty())
        QVERIFY2(why.isEmpty(), qPrintable(why));
    else
        QVERIFY2(why.contains(reason), qPrintable(why));
}

void TestRouteDocument::StructureEditsCarryTheWholeStop()
{
    RouteDocument doc;
    Fill(doc, kFiveStops);
    // The tens digit tells the stop and the units digit the column counted from 0, so 32 belongs
    // to the third stop and its third fare. A fare that ends up in the wrong place shows at once.
    // Cells beyond a short row stay 0.
    Fill(doc, QStringLiteral("10\n20\t21\n30\t31\t32\n40\t41\t42\t43\n50\t51\t52\t53\t54\n"), 1);
    doc.Set(4, 130, QStringLiteral("3"));

    doc.MoveStop(4, 1); // 終点 with its fares, column 130 and announcement
    QCOMPARE(Names(doc), QStringLiteral("駅前|終点|本町|市役所|中央"));
    // A moved stop keeps its fares in the same columns: 終点 still has 50,51,52 in columns 1 to 3
    // after going from the fifth place to the second. The move does not shift fares to suit the
    // new position.
    QCOMPARE(Fares(doc, 3), QStringLiteral("10,0,0/50,51,52/20,21,0/30,31,32/40,41,42"));
    QCOMPARE(doc.Text(1, 130), QStringLiteral("3"));
    QCOMPARE(doc.Text(1, F::Announcement), QStringLiteral("次は終点です"));
    QCOMPARE(doc.Text(1, F::SoundFlag), QStringLiteral("2"));
    // The second argument is the place the stop has after the move, so the same two numbers the
    // other way round undo it.
    doc.MoveStop(1, 4);
    QCOMPARE(Names(doc), QStringLiteral("駅前|本町|市役所|中央|終点"));

    // Takes out the stops at indexes 1 and 2 and hands them back whole. Putting them in again at
    // the same index restores names, fares and announcements, which makes the returned list enough
    // for an undo.
    const std::vector<RouteStop> removed = doc.RemoveStops(1, 2);
    QCOMPARE(Names(doc), QStringLiteral("駅前|中央|終点"));
    QCOMPARE(Fares(doc, 2), QStringLiteral("10,0/40,41/50,51"));
    doc.InsertStops(1, removed);
    QCOMPARE(Names(doc), QStringLiteral("駅前|本町|市役所|中央|終点"));
    QCOMPARE(doc.Text(2, F::Announcement), QStringLiteral("次は市役所です"));

    // A new stop made for index 0 gets ticket number 1 and zero fares. Inserting it moves the
    // others down by one, so 駅前 is now at index 1.
    doc.InsertStops(0, { RouteDocument::NewStop(0) });
    QCOMPARE(doc.Text(0, F::TicketNo), QStringLiteral("1"));
    QCOMPARE(doc.Text(0, 1), QStringLiteral("0"));
    QCOMPARE(doc.Text(1, F::Name), QStringLiteral("駅前"));

    // At most 301 stops.
    QVERIFY(doc.CheckAdd(RouteDocument::kMaxStops - doc.StopCount()).isEmpty());
    // The argument is how many stops are to be added. The route has 6 here, so 295 more make
    // exactly 301 and pass, while 296 would make 302. The message gives the total that would
    // result.
    QCOMPARE(doc.CheckAdd(RouteDocument::kMaxStops - doc.StopCount() + 1),
        QStringLiteral("停留所は 301 までです (302 になります)"));
}

void TestRouteDocument::Fills_data()
{
    QTest::addColumn<QString>("how"); // "column C FIRST LAST" or "band NEAR FAR"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fares"); // the first four fares of each stop afterwards, or the error

    // A band is measured in stops between row and column: at stop index s, fare column c is s - (c
    // - 1) away. Distance 0 gives column s + 1. The fifth stop is filled in column 5, which lies
    // outside the four columns compared.
    QTest::newRow("diagonal") << QStringLiteral("band 0 0") << QStringLiteral("170")
                              << QStringLiteral("170,0,0,0/0,170,0,0/0,0,170,0/0,0,0,170/0,0,0,0");
    // At distances 1 to 2 the third stop, index 2, gets columns 1 and 2, and the fourth gets
    // columns 2 and 3. The first stop has no column that far back and stays at 0.
    QTest::newRow("band one to two stops")
        << QStringLiteral("band 1 2") << QStringLiteral("200")
        << QStringLiteral("0,0,0,0/200,0,0,0/200,200,0,0/0,200,200,0/0,0,200,200");
    // Five stops have distances of at most 4, so nothing matches. That is a valid plan which
    // changes nothing, not an error.
    QTest::newRow("band past the route") << QStringLiteral("band 7 9") << QStringLiteral("5")
                                         << QStringLiteral("0,0,0,0/0,0,0,0/0,0,0,0/0,0,0,0/0,0,0,0");
    QTest::newRow("band turned round") << QStringLiteral("band 2 1") << QStringLiteral("5")
                                       << QStringLiteral("帯は 0 以上で、近い方から遠い方へ指定します");
    QTest::newRow("band of a bad fare")
        << QStringLiteral("band 0 1") << QStringLiteral("-1") << QStringLiteral("運賃は 0 から 32767");
    // The stop indexes count from 0 and both ends are included: 1 to 3 fills the second, third and
    // fourth stops.
    QTest::newRow("column part") << QStringLiteral("column 2 1 3") << QStringLiteral("230")
                                 << QStringLiteral("0,0,0,0/0,230,0,0/0,230,0,0/0,230,0,0/0,0,0,0");
    QTest::newRow("column outside") << QStringLiteral("column 151 0 4") << QStringLiteral("1")
                                    << QStringLiteral("列は 1 から 150 までです");
    // A first stop after the last one leaves nothing to fill and is refused, unlike a band that
    // merely lies past the route.
    QTest::newRow("column no stops") << QStringLiteral("column 2 3 2") << QStringLiteral("1")
                                     << QStringLiteral("塗る停留所がありません");
}

void TestRouteDocument::Fills()
{
    QFETCH(QString, how);
    QFETCH(QString, value);
    QFETCH(QString, fares);
    RouteDocument doc;
    Fill(doc, kFiveStops);
    const QByteArray before = State(doc);
    const QStringList w = how.split(QLatin1Char(' '));
    const EditPlan plan = w[0] == u"band"
        ? doc.PlanFillBand(w[1].toInt(), w[2].toInt(), value)
        : doc.PlanFillColumn(w[1].toInt(), w[2].toInt(), w[3].toInt(), value);
    // A refused plan must carry no cells besides its message, so that there is nothing in it to
    // apply by mistake.
    if (!plan.Ok()) {
        QVERIFY2(plan.error.contains(fares), qPrintable(plan.error));
        QVERIFY(plan.cells.empty());
        return;
    }
    doc.Run(plan, true);
    QCOMPARE(Fares(doc, 4), fares);
    doc.Run(plan, false);
    QCOMPARE(State(doc), before);
}

void TestRouteDocument::Paste_data()
{
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result"); // the first three fares of each stop, or the error

    // CR LF separates rows just as LF does, and the one after the last row adds no empty row.
    QTest::newRow("block with CR LF rows") << 1 << 1 << QStringLiteral("200\t210\r\n220\t230\r\n")
                                           << QStringLiteral("0,0,0/200,210,0/220,230,0/0,0,0/0,0,0");
    // The middle cell is empty and means "leave as it is", so column 2 is not checked as a fare.
    // Typed into the cell by itself, an empty text would be refused.
    QTest::newRow("empty cells keep the value")
        << 0 << 1 << QStringLiteral("7\t\t9\n") << QStringLiteral("7,0,9/0,0,0/0,0,0/0,0,0/0,0,0");
    // The first of the three rows lands on the fifth stop and the other two need new stops, which
    // makes seven.
    QTest::newRow("past the last stop adds stops")
        << 4 << 2 << QStringLiteral("1\n2\n3") << QStringLiteral("0,0,0/0,0,0/0,0,0/0,0,0/0,1,0/0,2,0/0,3,0");
    // Row and column in the message count from 1 within the pasted text and not within the route.
    // The three good values are not written either.
    QTest::newRow("a bad value refuses it all")
        << 0 << 1 << QStringLiteral("1\t2\n3\tx\n") << QStringLiteral("2 行目 2 列目: 運賃は 0 から 32767");
    // The table ends at column 150, so from column 149 there is room for two values and the third
    // has nowhere to go.
    QTest::newRow("too wide for the columns")
        << 0 << 149 << QStringLiteral("1\t2\t3")
        << QStringLiteral("1 行目は 3 列ありますが、ここから右には 2 列しかありません");
    // From the step flag on there are four stop fields: step flag, sound flag, arrival and
    // departure. A fifth value is refused and does not run over into the fares.
    QTest::newRow("stop fields stay stop fields")
        << 0 << F::StepFlag << QStringLiteral("1\t2\t06:00:00\t06:00:30\t3")
        << QStringLiteral("1 行目は 5 列ありますが、ここから右には 4 列しかありません");
    // The limit applies to the resulting route: 302 rows from the first stop use the five present
    // and would add 297.
    QTest::newRow("past 301 stops") << 0 << 1 << QStringLiteral("1\n").repeated(302)
                                    << QStringLiteral("停留所は 301 までです (302 になります)");
    QTest::newRow("nothing") << 0 << 1 << QString() << QStringLiteral("貼り付けるものがありません");
}

void TestRouteDocument::Paste()
{
    QFETCH(int, stop);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, result);
    RouteDocument doc;
    Fill(doc, kFiveStops);
    const QByteArray before = State(doc);
    const EditPlan plan = doc.PlanPaste(stop, field, text);
    if (!plan.Ok()) {
        QVERIFY2(plan.error.contains(result), qPrintable(plan.error));
        // Making a plan must not touch the document, whether or not the plan can be carried out.
        QCOMPARE(State(doc), before);
        return;
    }
    doc.Run(plan, true);
    QCOMPARE(Fares(doc, 3), result);
    doc.Run(plan, false);
    // Taking the paste back also removes the stops it added, so the count returns to five in the
    // case that grew to seven.
    QCOMPARE(doc.StopCount(), 5);
    QCOMPARE(State(doc), before);
}

void TestRouteDocument::PlansUndoExactly()
{
    // A plan that adds stops and writes names, announcements and fares,
    // and a fill over it: taken back in turn, each leaves the bytes it found.
    RouteDocument doc;
    // Five stops arriving together are announced by one signal, so a view following the document
    // handles one insertion and not five.
    QSignalSpy inserted(&doc, &RouteDocument::StopsInserted);
    const EditPlan first = doc.PlanPaste(0, F::TicketNo, kFiveStops);
    QVERIFY(first.Ok());
    QCOMPARE(first.addedStops, 5);
    doc.Run(first, true);
    QCOMPARE(inserted.count(), 1);
    const QByteArray five = State(doc);
    const EditPlan band = doc.PlanFillBand(0, 4, QStringLiteral("300"));
    doc.Run(band, true);
    // Distances 0 to 4 over five stops cover the whole triangle: 1 + 2 + 3 + 4 + 5 = 15 cells.
    QCOMPARE(band.cells.size(), size_t(15));
    // Plans are taken back in the reverse order of running. The band's old values belong to stops
    // that the first plan added, so those stops must still be there at this point.
    doc.Run(band, false);
    QCOMPARE(State(doc), five);
    doc.Run(first, false);
    QCOMPARE(doc.StopCount(), 0);
    // With its stops the first plan also takes away their announcements, so no table is left to be
    // saved.
    QVERIFY(!doc.HasTape());
}

void TestRouteDocument::SavesWhatTheFareToolBuilds()
{
    // The same table as the fare tool's text and as typed into the editor.
    const QByteArray csv = QStringLiteral("駅前,1,170\n"
                                          "\"本町, 北\",2,170,170\n"
                                          "市役所前,3,200,170,170\n"
                                          "中央,4,230,200,170,170\n"
                                          "終点,5,250,230,200,170,170\n")
                               .toUtf8();
    const FareCsvResult parsed = FareCsv::Parse(csv);
    QVERIFY(parsed.ok());
    RouteDocument doc;
    // Tabs separate the cells here, so the comma in the second name needs no quotes as it does in
    // the CSV text above.
    Fill(doc, QStringLiteral("1\t駅前\n2\t本町, 北\n3\t市役所前\n4\t中央\n5\t終点\n"));
    Fill(doc, QStringLiteral("170\n170\t170\n200\t170\t170\n230\t200\t170\t170\n250\t230\t200\t170\t170\n"),
        1);
    // Both ways must give the same file byte for byte, including the unused columns, which neither
    // text mentions.
    QCOMPARE(doc.FareBytes(), FareFileWriter::FileBytes(parsed.value().records));

    QTemporaryDir dir;
    const QString fare = dir.filePath(QStringLiteral("5.hy3"));
    const QString tape = dir.filePath(QStringLiteral("5tp.csv"));
    QVERIFY(!doc.HasTape());
    QVERIFY(doc.Save(fare, tape));
    QCOMPARE(ReadAll(fare), FareFileWriter::FileBytes(parsed.value().records));
    QVERIFY2(!QFile::exists(tape), "a route without announcements writes no table");

    // With announcements the table goes with it, an entry per stop up to the
    // last one that has one.
    doc.Set(1, F::Announcement, QStringLiteral("次は、本町です。%2"));
    doc.Set(1, F::StepFlag, QStringLiteral("1"));
    QVERIFY(doc.Save(fare, tape));
    // Entries belong to stops by position. The first stop has no announcement but still needs an
    // empty entry, or the text of the second would move up to it. The three stops after the last
    // announcement get none, which leaves two entries.
    QCOMPARE(ReadAll(tape), Cp932::Encode(QStringLiteral("\"\",0,0\r\n\"次は、本町です。%2\",1,0\r\n")));
    const TapeTable back = TapeFile::Load(tape);
    QVERIFY(back.Ok());
    QCOMPARE(back.entries.size(), size_t(2));
    QCOMPARE(back.entries[1].SpeechText, QStringLiteral("次は、本町です。%2"));

    // One stop cannot be saved.
    RouteDocument one;
    Fill(one, QStringLiteral("1\t駅前\n"));
    // CheckSave gives the reason and Save refuses on the same condition. The file from the save
    // before must still be there unchanged afterwards.
    QCOMPARE(one.CheckSave(), QStringLiteral("停留所が 2 つ以上ないと保存できません"));
    QVERIFY(!one.Save(fare, tape));
    QCOMPARE(ReadAll(fare), FareFileWriter::FileBytes(parsed.value().records));
}

void TestRouteDocument::SampleRoutesSaveUnchanged_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("route 1, a table one entry longer than the route") << QStringLiteral("1");
    QTest::newRow("route 2, column 130") << QStringLiteral("2");
}

void TestRouteDocument::SampleRoutesSaveUnchanged()
{
    QFETCH(QString, route);
    // The macro is a string literal from the build, joined to the slash by the compiler. The
    // samples are only read; the saved copies go to a temporary folder.
    const QString sample = QStringLiteral(N47_SAMPLE "/");
    RouteDocument doc;
    const IoStatus loaded
        = doc.Load(sample + route + QStringLiteral(".hy3"), sample + route + QStringLiteral("tp.csv"));
    QVERIFY2(loaded, qPrintable(loaded.error().message));
    QTemporaryDir dir;
    const QString fare = dir.filePath(route + QStringLiteral(".hy3"));
    const QString tape = dir.filePath(route + QStringLiteral("tp.csv"));
    QVERIFY(doc.Save(fare, tape));
    QCOMPARE(ReadAll(fare), ReadAll(sample + route + QStringLiteral(".hy3")));
    // The table of route 1 has an entry beyond its last stop. Loading has to keep it, or the saved
    // table would be shorter than the sample.
    QCOMPARE(ReadAll(tape), ReadAll(sample + route + QStringLiteral("tp.csv")));
}

void TestRouteDocument::SaveIsBothOrNeither()
{
    QTemporaryDir dir;
    const QString fare = dir.filePath(QStringLiteral("7.hy3"));
    const QString tape = dir.filePath(QStringLiteral("7tp.csv"));
    // Known old contents show whether the fare file was touched, since the document would save
    // something quite different.
    WriteAll(fare, "old fare");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("7tp.csv"))); // cannot be replaced by a file
    RouteDocument doc;
    Fill(doc, kFiveStops);
    const IoStatus saved = doc.Save(fare, tape);
    QVERIFY(!saved);
    QVERIFY2(saved.error().message.contains(QStringLiteral("7tp.csv")), qPrintable(saved.error().message));
    QCOMPARE(ReadAll(fare), QByteArray("old fare"));
    // Only plain files are listed, so the blocking folder does not appear. A temporary file left
    // over from the failed save would.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("7.hy3") });
}

void TestRouteDocument::LoadRefusals()
{
    QTemporaryDir dir;
    RouteDocument doc;
    Fill(doc, kFiveStops);
    const QByteArray before = State(doc);

    IoStatus r = doc.Load(dir.filePath(QStringLiteral("9.hy3")), dir.filePath(QStringLiteral("9tp.csv")));
    QVERIFY(!r);
    // The message, then the file and folder looked in on a line of its own.
    QCOMPARE(r.error().message.section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("指定した系統のデータがありません..."));
    QVERIFY(r.error().message.section(QLatin1Char('\n'), 1).contains(QStringLiteral("9.hy3")));

    // A table that cannot be read whole is not opened: saving would lose the rest.
    const QString fare = dir.filePath(QStringLiteral("3.hy3"));
    const QString tape = dir.filePath(QStringLiteral("3tp.csv"));
    // The fare file is a good one, so the refusal that follows can only come from the table.
    WriteAll(fare, doc.FareBytes());
    // The second line holds 99999, which the reader does not take. It stops after the first line,
    // and the message says how far it got.
    WriteAll(tape, "\"a\",1,0\r\n\"b\",99999,0\r\n");
    r = doc.Load(fare, tape);
    QVERIFY(!r);
    QVERIFY2(r.error().message.contains(QStringLiteral("1 行目までしか読めません")),
        qPrintable(r.error().message));
    // Both refused loads must leave the route that was open as it was, announcements included.
    QCOMPARE(State(doc), before);

    // A name held in bytes that are not code page 932 text opens (shown
    // with U+FFFD), but is not saved as something else.
    {
        FareRecord a, b;
        a.StopName = QStringLiteral("駅前");
        // In code page 932 the byte 81 opens a two-byte character and 20 cannot complete it.
        // RecordBytes takes the name as bytes apart from the record, which lets the test write a
        // name that no text would encode to.
        const QByteArray bad = FareFileWriter::RecordBytes(QByteArray("\x81\x20"), b);
        // The length 2 has to be given, because a QByteArray made from the literal alone would end
        // before its zero byte.
        WriteAll(dir.filePath(QStringLiteral("4.hy3")),
            QByteArray("\x02\x00", 2) + FareFileWriter::RecordBytes(Cp932::Encode(a.StopName), a) + bad);
        RouteDocument odd;
        QVERIFY(odd.Load(dir.filePath(QStringLiteral("4.hy3")), {}));
        QVERIFY(odd.Text(1, F::Name).contains(QChar(0xFFFD)));
        // Messages count stops from 1, so index 1 is reported as stop 2.
        QVERIFY2(odd.CheckSave().startsWith(QStringLiteral("停留所 2: 停留所名の 1 文字目")),
            qPrintable(odd.CheckSave()));
        QVERIFY(!odd.Save(dir.filePath(QStringLiteral("4.hy3")), {}));
    }

    // Without a table the route opens with none, and saves none.
    QVERIFY(QFile::remove(tape));
    // The table is gone but its path is still passed. A missing table is not an error, whereas a
    // damaged one was refused above.
    QVERIFY(doc.Load(fare, tape));
    QVERIFY(!doc.HasTape());
    QCOMPARE(doc.StopCount(), 5);
    // This stop had an announcement before the load. It must be cleared and not carried over from
    // the route that was open.
    QCOMPARE(doc.Text(1, F::Announcement), QString());
}

void TestRouteDocument::BoardTableIsTheStops()
{
    RouteDocument doc;
    Fill(doc, kFiveStops);
    doc.Set(3, 2, QStringLiteral("260"));
    const FareReadResult t = doc.BoardTable();
    QVERIFY(t.ok());
    QCOMPARE(t.value().size(), size_t(5));
    QCOMPARE(t.value()[3].StopName, QStringLiteral("中央"));
    QCOMPARE(t.value()[3].TicketNo, qint16(4));
    QCOMPARE(t.value()[3].Values[2], qint16(260));
    DataIo io;
    io.Adopt(t, 1, QStringLiteral("5"));
    QCOMPARE(io.RecordCount, qint16(5));
    // Row counts from 1, so Row(4) is the record at index 3. Values is indexed by column number in
    // both, so the fare set in column 2 is found at 2.
    QCOMPARE(io.Row(4).Values[2], qint16(260));
}

namespace {

// The paths are given by position, in the order fare file, announcement table, names file,
// timetable. Changing the order here would send the contents to the wrong names.
RoutePaths PathsIn(const QTemporaryDir& dir, const QString& route)
{
    return { dir.filePath(route + QStringLiteral(".hy3")), dir.filePath(route + QStringLiteral("tp.csv")),
        dir.filePath(route + QStringLiteral("names.csv")), dir.filePath(route + QStringLiteral("tt.csv")) };
}

} // namespace

void TestRouteDocument::NamesAndTimesSaveAndOpen()
{
    RouteDocument doc;
    Fill(doc, kFiveStops);
    // Languages take field numbers in the order they are added: en becomes LanguageName(0) and ko
    // LanguageName(1).
    doc.AddLanguage(QStringLiteral("en"));
    doc.AddLanguage(QStringLiteral("ko"));
    // The stops table: names beside the Japanese one, times at the end.
    QCOMPARE(doc.StopFields(),
        (std::vector<int> { F::TicketNo, F::Name, F::LanguageName(0), F::LanguageName(1), F::Announcement,
            F::StepFlag, F::SoundFlag, F::Arrival, F::Departure }));
    // A paste from the name on runs through the languages.
    Fill(doc, QStringLiteral("駅前\tStation\t역앞\n本町\tHonmachi, \"north\"\n"), F::Name);
    // The quotes in a pasted cell are part of the name. Cells are split at tabs only and nothing
    // is unquoted.
    QCOMPARE(doc.Text(1, F::LanguageName(0)), QStringLiteral("Honmachi, \"north\""));
    QCOMPARE(doc.Text(1, F::LanguageName(1)), QString());
    // The start is 23:58:00 in seconds, and each stop comes 90 seconds after the one before. The
    // fifth is 4 × 90 = 360 seconds later, at 24:04:00, so the times pass midnight without
    // starting again at 0.
    const EditPlan times = doc.PlanFillTimes(23 * 3600 + 58 * 60, 90);
    QVERIFY2(times.Ok(), qPrintable(times.error));
    doc.Run(times, true);
    QCOMPARE(doc.Text(4, F::Arrival), QStringLiteral("24:04:00"));
    // One stop waits: it leaves later than it arrives.
    doc.Set(2, F::Departure, QStringLiteral("24:02:00"));
    doc.Set(3, F::Arrival, QStringLiteral("24:02:30"));
    // With the departure empty the stop has one time, and the file gives it for both. When the
    // route is opened again the departure therefore reads 24:02:30 and is no longer empty.
    doc.Set(3, F::Departure, QString()); // one time: arrives and leaves then

    QTemporaryDir dir;
    const RoutePaths paths = PathsIn(dir, QStringLiteral("6"));
    const IoStatus saved = doc.Save(paths);
    QVERIFY2(saved, qPrintable(saved.error().message));
    const IoResult<RouteNames> names = NamesFile::Read(paths.names);
    QVERIFY2(names, qPrintable(names.error().message));
    QCOMPARE(names.value().languages, (QStringList { QStringLiteral("en"), QStringLiteral("ko") }));
    QCOMPARE(names.value().stops.size(), size_t(5));
    QCOMPARE(names.value().StopName(0, QStringLiteral("ko")), QStringLiteral("역앞"));
    QCOMPARE(names.value().NameOf(QStringLiteral("本町"), QStringLiteral("en")),
        QStringLiteral("Honmachi, \"north\""));
    // The timetable is read against the route's own Japanese names, so the list has to be in stop
    // order.
    QStringList japanese;
    for (int s = 0; s < doc.StopCount(); ++s)
        japanese << doc.Text(s, F::Name);
    const IoResult<Timetable> tt = TimetableFile::ReadForRoute(paths.timetable, japanese);
    QVERIFY2(tt, qPrintable(tt.error().message));
    QCOMPARE(tt.value()[2].departure, 24 * 3600 + 2 * 60);
    QCOMPARE(tt.value()[3].arrival, 24 * 3600 + 2 * 60 + 30);
    QCOMPARE(tt.value()[3].departure, tt.value()[3].arrival);
    QCOMPARE(TimetableFile::FormatTime(tt.value()[4].arrival), QStringLiteral("24:04:00"));

    // Opened again: the same route, with a names file whose lines are in
    // another order still naming the right stops.
    RouteDocument back;
    QVERIFY(back.Load(paths));
    QCOMPARE(back.Languages(), doc.Languages());
    QCOMPARE(back.Text(0, F::LanguageName(1)), QStringLiteral("역앞"));
    QCOMPARE(back.Text(3, F::Departure), QStringLiteral("24:02:30"));
    QCOMPARE(back.NamesBytes(), doc.NamesBytes());
    // The first two entries change places in the file. The names must still reach their stops,
    // which shows that they are matched by the Japanese name and not by line.
    RouteNames swapped = names.value();
    std::swap(swapped.stops[0], swapped.stops[1]);
    WriteAll(paths.names, NamesFile::Bytes(swapped));
    QVERIFY(back.Load(paths));
    QCOMPARE(back.Text(0, F::LanguageName(0)), QStringLiteral("Station"));
    QCOMPARE(back.Text(1, F::LanguageName(0)), QStringLiteral("Honmachi, \"north\""));

    // Files that cannot be read are not opened over.
    for (const QString& path : { paths.names, paths.timetable }) {
        // The good bytes are put back at the end of each pass, so that the second refusal comes
        // from the timetable and not from the names file still being broken.
        const QByteArray good = ReadAll(path);
        WriteAll(path, "nonsense\r\n");
        const IoStatus r = back.Load(paths);
        QVERIFY(!r);
        QVERIFY2(r.error().message.contains(QStringLiteral("直してから開いてください")),
            qPrintable(r.error().message));
        WriteAll(path, good);
    }
}

void TestRouteDocument::TimesThatCannotBeSaved_data()
{
    QTest::addColumn<QString>("arrivals"); // per stop, "|" between; "-" for none
    QTest::addColumn<QString>("reason");
    // Times are needed for every stop or for none: a single gap keeps the route from being saved.
    QTest::newRow("a stop without a time") << QStringLiteral("06:00:00|06:02:00|-|06:06:00|06:08:00")
                                           << QStringLiteral("停留所 3「市役所」に時刻がありません");
    // Only arrivals are set, so the second stop counts as leaving at its arrival, 06:02:00. The
    // third stop's 06:01:00 is earlier than that.
    QTest::newRow("a stop reached before the one before is left")
        << QStringLiteral("06:00:00|06:02:00|06:01:00|06:06:00|06:08:00")
        << QStringLiteral("停留所 3: 到着 06:01:00 が前の停留所の発車 06:02:00 より前です");
}

void TestRouteDocument::TimesThatCannotBeSaved()
{
    QFETCH(QString, arrivals);
    QFETCH(QString, reason);
    RouteDocument doc;
    Fill(doc, kFiveStops);
    const QStringList times = arrivals.split(QLatin1Char('|'));
    for (int s = 0; s < times.size(); ++s)
        doc.Set(s, F::Arrival, times[s] == u"-" ? QString() : times[s]);
    QVERIFY2(doc.CheckSave().contains(reason), qPrintable(doc.CheckSave()));
    QTemporaryDir dir;
    QVERIFY(!doc.Save(PathsIn(dir, QStringLiteral("8"))));
    // The refusal comes before any file is written, so the folder stays empty.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestRouteDocument::LanguagesAddAndGo()
{
    RouteDocument doc;
    Fill(doc, kFiveStops);
    struct Case {
        const char* tag;
        const char* reason; // empty: it can be added
    };
    doc.AddLanguage(QStringLiteral("en"));
    // EN is refused because en is already there: tags are compared without regard to case.
    // Japanese is refused since the stop name itself is in that language, and a list of two tags
    // is not a tag.
    for (const Case& c : { Case { "zh-Hans", "" }, Case { "EN", "もうあります" }, Case { "ja", "日本語は" },
             Case { "", "言語タグではありません" }, Case { "en,ko", "言語タグではありません" } })
        QVERIFY2(doc.CheckAddLanguage(QString::fromUtf8(c.tag)).contains(QString::fromUtf8(c.reason)), c.tag);
    // Starts at 1 because en already takes one place. The tags run from xbx to xpx, which fills
    // the 16 places, so that ko is then refused for the count.
    for (int i = 1; i < F::kMaxLanguages; ++i)
        doc.AddLanguage(QStringLiteral("x%1").arg(QChar(u'a' + i)) + QStringLiteral("x"));
    QVERIFY(doc.CheckAddLanguage(QStringLiteral("ko")).contains(QStringLiteral("16 まで")));

    // The last language goes with its names, and the others keep theirs.
    RouteDocument two;
    Fill(two, kFiveStops);
    two.AddLanguage(QStringLiteral("en"));
    two.Set(0, F::LanguageName(0), QStringLiteral("Station"));
    const QByteArray one = two.NamesBytes();
    two.AddLanguage(QStringLiteral("ko"));
    two.Set(0, F::LanguageName(1), QStringLiteral("역앞"));
    // Only the last language can be taken away. The fields of the others go by position and so
    // keep their numbers.
    two.RemoveLastLanguage();
    QCOMPARE(two.NamesBytes(), one);
    two.AddLanguage(QStringLiteral("ko"));
    // Adding the same tag again starts with empty names; the ones removed do not come back.
    QCOMPARE(two.Text(0, F::LanguageName(1)), QString());
}

void TestRouteDocument::NamesAndTimesSaveWithTheRestOrNot()
{
    QTemporaryDir dir;
    const RoutePaths paths = PathsIn(dir, QStringLiteral("7"));
    RouteDocument doc;
    Fill(doc, kFiveStops);
    doc.AddLanguage(QStringLiteral("en"));
    doc.Run(doc.PlanFillTimes(6 * 3600, 60), true);
    // A names file that cannot be written: none of the files changes.
    WriteAll(paths.fare, "old fare");
    // A folder with the name of the names file makes that one write fail, while the other three
    // files could be written.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("7names.csv")));
    const IoStatus saved = doc.Save(paths);
    QVERIFY(!saved);
    QVERIFY2(saved.error().message.contains(QStringLiteral("7names.csv")), qPrintable(saved.error().message));
    QCOMPARE(ReadAll(paths.fare), QByteArray("old fare"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("7.hy3") });
    QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("7names.csv")));
    // The failed save left the document usable: once the folder is gone, the same save goes
    // through.
    QVERIFY(doc.Save(paths));
    QVERIFY(QFile::exists(paths.timetable));

    // Every time taken away: the timetable goes with the next save, so no
    // stale one is left beside the route.
    RouteDocument back;
    QVERIFY(back.Load(paths));
    QVERIFY(back.HasTimes());
    // Both fields have to be cleared at each stop, because either one alone still counts as a
    // time.
    for (int s = 0; s < back.StopCount(); ++s)
        for (int f : { F::Arrival, F::Departure })
            back.Set(s, f, QString());
    QVERIFY(back.Save(paths));
    QVERIFY(!QFile::exists(paths.timetable));
    QVERIFY(QFile::exists(paths.names));

    // A route without names or times saved over this one takes its names
    // file and timetable away: they named the stops of the route before.
    QVERIFY(doc.Save(paths));
    RouteDocument plain;
    Fill(plain, kFiveStops);
    QVERIFY(plain.Save(paths));
    // The list comes sorted by name. The announcement table stays because this route has
    // announcements of its own.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
        (QStringList { QStringLiteral("7.hy3"), QStringLiteral("7tp.csv") }));

    // Fills that cannot be done.
    RouteDocument none;
    QVERIFY(!none.PlanFillTimes(0, 90).Ok());
    // Five stops at 30 seconds end 120 seconds after 99:58:00, which would be 100:00:00 and past
    // the last time that can be written. A shorter route could still be filled from the same
    // start.
    QVERIFY(back.PlanFillTimes(99 * 3600 + 58 * 60, 30).error.contains(QStringLiteral("99:59:59")));
    // An interval of 0 is refused as well, even from a start that is valid.
    QVERIFY(!back.PlanFillTimes(0, 0).Ok());
}

// No widgets are used, so the test runs with a core application and needs no display.
QTEST_GUILESS_MAIN(TestRouteDocument)
#include "TestRouteDocument.moc"
