// The GTFS-JP importer: its CSV reader, fare rules, and the routes it makes
// from the real feeds.
#include "GtfsCsv.h"
#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "fare/FareFileWriter.h"
#include "platform/Cp932.h"
#include "sound/TapeTable.h"

#include "FeedListing.h"
#include "RouteFiles.h"
#include "ZipLibrary.h"
#include "fare/FareCsv.h"
#include "routes/core/Timetable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

QString Feed(const char* name)
{
    return QDir(QStringLiteral(N47_GTFS_FEEDS)).filePath(QString::fromUtf8(name));
}

// A small feed made of text: one route R, trip T over the given stops
// ("id:name:zone:parent" each), fare files as given.
GtfsFeedReader::Files Small(const QStringList& stops, const QByteArray& attributes = {},
    const QByteArray& rules = {}, const QByteArray& translations = {})
{
    // Each entry is split at its colons, and value() gives an empty string for a field left out,
    // so "s1:Stop 1" has no zone and no parent. A fifth field "station" gives the entry a row in
    // stops.txt but no call in stop_times.txt.
    QByteArray stopsTxt = "stop_id,stop_name,zone_id,parent_station\n";
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    // The sequence starts at 10 and goes down by one for each call. With 301 stops it reaches
    // -290, so the tests with long trips also need negative sequence numbers to be read and sorted
    // properly.
    int seq = 10;
    for (const QString& s : stops) {
        const QStringList f = s.split(u':');
        stopsTxt += (f.value(0) + u',' + f.value(1) + u',' + f.value(2) + u',' + f.value(3) + u'\n').toUtf8();
        if (f.value(4) != u"station")
            times += (QStringLiteral("T,") + f.value(0) + u',' + QString::number(seq--) + u'\n').toUtf8();
    }
    GtfsFeedReader::Files files {
        { QStringLiteral("routes.txt"), "route_id,route_long_name\nR,Test\n" },
        { QStringLiteral("trips.txt"), "route_id,trip_id,trip_headsign\nR,T,End\n" },
        { QStringLiteral("stops.txt"), stopsTxt },
        { QStringLiteral("stop_times.txt"), times },
    };
    // With no fares given the table is left out altogether, not written with only its header.
    // Tests that expect a feed without fare_attributes.txt or fare_rules.txt depend on this.
    if (!attributes.isEmpty())
        files[QStringLiteral("fare_attributes.txt")] = "fare_id,price\n" + attributes;
    if (!rules.isEmpty())
        files[QStringLiteral("fare_rules.txt")] = "fare_id,route_id,origin_id,destination_id\n" + rules;
    if (!translations.isEmpty())
        files[QStringLiteral("translations.txt")] = "trans_id,lang,translation\n" + translations;
    return files;
}

// Stop sequence numbers count down in Small(), so the trip runs in reverse
// order of the list: the stops are listed last stop first.
QStringList Stops(int n)
{
    // Stops(3) gives s3, s2, s1. Small() numbers them 10, 9, 8, so the trip calls at s1 first, and
    // "Stop 1" is also stop 1 in the messages and records.
    QStringList s;
    for (int i = n; i >= 1; --i)
        s << QStringLiteral("s%1:Stop %1").arg(i);
    return s;
}

// Fares of one record, tickets 1 .. count.
QList<int> Fares(const FareRecord& r, int count)
{
    // Cell 0 is left out because tickets are numbered from 1. The count must stay within the cells
    // of Values, as nothing here checks it.
    QList<int> v;
    for (int k = 1; k <= count; ++k)
        v << r.Values[static_cast<size_t>(k)];
    return v;
}

// Rows written as "f|f;f|f".
QList<QStringList> Rows(const char* text)
{
    // split() keeps empty parts, so "1|" is a row of two fields with the second empty. That is how
    // the padded and the empty last field are written in the csv rows.
    QList<QStringList> rows;
    for (const QString& row : QString::fromUtf8(text).split(u';'))
        rows << row.split(u'|');
    return rows;
}

// Writes the files into a zip archive.
bool WriteZip(const QString& path, const GtfsFeedReader::Files& files)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, bytes] : files) {
        // The last argument 0 leaves the bytes in the caller's hands: libzip does not copy them
        // and reads them only in zip_close. The map of files must therefore stay alive and
        // unchanged until then.
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over a source only when zip_file_add succeeds. After a failure it
            // still belongs to this function and is freed here, before the archive is dropped
            // without being written.
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    // The file is really written here, so a full disk or an unwritable path shows up in this
    // result and not in the calls above.
    return zip_close(z) == 0;
}

// Parses and imports in one step. A feed that cannot be parsed comes back as a RouteImport with
// the parser's message as its error, so a test can check Ok() and print one error whichever step
// failed.
RouteImport ImportOf(const GtfsFeedReader::Files& files, const QString& trip = QStringLiteral("T"))
{
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(files);
    if (!feed) {
        RouteImport r;
        r.error = feed.error().message;
        return r;
    }
    return GtfsImport::Import(feed.value(), trip);
}

// The fares of every record, tickets 1 .. stop count.
QList<QList<int>> Table(const RouteImport& r)
{
    // The table is square, one row for each stop and one column for each ticket. A trip of n stops
    // gives rows of n cells, whose last column belongs to the last stop, where no ticket is
    // issued.
    QList<QList<int>> t;
    for (const FareRecord& rec : r.records)
        t << Fares(rec, static_cast<int>(r.records.size()));
    return t;
}

} // namespace

class TestGtfsImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void missingArchiveLibraryIsNamed();
    void csv_data();
    void csv();
    void feeds_data();
    void feeds();
    void handCheckedFares();
    void flatFares();
    void platformsTakeTheirStationsName();
    void fareRules_data();
    void fareRules();
    void refusals_data();
    void refusals();
    void gapsAreCountedAndReplaced();
    void announcements();
    void csvInPieces();
    void faresWithoutRules_data();
    void faresWithoutRules();
    void loopShowsTheFareToTheNextStop();
    void conflictingRulesAreReported();
    void gapsAreNamed();
    void namesWithLineBreaks();
    void oneTripIsKept();
    void tablesAreBounded_data();
    void tablesAreBounded();
    void routeFilesBothOrNeither();
    void namesInOtherLanguages_data();
    void namesInOtherLanguages();
    void namesFileJoinsTheRouteFiles();
    void timetableOfTheTrip_data();
    void timetableOfTheTrip();
    void timetableJoinsTheRouteFiles();
};

// Qt Test runs this before the other slots and runs none of them if it fails. A missing data
// folder thus gives one clear message instead of a failure in each test that opens a real feed.
void TestGtfsImport::initTestCase()
{
    if (!QFile::exists(Feed("gtfs.1034.uenomura_com.zip")))
        QFAIL("the GTFS-JP feeds of data/gtfs-jp are not there");
}

void TestGtfsImport::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("error");
    const QStringList ab { QStringLiteral("a"), QStringLiteral("b") };
    // The literal is cut after the byte-order mark on purpose. A hex escape takes in as many hex
    // digits as follow, and the "a" of the header is one, so joining the two parts would change
    // the bytes.
    QTest::newRow("bom, crlf") << QByteArray("\xEF\xBB\xBF"
                                             "a,b\r\n1,2\r\n")
                               << ab << Rows("1|2") << QString();
    QTest::newRow("cr only, no last break")
        << QByteArray("a,b\r1,2\r3,4") << ab << Rows("1|2;3|4") << QString();
    // Inside quotes a comma is text, a doubled quote stands for one quote, and the CR LF is kept
    // as it is instead of ending the row.
    QTest::newRow("quoted comma, quote, break") << QByteArray("a,b\n\"x,y\",\"say \"\"hi\"\"\r\nnow\"\n")
                                                << ab << Rows("x,y|say \"hi\"\r\nnow") << QString();
    QTest::newRow("short row padded, empty lines skipped")
        << QByteArray("a,b\n\n1\n\n") << ab << Rows("1|") << QString();
    QTest::newRow("empty last field") << QByteArray("a,b\n1,\n") << ab << Rows("1|") << QString();
    QTest::newRow("japanese") << QByteArray("a,b\n前橋駅,まえばしえき\n") << ab << Rows("前橋駅|まえばしえき")
                              << QString();
    QTest::newRow("unclosed quote") << QByteArray("a,b\n1,2\n3,\"open\n4\n") << QStringList()
                                    << QList<QStringList>()
                                    << QStringLiteral("line 3: a quoted field is not closed");
    // A byte 0x89 cannot start a character in UTF-8. The text is refused with the number of its
    // line instead of having the byte replaced.
    QTest::newRow("not utf-8") << QByteArray("a,b\n\x89\x77,1\n") << QStringList() << QList<QStringList>()
                               << QStringLiteral("line 2: the text is not valid UTF-8");
}

void TestGtfsImport::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, error);
    const CsvTable t = GtfsCsv::Parse(bytes);
    QCOMPARE(t.error, error);
    // After an error only the message counts. The rows for the error cases leave header and rows
    // empty, and nothing is said here about what the parser had gathered until then.
    if (!error.isEmpty())
        return;
    QCOMPARE(t.header, header);
    QCOMPARE(QList<QStringList>(t.rows.begin(), t.rows.end()), rows);
}

void TestGtfsImport::feeds_data()
{
    QTest::addColumn<QString>("zip");
    QTest::addColumn<int>("routes");
    QTest::addColumn<int>("patterns");
    QTest::addColumn<QString>("trip");
    QTest::addColumn<int>("stops");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // The number of trips that run the same stops as the named trip, itself included.
    QTest::addColumn<int>("sharing");
    QTest::newRow("uenomura") << Feed("gtfs.1034.uenomura_com.zip") << 2 << 2
                              << QStringLiteral("T0829AGC8000020103667P000005") << 7
                              << QStringLiteral("富岡総合病院") << QStringLiteral("上野村ふれあい館") << 4;
    QTest::newRow("takayama") << Feed("gtfs.1040.gunma_takayamamura_com.zip") << 6 << 6
                              << QStringLiteral("T0829AGC3000020104281P000007") << 36
                              << QStringLiteral("中山本宿") << QStringLiteral("日赤病院") << 1;
    QTest::newRow("joshin") << Feed("gtfs.1013.joshin_bus.zip") << 11 << 11
                            << QStringLiteral("T0530AGC5070001007099P000002") << 39
                            << QStringLiteral("高崎駅") << QStringLiteral("前橋駅") << 9;
    QTest::newRow("toyama, a loop") << Feed("city-toyama-kureha-gtfs.zip") << 7 << 7
                                    << QStringLiteral("1_2+月～土+2") << 38 << QStringLiteral("呉羽駅")
                                    << QStringLiteral("呉羽駅") << 9;
}

void TestGtfsImport::feeds()
{
    QFETCH(QString, zip);
    QFETCH(int, routes);
    QFETCH(int, patterns);
    QFETCH(QString, trip);
    QFETCH(int, stops);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, sharing);
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(zip);
    QVERIFY2(feed.ok(), qPrintable(feed.error().message));
    QCOMPARE(static_cast<int>(feed.value().routes.size()), routes);
    const std::vector<StopPattern> all = GtfsImport::Patterns(feed.value());
    QCOMPARE(static_cast<int>(all.size()), patterns);
    int trips = 0;
    for (const StopPattern& p : all) {
        trips += static_cast<int>(p.tripIds.size());
        // The count is compared where the named trip is the first of its pattern, so a row of
        // feeds_data should name the first trip of a pattern.
        if (p.tripIds.first() == trip)
            QCOMPARE(static_cast<int>(p.tripIds.size()), sharing);
    }
    // The patterns divide up the trips: their sizes must add up to the number of trips in the
    // feed, so a trip that is dropped or counted twice changes the sum.
    QCOMPARE(trips, static_cast<int>(feed.value().trips.size()));

    const RouteImport r = GtfsImport::Import(feed.value(), trip);
    QVERIFY2(r.Ok(), qPrintable(r.error));
    QCOMPARE(static_cast<int>(r.records.size()), stops);
    QCOMPARE(r.records.front().StopName, first);
    QCOMPARE(r.records.back().StopName, last);
    QCOMPARE(r.missingFares, 0);
    QVERIFY(r.replacedNames.isEmpty());
    for (size_t i = 0; i < r.records.size(); ++i) {
        QCOMPARE(r.records[i].TicketNo, static_cast<qint16>(i + 1));
        // The record at index i is stop i + 1, where ticket i + 1 is handed out. Its cell shows
        // the fare to the next stop, so it must be above 0 at each stop but the last, which has no
        // next stop.
        if (i + 1 < r.records.size())
            QVERIFY(r.records[i].Values[i + 1] > 0); // the ticket just issued shows a fare
        // 126 is the last ticket cell that carries a fare, as the test with 301 stops also shows.
        // The bound keeps the index within those cells if a longer trip is added to the data.
        if (i + 2 <= 126)
            QCOMPARE(r.records[i].Values[i + 2], qint16(0)); // the next ticket is not issued yet
    }
}

void TestGtfsImport::handCheckedFares()
{
    // Checked by hand against fare_rules.txt (stop pairs of the parent stations):
    // ふれあい館-下仁田厚生病院 400, -下仁田駅 500, -道の駅 650, -富岡高校 680, -富岡小 760, -総合病院 840
    // ...
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(Feed("gtfs.1034.uenomura_com.zip"));
    QVERIFY(feed.ok());
    const RouteImport r = GtfsImport::Import(feed.value(), QStringLiteral("T0829AGC8000020103667P000001"));
    QVERIFY2(r.Ok(), qPrintable(r.error));
    // One row for each stop, one column for each ticket. At stop 3 the row is 500, 100, 150:
    // tickets 1 and 2 show what they pay on getting off there, while ticket 3, just issued, shows
    // the fare on to stop 4. Tickets not yet issued show 0, and so does ticket 7 at the last stop.
    const QList<QList<int>> want {
        { 400, 0, 0, 0, 0, 0, 0, 0 },
        { 400, 100, 0, 0, 0, 0, 0, 0 },
        { 500, 100, 150, 0, 0, 0, 0, 0 },
        { 650, 250, 150, 200, 0, 0, 0, 0 },
        { 680, 360, 310, 200, 100, 0, 0, 0 },
        { 760, 440, 400, 300, 100, 100, 0, 0 },
        { 840, 520, 490, 400, 200, 100, 0, 0 },
    };
    const QStringList names { QStringLiteral("上野村ふれあい館"), QStringLiteral("下仁田厚生病院前"),
        QStringLiteral("上信電鉄下仁田駅前"), QStringLiteral("道の駅しもにた"), QStringLiteral("富岡高校前"),
        QStringLiteral("富岡小学校前"), QStringLiteral("富岡総合病院") };
    QCOMPARE(static_cast<int>(r.records.size()), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(r.records[static_cast<size_t>(i)].StopName, names.at(i));
        // Eight columns are read for seven stops, so the cell after the last ticket is checked to
        // be 0 as well.
        QCOMPARE(Fares(r.records[static_cast<size_t>(i)], 8), want.at(i));
    }
    // The fare table is one the program reads back unchanged.
    QVERIFY(FareFileWriter::Problem(r.records).None());
}

void TestGtfsImport::flatFares()
{
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(Feed("city-toyama-kureha-gtfs.zip"));
    QVERIFY(feed.ok());
    const RouteImport r = GtfsImport::Import(feed.value(), QStringLiteral("1_1+月～土+1"));
    QVERIFY2(r.Ok(), qPrintable(r.error));
    // At the first stop only ticket 1 shows 100, and at stop 35 tickets 1 to 35 do. Stop 36 adds
    // none, since k must stay below the 36 records. The loop goes on to cell 126, so the unused
    // cells are checked too.
    QCOMPARE(static_cast<int>(r.records.size()), 36);
    // Every ticket issued pays 100; at the last stop nobody boards, so its own cell is 0.
    for (size_t i = 0; i < r.records.size(); ++i)
        for (size_t k = 1; k <= 126; ++k)
            QCOMPARE(r.records[i].Values[k], qint16(k <= i + 1 && k < r.records.size() ? 100 : 0));
}

void TestGtfsImport::platformsTakeTheirStationsName()
{
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(Feed("gtfs.1013.joshin_bus.zip"));
    QVERIFY(feed.ok());
    // The platform's own name is 前橋駅（５番のりば）.
    QCOMPARE(
        feed.value()
            .stops[static_cast<size_t>(feed.value().StopIndex(QStringLiteral("S00001AGC5070001007099H001")))]
            .name,
        QStringLiteral("前橋駅（５番のりば）"));
    // The trip ends at that platform, but the record must carry the name of its parent station.
    // The fare table and the announcement both leave the platform number out.
    const RouteImport r = GtfsImport::Import(feed.value(), QStringLiteral("T0530AGC5070001007099P000002"));
    QVERIFY(r.Ok());
    QCOMPARE(r.records.back().StopName, QStringLiteral("前橋駅"));
    for (const FareRecord& rec : r.records)
        QVERIFY2(!rec.StopName.contains(QStringLiteral("のりば")), qPrintable(rec.StopName));
    // The last announcement adds 終点 and speaks the station's reading from translations.txt, not
    // its written name.
    QCOMPARE(r.tape.back().text, QStringLiteral("次は、終点、まえばしえきです。"));
}

void TestGtfsImport::fareRules_data()
{
    // Stops (last first): b on platform pb under station B (zone Zb), a with zone Za.
    QTest::addColumn<QByteArray>("rules");
    // The four fares cost 110, 220, 330 and 440, so the expected number also tells which of the
    // rules was used.
    QTest::addColumn<int>("fare"); // a to b, -1 none
    QTest::newRow("by zone") << QByteArray("f1,R,Za,Zb\n") << 110;
    QTest::newRow("by stop") << QByteArray("f1,R,a,pb\n") << 110;
    QTest::newRow("by parent station") << QByteArray("f1,R,a,B\n") << 110;
    QTest::newRow("route before general") << QByteArray("f2,,Za,Zb\nf1,R,Za,Zb\n") << 110;
    // The rule for route Other is cheaper at 110 but must not count for route R, so the rule
    // without a route gives 220.
    QTest::newRow("general when the route has none") << QByteArray("f2,,Za,Zb\nf1,Other,Za,Zb\n") << 220;
    QTest::newRow("pair before flat route fare") << QByteArray("f3,R,,\nf1,R,Za,Zb\n") << 110;
    QTest::newRow("flat route fare") << QByteArray("f3,R,,\n") << 330;
    // An empty destination fits any stop, so a rule that names only the origin zone still prices
    // the pair.
    QTest::newRow("origin only") << QByteArray("f4,R,Za,\n") << 440;
    // One rule matches by zone, the other by stop and parent station. Neither way of matching goes
    // before the other: the two are equals and the lower price, 110 against 220, is taken.
    QTest::newRow("lowest of two matches") << QByteArray("f2,R,Za,Zb\nf1,R,a,B\n") << 110;
    // Rules have a direction. A price from Zb to Za says nothing about the ride from a to b.
    QTest::newRow("other direction only") << QByteArray("f1,R,Zb,Za\n") << -1;
    QTest::newRow("no rule") << QByteArray("f1,Other,,\n") << -1;
}

void TestGtfsImport::fareRules()
{
    QFETCH(QByteArray, rules);
    QFETCH(int, fare);
    const QStringList stops { QStringLiteral("pb:B 1番:Zb:B"), QStringLiteral("B:B::::station"),
        QStringLiteral("a:A:Za") };
    const IoResult<GtfsFeed> feed
        = GtfsFeedReader::Parse(Small(stops, "f1,110\nf2,220\nf3,330\nf4,440\n", rules));
    QVERIFY2(feed.ok(), qPrintable(feed.error().message));
    // Fare takes the origin first and the destination second and answers with a double, -1 when no
    // rule fits. That differs from 0, which is a price a feed may really give.
    QCOMPARE(GtfsImport::Fare(feed.value(), QStringLiteral("R"), QStringLiteral("a"), QStringLiteral("pb")),
        double(fare));
}

void TestGtfsImport::refusals_data()
{
    // The whole feed travels in a QVariant, so each row can carry tables of its own. The test
    // takes it out again as GtfsFeedReader::Files, and the type put in must be exactly that one.
    QTest::addColumn<QVariant>("files"); // GtfsFeedReader::Files
    QTest::addColumn<QString>("trip");
    QTest::addColumn<QString>("error");
    auto row = [](const char* name, const GtfsFeedReader::Files& f, const QString& trip,
                   const QString& error) { QTest::newRow(name) << QVariant::fromValue(f) << trip << error; };
    const QString t = QStringLiteral("T");
    GtfsFeedReader::Files noStops = Small(Stops(3));
    noStops.erase(QStringLiteral("stops.txt"));
    row("no stops.txt", noStops, t, QStringLiteral("the feed has no stops.txt"));
    GtfsFeedReader::Files noColumn = Small(Stops(3));
    noColumn[QStringLiteral("stop_times.txt")] = "trip_id,stop_id\nT,s1\n";
    row("no stop_sequence", noColumn, t, QStringLiteral("stop_times.txt has no column stop_sequence"));
    GtfsFeedReader::Files badSeq = Small(Stops(3));
    badSeq[QStringLiteral("stop_times.txt")] += "T,s1,first\n";
    row("stop_sequence not a number", badSeq, t,
        QStringLiteral("stop_times.txt: line 5: stop_sequence \"first\" is not a number"));
    row("price not a number", Small(Stops(3), "f1,cheap\n", "f1,R,,\n"), t,
        QStringLiteral("fare_attributes.txt: line 2: price \"cheap\" is not a number"));
    GtfsFeedReader::Files brokenQuote = Small(Stops(3));
    brokenQuote[QStringLiteral("routes.txt")] = "route_id,route_long_name\nR,\"Test\n";
    row("unclosed quote", brokenQuote, t, QStringLiteral("routes.txt: line 2: a quoted field is not closed"));
    row("unknown trip", Small(Stops(3)), QStringLiteral("X"), QStringLiteral("the feed has no trip \"X\""));
    row("one stop", Small(Stops(1)), t,
        QStringLiteral("trip \"T\" calls at 1 stops; a fare table needs at least two"));
    // One stop over the limit. gapsAreCountedAndReplaced imports 301 stops, so the two tests hold
    // the limit from both sides.
    row("302 stops", Small(Stops(302)), t,
        QStringLiteral("trip \"T\" calls at 302 stops; a fare table holds at most 301"));
    // 32767 is the largest value of a signed 16-bit cell, and 32768 is the first that does not
    // fit. The flat fare of 100 covers the other pairs, so only the pair from stop 1 to stop 3 is
    // refused, and the message must name that pair.
    row("fare over 32767", Small(Stops(3), "f1,100\nf2,32768\n", "f1,R,,\nf2,R,s1,s3\n"), t,
        QStringLiteral("the fare from stop 1 \"Stop 1\" to stop 3 \"Stop 3\" is 32768; a fare file holds at "
                       "most 32767"));
    // Rounding such prices to an integer overflows; they are refused before.
    row("fare of 1e19", Small(Stops(3), "f1,1e19\n", "f1,R,,\n"), t,
        QStringLiteral("the fare from stop 1 \"Stop 1\" to stop 2 \"Stop 2\" is 1e+19; a fare file holds at "
                       "most 32767"));
    // "inf" passes as a number when the table is read and is refused only when the import needs
    // the fare. "nan" in a row below is turned down while reading, so the two give different
    // messages.
    row("fare of inf", Small(Stops(3), "f1,100\nf2,inf\n", "f1,R,,\nf2,R,s2,s3\n"), t,
        QStringLiteral("the fare from stop 2 \"Stop 2\" to stop 3 \"Stop 3\" is inf; a fare file holds at "
                       "most 32767"));
    // The lower end of the same 16-bit range. A check against 32767 alone would let this price
    // through to the rounding.
    row("fare of -1e19", Small(Stops(3), "f1,-1e19\n", "f1,R,,\n"), t,
        QStringLiteral("the fare from stop 1 \"Stop 1\" to stop 2 \"Stop 2\" is -1e+19; a fare file holds at "
                       "least -32768"));
    row("price nan", Small(Stops(3), "f1,nan\n", "f1,R,,\n"), t,
        QStringLiteral("fare_attributes.txt: line 2: price \"nan\" is not a number"));
    GtfsFeedReader::Files twice = Small(Stops(3));
    twice[QStringLiteral("trips.txt")] = "route_id,trip_id,trip_headsign\nR,T,End\nR,U,End\nR,T,Other\n";
    row("trip id twice", twice, t, QStringLiteral("trips.txt: lines 2 and 4 both give trip_id \"T\""));
}

void TestGtfsImport::refusals()
{
    QFETCH(QVariant, files);
    QFETCH(QString, trip);
    QFETCH(QString, error);
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(files.value<GtfsFeedReader::Files>());
    // Some rows are refused while the tables are read, others only by the import of the trip. Both
    // are right here as long as the message fits; the import is tried only when the feed was read.
    if (!feed.ok()) {
        QCOMPARE(feed.error().message, error);
        return;
    }
    const RouteImport r = GtfsImport::Import(feed.value(), trip);
    QCOMPARE(r.error, error);
    // A refused import hands out no records at all, so a caller cannot write a table that is only
    // half filled.
    QVERIFY(r.records.empty());
}

void TestGtfsImport::gapsAreCountedAndReplaced()
{
    // 301 stops fit; one pair lacks a fare; a name holds a character code page 932 lacks.
    QStringList stops = Stops(301);
    // Stops() lists the last stop first, so last() is s1, the first stop of the trip. Both odd
    // characters lie in its name, and each becomes one question mark.
    stops.last() = QStringLiteral("s1:Caf\u00e9 \u2603");
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(
        Small(stops, "f1,150\nf2,0\n", "f1,R,,\nf2,R,s1,s1\n", "Stop 2,ja-Hrkt,すとっぷに\n"));
    QVERIFY(feed.ok());
    const RouteImport r = GtfsImport::Import(feed.value(), QStringLiteral("T"));
    QVERIFY2(r.Ok(), qPrintable(r.error));
    QCOMPARE(static_cast<int>(r.records.size()), 301);
    QCOMPARE(r.missingFares, 0);
    // The s1 to s1 rule costs 0 and fits the first record if a ticket is priced to the stop where
    // it is issued. Getting 150 shows that the next stop was asked for.
    QCOMPARE(r.records[0].Values[1], qint16(150)); // the fare to the next stop, not the s1-s1 rule
    QCOMPARE(r.records[300].Values[126], qint16(150));
    // The trip has more stops than the board has cells. Stops after the 126th still get a record
    // and a ticket number, such as 301 above, but their tickets show no fare.
    QCOMPARE(r.records[300].Values[127], qint16(0)); // tickets past the board's cells carry no fare
    QCOMPARE(r.records[300].TicketNo, qint16(301));
    QCOMPARE(r.replacedNames, QStringList { QStringLiteral("Caf? ?") });
    QCOMPARE(r.records[0].StopName, QStringLiteral("Caf? ?"));
    QVERIFY(FareFileWriter::Problem(r.records).None());
    // Readings are asked for the first stop too, although it is not announced as a next stop: 301
    // names less the one with a reading leaves 300.
    QCOMPARE(r.missingReadings.size(), 300); // all but Stop 2
    QVERIFY(!r.missingReadings.contains(QStringLiteral("Stop 2")));

    // Without a flat fare, the pairs with no rule are counted and written as 0.
    const IoResult<GtfsFeed> sparse
        = GtfsFeedReader::Parse(Small(Stops(4), "f1,150\n", "f1,R,s1,s2\nf1,R,s1,s4\nf1,R,s3,s4\n"));
    QVERIFY(sparse.ok());
    const RouteImport s = GtfsImport::Import(sparse.value(), QStringLiteral("T"));
    QVERIFY(s.Ok());
    // Pairs: 1-2 yes, 1-3 no, 2-3 no, 1-4 yes, 2-4 no, 3-4 yes.
    QCOMPARE(s.missingFares, 3);
    // Tickets 1 and 2 have no rule for getting off at stop 3 and show 0. Ticket 3 has the rule s3
    // to s4.
    QCOMPARE(Fares(s.records[2], 4), (QList<int> { 0, 0, 150, 0 })); // ticket 3 at stop 3: the fare to stop 4
    // At the last stop ticket 2 shows 0 for the missing pair 2-4. Ticket 4 also shows 0, but only
    // because nobody boards there, so it is not counted as missing.
    QCOMPARE(Fares(s.records[3], 4), (QList<int> { 150, 0, 150, 0 }));
}

void TestGtfsImport::announcements()
{
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(
        Small(Stops(3), {}, {}, "Stop 1,ja-Hrkt,いち\nStop 3,ja-Hrkt,さん\nEnd,ja-Hrkt,おわりいき\n"));
    QVERIFY(feed.ok());
    const RouteImport r = GtfsImport::Import(feed.value(), QStringLiteral("T"));
    QVERIFY(r.Ok());
    QCOMPARE(r.missingReadings, QStringList { QStringLiteral("Stop 2") });
    QCOMPARE(r.missingFares, 3); // no fares at all
    // The first line gives the destination and does not move the board, so its step flag is 0.
    // Stop 2 has no reading and is spoken by its written name, and the last stop gets 終点. The
    // first stop is not announced, so its reading いち appears nowhere.
    const QByteArray want = Cp932::Encode(QStringLiteral("\"このバスは、おわりいきです。\",0,0\r\n"
                                                         "\"次は、Stop 2です。\",1,0\r\n"
                                                         "\"次は、終点、さんです。\",1,0\r\n"));
    QCOMPARE(GtfsImport::TapeBytes(r.tape), want);
    // One step per stop after the first: the tape takes the board from the first stop to the last.
    int steps = 0;
    // The comparison gives a bool that is added as 0 or 1, so only lines whose flag is exactly 1
    // are counted: 2 for the 3 stops here.
    for (const TapeLine& l : r.tape)
        steps += l.stepFlag == 1;
    QCOMPARE(steps, static_cast<int>(r.records.size()) - 1);

    // The newer layout of translations.txt, keyed by field_value.
    GtfsFeedReader::Files newer = Small(Stops(2));
    // Here the text to translate is in field_value, not in trans_id, and the columns have another
    // order. The English row for the same stop follows the reading and must not replace it.
    newer[QStringLiteral("translations.txt")]
        = "table_name,field_name,language,translation,record_id,record_sub_id,field_value\r\n"
          "stops,stop_name,ja-Hrkt,にばん,,,Stop 2\r\nstops,stop_name,en,Number two,,,Stop 2\r\n";
    const IoResult<GtfsFeed> nf = GtfsFeedReader::Parse(newer);
    QVERIFY(nf.ok());
    const RouteImport n = GtfsImport::Import(nf.value(), QStringLiteral("T"));
    QVERIFY(n.Ok());
    QCOMPARE(n.tape.back().text, QStringLiteral("次は、終点、にばんです。"));

    // The program's own reader takes the table as written, readings and all.
    const IoResult<GtfsFeed> real = GtfsFeedReader::Open(Feed("gtfs.1034.uenomura_com.zip"));
    QVERIFY(real.ok());
    const RouteImport u = GtfsImport::Import(real.value(), QStringLiteral("T0829AGC8000020103667P000005"));
    QVERIFY(u.Ok());
    // The bytes go through the reader of the running program, which checks quoting, encoding and
    // flags together. Each entry is then compared with the line it was made from.
    const TapeTable table = TapeFile::Parse(GtfsImport::TapeBytes(u.tape));
    QVERIFY(table.Ok());
    QCOMPARE(table.entries.size(), u.tape.size());
    QCOMPARE(
        table.entries.front().SpeechText, QStringLiteral("このバスは、うえのむらふれあいかんいきです。"));
    QCOMPARE(table.entries.back().SpeechText, QStringLiteral("次は、終点、うえのむらふれあいかんです。"));
    for (size_t i = 0; i < table.entries.size(); ++i) {
        QCOMPARE(table.entries[i].SpeechText, u.tape[i].text);
        QCOMPARE(int(table.entries[i].StepFlag), i == 0 ? 0 : 1);
        QCOMPARE(int(table.entries[i].SoundFlag), 0);
    }
}

void TestGtfsImport::csvInPieces()
{
    // Split anywhere (inside the byte-order mark, a quote pair, CR LF, a
    // character), the rows are the same as read whole.
    const QByteArray bytes("\xEF\xBB\xBF"
                           "a,b\r\n\"x\"\"y\",\"1\r\n2\"\r\n\r\n前橋,\"\"\r3,4");
    const CsvTable whole = GtfsCsv::Parse(bytes);
    QVERIFY(whole.Ok());
    QCOMPARE(whole.rows.size(), size_t(3));
    QCOMPARE(whole.rows[0], (QStringList { QStringLiteral("x\"y"), QStringLiteral("1\r\n2") }));
    // The cut runs from 0 to the full length, both included, so an empty first piece and an empty
    // second one are tried as well.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        QStringList header;
        QList<QStringList> rows;
        QList<int> lines;
        // The parser hands over the header once and then the rows one by one. Each callback
        // returns an error text, and an empty string means go on.
        CsvParser parser(
            [&](const QStringList& h) {
                header = h;
                return QString();
            },
            [&](const CsvRow& row) {
                rows << QStringList { row.Text(0), row.Text(1) };
                lines << row.Line();
                return QString();
            });
        QVERIFY(parser.Feed(bytes.constData(), static_cast<size_t>(cut)));
        QVERIFY(parser.Feed(bytes.constData() + cut, static_cast<size_t>(bytes.size() - cut)));
        // The last row, 3,4, has no line break after it. Feed cannot know that the text is over,
        // so this row can only be completed by Finish.
        QVERIFY(parser.Finish());
        QCOMPARE(header, whole.header);
        QCOMPARE(rows, QList<QStringList>(whole.rows.begin(), whole.rows.end()));
        QCOMPARE(lines, (QList<int> { 2, 5, 6 }));
    }
}

void TestGtfsImport::faresWithoutRules_data()
{
    QTest::addColumn<QByteArray>("routes");
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("fare"); // every pair; -1 none
    QTest::addColumn<QString>("noFares");
    const QByteArray plain = "route_id,route_long_name\nR,Test\n";
    const QByteArray agencies = "route_id,agency_id,route_long_name\nR,A,Test\nQ,B,Other\n";
    QTest::newRow("one price in every row")
        << plain << QByteArray("fare_id,price\nf1,100\nf2,100\nf3,100\nf4,100\n") << 100 << QString();
    // Route R belongs to agency A, so only the fares of A are compared, and they agree on 150. The
    // 300 of agency B does not get in the way.
    QTest::newRow("the route's agency agrees")
        << agencies << QByteArray("fare_id,price,agency_id\nf1,150,A\nf2,150,A\nf3,300,B\n") << 150
        << QString();
    QTest::newRow("prices disagree")
        << plain << QByteArray("fare_id,price\nf1,100\nf2,200\n") << -1
        << QStringLiteral(
               "the feed has no fare_rules.txt to say where its fares apply, and fare_attributes.txt "
               "gives different prices: \"f1\" 100 (line 2), \"f2\" 200 (line 3)");
    QTest::newRow("the route's agency disagrees")
        << agencies << QByteArray("fare_id,price,agency_id\nf1,150,A\nf2,300,B\nf3,170,A\n") << -1
        << QStringLiteral(
               "the feed has no fare_rules.txt to say where its fares apply, and fare_attributes.txt "
               "gives different prices for agency \"A\": \"f1\" 150 (line 2), \"f3\" 170 (line 4)");
    // A price of another agency is not borrowed, even though it is the only one in the feed.
    QTest::newRow("no fare of the route's agency")
        << agencies << QByteArray("fare_id,price,agency_id\nf3,300,B\n") << -1
        << QStringLiteral(
               "fare_attributes.txt gives no fare of agency \"A\" and the feed has no fare_rules.txt");
    QTest::newRow("no fares at all")
        << plain << QByteArray() << -1
        << QStringLiteral("the feed has no fares (fare_attributes.txt is missing or empty)");
}

void TestGtfsImport::faresWithoutRules()
{
    QFETCH(QByteArray, routes);
    QFETCH(QByteArray, attributes);
    QFETCH(int, fare);
    QFETCH(QString, noFares);
    GtfsFeedReader::Files files = Small(Stops(4));
    files[QStringLiteral("routes.txt")] = routes;
    if (!attributes.isEmpty())
        files[QStringLiteral("fare_attributes.txt")] = attributes;
    const RouteImport r = ImportOf(files);
    QVERIFY2(r.Ok(), qPrintable(r.error));
    QCOMPARE(r.noFares, noFares);
    // Four stops make 4 × 3 / 2 = 6 pairs, and without a usable price all of them are missing. The
    // import itself still succeeds: lacking fares are reported, not refused.
    QCOMPARE(r.missingFares, fare < 0 ? 6 : 0);
    // A missing fare is written as 0, so the -1 of the data row becomes 0 before the table is
    // compared.
    const int f = std::max(fare, 0);
    // Each ticket from 1 up to the current stop shows the same fare. The last row equals the one
    // before it, because the fourth ticket is not issued.
    QCOMPARE(
        Table(r), (QList<QList<int>> { { f, 0, 0, 0 }, { f, f, 0, 0 }, { f, f, f, 0 }, { f, f, f, 0 } }));
}

void TestGtfsImport::loopShowsTheFareToTheNextStop()
{
    // A loop from h round a, b back to h; riding the whole loop costs 200.
    const QStringList stops { QStringLiteral("h:Home"), QStringLiteral("b:B"), QStringLiteral("a:A"),
        QStringLiteral("h:Home") };
    const RouteImport r = ImportOf(Small(stops, "f100,100\nf150,150\nf200,200\n",
        "f200,R,h,h\nf100,R,h,a\nf150,R,h,b\nf100,R,a,b\nf150,R,a,h\nf100,R,b,h\n"));
    QVERIFY2(r.Ok(), qPrintable(r.error));
    // The first cell must be 100, the fare from h to a, and not the 200 of the rule h to h, though
    // that rule also starts at h. The 200 appears only in the last row, when ticket 1 has gone all
    // the way round.
    QCOMPARE(Table(r),
        (QList<QList<int>> {
            { 100, 0, 0, 0 }, { 100, 100, 0, 0 }, { 150, 100, 100, 0 }, { 200, 150, 100, 0 } }));
    QCOMPARE(r.missingFares, 0);
}

void TestGtfsImport::conflictingRulesAreReported()
{
    // Two rules price s1 -> s3 differently, two others agree on s2 -> s3.
    const RouteImport r = ImportOf(Small(
        Stops(3), "f1,100\nf2,120\nf3,90\n", "f1,R,,\nf2,R,s1,s3\nf3,R,s1,s3\nf1,R,s2,s3\nf1,R,s2,s3\n"));
    QVERIFY2(r.Ok(), qPrintable(r.error));
    QCOMPARE(Fares(r.records[2], 3), (QList<int> { 90, 100, 0 })); // the lowest counts
    // The pair s2 to s3 also has two rules, but both give 100, so it is no conflict. Only
    // differing prices are reported.
    QCOMPARE(r.conflicts.size(), size_t(1));
    const FareConflict& c = r.conflicts.front();
    // A StopPair counts stops from 0, so { 0, 2 } is the ride from s1 to s3.
    QCOMPARE(c.pair, (StopPair { 0, 2 }));
    QCOMPARE(c.written, 90.0);
    // The flat fare of 100 fits this pair too but is not listed, because rules for the pair go
    // before it. The two that remain keep the order of the file.
    QCOMPARE(c.rules.size(), size_t(2));
    QCOMPARE(c.rules[0].fareId, QStringLiteral("f2"));
    QCOMPARE(c.rules[0].price, 120.0);
    QCOMPARE(c.rules[0].line, 3);
    QCOMPARE(c.rules[1].fareId, QStringLiteral("f3"));
    QCOMPARE(c.rules[1].price, 90.0);
}

void TestGtfsImport::gapsAreNamed()
{
    // No rule names route R, while route Other is priced.
    const GtfsFeedReader::Files other = Small(Stops(3), "f1,150\n", "f1,Other,,\nf1,Q2,,\n");
    const RouteImport r = ImportOf(other);
    QVERIFY(r.Ok());
    QCOMPARE(r.noFares,
        QStringLiteral("no rule of fare_rules.txt names route \"R\"; the rules price routes Other, Q2"));
    // All three pairs of the three stops are missing. The reason above explains them together,
    // since it concerns the whole route and not single pairs.
    QCOMPARE(r.missingFares, 3);

    // Otherwise the missing pairs themselves, in the import and in the listing.
    GtfsFeedReader::Files files = Small(Stops(4), "f1,150\n", "f1,R,s1,s2\nf1,R,s1,s4\nf1,R,s3,s4\n");
    files[QStringLiteral("trips.txt")] += "R,U,End\n";
    files[QStringLiteral("stop_times.txt")] += "U,s1,1\nU,s2,2\n";
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(files);
    QVERIFY(feed.ok());
    const RouteImport s = GtfsImport::Import(feed.value(), QStringLiteral("T"));
    QVERIFY(s.Ok());
    // Route R does have rules, so there is no reason for the route as a whole, and the gaps are
    // given pair by pair.
    QVERIFY(s.noFares.isEmpty());
    // Counted from 0, these are the rides from stop 1 to 3, 2 to 3 and 2 to 4, the three that no
    // rule prices.
    QCOMPARE(s.missingPairs, (std::vector<StopPair> { { 0, 2 }, { 1, 2 }, { 1, 3 } }));
    const std::vector<StopPattern> patterns = GtfsImport::Patterns(feed.value());
    QCOMPARE(patterns.size(), size_t(2));
    // The first pattern is trip T with four stops, where three of six pairs have a price. The
    // second is trip U, which has one pair, s1 to s2, and that one is priced.
    const FareCoverage partly = GtfsImport::Coverage(feed.value(), patterns[0]);
    QCOMPARE(partly.pairs, 6);
    QCOMPARE(partly.priced, 3);
    const FareCoverage complete = GtfsImport::Coverage(feed.value(), patterns[1]);
    QCOMPARE(complete.pairs, complete.priced);
    const IoResult<GtfsFeed> none = GtfsFeedReader::Parse(other);
    const FareCoverage nothing
        = GtfsImport::Coverage(none.value(), GtfsImport::Patterns(none.value()).front());
    QCOMPARE(nothing.priced, 0);
    // The listing must give the same reason as the import, word for word, so a user reads one
    // explanation in both places.
    QCOMPARE(nothing.noFares, r.noFares);
}

void TestGtfsImport::namesWithLineBreaks()
{
    GtfsFeedReader::Files files = Small(Stops(3));
    // The NUL is added as a single character, because a QByteArray made from a literal ends at the
    // first NUL. Everything after it, the "E" included, would be lost if it stood inside the text.
    files[QStringLiteral("stops.txt")]
        = QByteArray("stop_id,stop_name\ns1,\"上り\r\n下り\"\ns2,\"A\nB\rC\"\ns3,D") + '\0' + "E\n";
    const RouteImport r = ImportOf(files);
    QVERIFY2(r.Ok(), qPrintable(r.error));
    const QStringList want { QStringLiteral("上り 下り"), QStringLiteral("A B C"), QStringLiteral("D E") };
    // brokenNames holds the names as they are after the change. CR LF together becomes one space,
    // and a CR, LF or NUL alone becomes one space each.
    QCOMPARE(r.brokenNames, want);
    for (size_t i = 0; i < 3; ++i)
        QCOMPARE(r.records[i].StopName, want.at(static_cast<qsizetype>(i)));
    // The text form takes the table back unchanged.
    const FareCsvResult back = FareCsv::Parse(FareCsv::Format(r.records));
    QVERIFY2(back.ok(), qPrintable(back.error().message));
    QCOMPARE(back.value().records.size(), r.records.size());
    for (size_t i = 0; i < 3; ++i)
        QCOMPARE(back.value().records[i].StopName, want.at(static_cast<qsizetype>(i)));
    for (const TapeLine& l : r.tape)
        QVERIFY2(!l.text.contains(u'\n') && !l.text.contains(QChar(0)), qPrintable(l.text));
}

void TestGtfsImport::oneTripIsKept()
{
    GtfsFeedReader::Files files = Small(Stops(3), "f1,150\n", "f1,R,,\n");
    files[QStringLiteral("trips.txt")] += "R,U,End\n";
    files[QStringLiteral("stop_times.txt")] += "U,s1,1\nU,s2,2\n";
    const IoResult<GtfsFeed> all = GtfsFeedReader::Parse(files);
    const IoResult<GtfsFeed> one = GtfsFeedReader::Parse(files, { QStringLiteral("U") });
    QVERIFY(all.ok() && one.ok());
    // Trip T stays known to the feed, but its calls were not kept. An import of T from this feed
    // would have no stops to work with, so the filter must name each trip that is needed later.
    QCOMPARE(one.value().Trip(QStringLiteral("T"))->stops.size(), size_t(0));
    QCOMPARE(one.value().Trip(QStringLiteral("U"))->stops.size(), size_t(2));
    const RouteImport a = GtfsImport::Import(all.value(), QStringLiteral("U"));
    const RouteImport b = GtfsImport::Import(one.value(), QStringLiteral("U"));
    QVERIFY(a.Ok() && b.Ok());
    // Comparing the finished bytes, not single fields, shows that dropping the other trips changes
    // nothing in what is written for U.
    QCOMPARE(FareFileWriter::FileBytes(b.records), FareFileWriter::FileBytes(a.records));
    QCOMPARE(GtfsImport::TapeBytes(b.tape), GtfsImport::TapeBytes(a.tape));
}

void TestGtfsImport::tablesAreBounded_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("zipped");
    QTest::addColumn<QString>("error"); // empty: the feed opens
    const QString over = QStringLiteral("unpacks to more than 1 MiB; a table may take at most 1 MiB");
    // A zip archive states the unpacked size of each table, so the message can give it as 2.0 MiB.
    // Tables handed over directly have no such statement, and the rows below therefore expect
    // "more than 1 MiB".
    QTest::newRow("stops.txt, declared")
        << QStringLiteral("stops.txt") << true
        << QStringLiteral("stops.txt unpacks to 2.0 MiB; a table may take at most 1 MiB");
    QTest::newRow("stops.txt, as read")
        << QStringLiteral("stops.txt") << false << QStringLiteral("stops.txt ") + over;
    QTest::newRow("stop_times.txt, as read")
        << QStringLiteral("stop_times.txt") << false << QStringLiteral("stop_times.txt ") + over;
    // Twice the limit, and the feed still opens: the bound applies to the tables the importer
    // reads, so a large file it has no use for must not block the import.
    QTest::newRow("a table the importer does not use") << QStringLiteral("readme.txt") << true << QString();
    QTest::newRow("shapes.txt") << QStringLiteral("shapes.txt") << true << QString();
}

void TestGtfsImport::tablesAreBounded()
{
    QFETCH(QString, table);
    QFETCH(bool, zipped);
    QFETCH(QString, error);
    GtfsFeedReader::Files files = Small(Stops(3));
    // 2 MiB of rows that would be taken if they were read.
    QByteArray& big = files[table];
    // The rows are added to what Small() wrote, or to a new empty table when the name is not in
    // the feed yet. The loop ends at 2 MiB or a few bytes over it.
    while (big.size() < (2 << 20))
        big += table == u"stop_times.txt" ? "T,s1,1\n" : "x,y\n";
    // Both limits are set to 1 MiB, so stops.txt and stop_times.txt are expected to be refused
    // with the same words.
    const GtfsFeedReader::Limits limits { 1 << 20, 1 << 20 };
    // Only a starting value, so that the variable exists before the two branches; one of them
    // replaces it before it is looked at.
    IoResult<GtfsFeed> feed = IoResult<GtfsFeed>::Fail(0, QString());
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("feed.zip"));
    if (zipped) {
        QVERIFY(WriteZip(zip, files));
        feed = GtfsFeedReader::Open(zip, {}, limits);
    } else {
        feed = GtfsFeedReader::Parse(files, {}, limits);
    }
    if (error.isEmpty()) {
        QVERIFY2(feed.ok(), qPrintable(feed.error().message));
        QVERIFY(GtfsImport::Import(feed.value(), QStringLiteral("T")).Ok());
    } else {
        QVERIFY(!feed.ok());
        // Open puts the path of the archive before the message. Parse is given tables without a
        // path and returns the bare message.
        QCOMPARE(feed.error().message, zipped ? zip + QStringLiteral(": ") + error : error);
    }
}

void TestGtfsImport::routeFilesBothOrNeither()
{
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("data/mine"));
    // The folder is made, parents and all.
    const QByteArray sevenStops("\x07\x00...", 5);
    const IoResult<RouteFilesWritten> first = RouteFiles::Write(mine, 5, sevenStops, "tape");
    QVERIFY2(first.ok(), qPrintable(first.error().message));
    QCOMPARE(first.value().farePath, mine + QStringLiteral("/5.hy3"));
    QCOMPARE(first.value().tapePath, mine + QStringLiteral("/5tp.csv"));
    QVERIFY(!first.value().replacedFare && !first.value().replacedTape);

    // What is replaced is told, with the earlier fare file's count of stops.
    const IoResult<RouteFilesWritten> again = RouteFiles::Write(mine, 5, "new", "tape 2");
    QVERIFY(again.ok());
    QVERIFY(again.value().replacedFare && again.value().replacedTape);
    // The count is taken from the file that was there before, whose first bytes are 07 00, and not
    // from the one that replaces it.
    QCOMPARE(again.value().replacedStops, 7);

    // An announcement table that cannot be written leaves the fare file as it was.
    QVERIFY(QDir(mine).mkdir(QStringLiteral("5tp.csv.new")));
    QVERIFY(QFile::remove(mine + QStringLiteral("/5tp.csv")));
    // A folder now stands where the announcement table should go, so no file can be put there.
    // This blocks the write whatever rights the user running the test has.
    QVERIFY(QDir(mine).rename(QStringLiteral("5tp.csv.new"), QStringLiteral("5tp.csv")));
    const IoResult<RouteFilesWritten> blocked = RouteFiles::Write(mine, 5, "newer", "tape 3");
    QVERIFY(!blocked.ok());
    QVERIFY2(blocked.error().message.startsWith(QStringLiteral("cannot write %1/5tp.csv: ").arg(mine)),
        qPrintable(blocked.error().message));
    QFile fare(mine + QStringLiteral("/5.hy3"));
    QVERIFY(fare.open(QIODevice::ReadOnly));
    // The fare bytes of the blocked call were "newer". Finding "new" shows that the fare file was
    // not replaced, or was put back, when the second file failed.
    QCOMPARE(fare.readAll(), QByteArray("new"));
    // Nothing is left behind but the files written.
    QVERIFY(RouteFiles::Write(mine, 6, "fare", "tape").ok());
    // Hidden files are listed too, so a leftover temporary file would show. 5tp.csv is missing
    // from the list because it is the folder made above, and only files are asked for.
    QCOMPARE(QDir(mine).entryList(QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral("5.hy3"), QStringLiteral("6.hy3"), QStringLiteral("6tp.csv") }));
}

void TestGtfsImport::namesInOtherLanguages_data()
{
    // Trip T runs a (a platform of station B: its name is B's), then c.
    QTest::addColumn<QByteArray>("translations");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QStringList>("english"); // headsign, then the stops
    // The older layout is keyed by the text itself. The reading in ja-Hrkt serves the
    // announcements and is not counted as a language of the names.
    QTest::newRow("keyed by the text")
        << QByteArray(
               "trans_id,lang,translation\nBee,en,B en\nSee,en,C en\nEnd,en,End en\nSee,ja-Hrkt,しー\n")
        << QStringList { u"en"_s } << QStringList { u"End en"_s, u"B en"_s, u"C en"_s };
    // Stop a takes its name from station B, so the record id to look for is B. "B by record" wins
    // over "B by text" although it comes later. Stop c has only Korean and French names, so its
    // English name is empty.
    QTest::newRow("by record before the text, other tables left out")
        << QByteArray("table_name,field_name,language,translation,record_id,field_value\n"
                      "stops,stop_name,en,B by text,,Bee\n"
                      "stops,stop_name,en,B by record,B,\n"
                      "trips,trip_headsign,en,End by record,T,\n"
                      "routes,route_long_name,en,Test route,R,\n"
                      "stops,stop_name,ko,시,c,\n"
                      "stops,stop_name,fr,Cé,c,\n")
        << QStringList { u"en"_s, u"ko"_s }
        << QStringList { u"End by record"_s, u"B by record"_s, QString() };
    // French is not among the languages kept, and a reading is not a translation, so there are no
    // languages and no names to write.
    QTest::newRow("none in the four languages")
        << QByteArray("trans_id,lang,translation\nBee,fr,Bé\nBee,ja-Hrkt,びー\n") << QStringList {}
        << QStringList {};
}

void TestGtfsImport::namesInOtherLanguages()
{
    QFETCH(QByteArray, translations);
    QFETCH(QStringList, languages);
    QFETCH(QStringList, english);
    // c gets sequence 10 and a gets 9, so the trip runs from a to c. The station row has "station"
    // as its fifth field and therefore no call of its own.
    GtfsFeedReader::Files files = Small({ u"c:See"_s, u"a:Platform::B"_s, u"B:Bee:::station"_s });
    files[u"translations.txt"_s] = translations;
    const RouteImport r = ImportOf(files);
    QVERIFY2(r.Ok(), qPrintable(r.error));
    QCOMPARE(r.names.languages, languages);
    if (languages.isEmpty()) {
        QVERIFY(r.names.stops.empty());
        return;
    }
    // Index 0 holds the feed's own text, with the station's name already in place of the
    // platform's. The translations are asked for by language code below.
    QCOMPARE(r.names.headsign.value(0), u"End"_s);
    QCOMPARE(r.names.stops.size(), size_t(2));
    QCOMPARE(r.names.stops[0].value(0), u"Bee"_s);
    QCOMPARE(r.names.stops[1].value(0), u"See"_s);
    QCOMPARE(r.names.Headsign(u"en"_s), english.value(0));
    QCOMPARE(r.names.StopName(0, u"en"_s), english.value(1));
    // A name without a translation comes back empty and is not filled with the original, so a
    // caller can tell that it is missing.
    QCOMPARE(r.names.StopName(1, u"en"_s), english.value(2));
}

void TestGtfsImport::namesFileJoinsTheRouteFiles()
{
    QTemporaryDir dir;
    const QString mine = dir.path();
    const QByteArray names = "\xEF\xBB\xBFja,en\r\n";
    // The names are passed by pointer because they are optional: leaving the argument out means a
    // route without names, which is not the same as an empty file.
    const IoResult<RouteFilesWritten> first = RouteFiles::Write(mine, 5, "fare", "tape", &names);
    QVERIFY2(first.ok(), qPrintable(first.error().message));
    QVERIFY(first.value().wroteNames && !first.value().replacedNames);
    QCOMPARE(first.value().namesPath, mine + u"/5names.csv"_s);

    // A names file that cannot be written leaves the fare file and table as they were.
    QVERIFY(QFile::remove(mine + u"/5names.csv"_s));
    // A folder in the place of the names file makes the last of the three writes fail. It is
    // removed again right after, because the later part of the test writes a names file at the
    // same path.
    QVERIFY(QDir(mine).mkdir(u"5names.csv"_s));
    QVERIFY(!RouteFiles::Write(mine, 5, "new fare", "new tape", &names).ok());
    QVERIFY(QDir(mine).rmdir(u"5names.csv"_s));
    for (const auto& [file, bytes] :
        { std::pair { u"/5.hy3"_s, QByteArray("fare") }, { u"/5tp.csv"_s, QByteArray("tape") } }) {
        QFile f(mine + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    // A route written again without names loses its earlier names file.
    QVERIFY(RouteFiles::Write(mine, 5, "fare", "tape", &names).ok());
    const IoResult<RouteFilesWritten> bare = RouteFiles::Write(mine, 5, "fare 2", "tape 2");
    QVERIFY(bare.ok());
    // replacedNames is true although no names were written: it tells that an earlier names file
    // was there and is now gone. Left in place, it would belong to another version of the route.
    QVERIFY(!bare.value().wroteNames && bare.value().replacedNames);
    QCOMPARE(QDir(mine).entryList(QDir::Files | QDir::Hidden), (QStringList { u"5.hy3"_s, u"5tp.csv"_s }));
}

// The trip's times become the route's timetable: a call that gives only one
// of its times arrives and departs then, hours past 24 stay; a trip that
// does not time every stop, or whose times go back, gets none and says why.
void TestGtfsImport::timetableOfTheTrip_data()
{
    QTest::addColumn<QByteArray>("times"); // arrival,departure of stops 1, 2, 3
    QTest::addColumn<QString>("want"); // the rows as "a-d" in seconds, or the start of the reason
    // Times count from the start of the service day and do not wrap at midnight: 24:50:00 is 24 ×
    // 3600 + 50 × 60 = 89400.
    QTest::newRow("timed") << QByteArray("24:50:00,24:51:00|25:10:00,25:10:30|25:30:00,25:30:00")
                           << u"89400-89460 90600-90630 91800-91800"_s;
    // The first and third calls give only an arrival, the second only a departure; the other time
    // is copied from the one given. An hour of one digit is accepted.
    QTest::newRow("one time of a call")
        << QByteArray("7:00:00,|,7:05:00|07:10:00,") << u"25200-25200 25500-25500 25800-25800"_s;
    QTest::newRow("untimed stop") << QByteArray("07:00:00,07:00:00|,|07:10:00,07:10:00")
                                  << u"stop 2 \"Stop 2\" has no time"_s;
    // "7:5" lacks the seconds and has a minute of one digit. It counts as a wrong time, not as a
    // missing one, so its reason differs from that of the untimed stop.
    QTest::newRow("not a time") << QByteArray("07:00:00,07:00:00|7:5,7:5|07:10:00,07:10:00")
                                << u"stop 2 \"Stop 2\" has a time that is not H:MM:SS"_s;
    QTest::newRow("times go back") << QByteArray("07:00:00,07:00:00|06:00:00,06:00:00|07:10:00,07:10:00")
                                   << u"停留所 2"_s;
}

void TestGtfsImport::timetableOfTheTrip()
{
    QFETCH(QByteArray, times);
    QFETCH(QString, want);
    GtfsFeedReader::Files files = Small({ u"s1:Stop 1"_s, u"s2:Stop 2"_s, u"s3:Stop 3"_s });
    QByteArray table = "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n";
    const QList<QByteArray> calls = times.split('|');
    // The table replaces the one from Small(), with sequence numbers that count up, so here the
    // trip runs in the order written. Each call of the data row already holds its arrival and
    // departure with the comma between them.
    for (int i = 0; i < calls.size(); ++i)
        table += "T,s" + QByteArray::number(i + 1) + ',' + QByteArray::number(i + 1) + ',' + calls[i] + '\n';
    files[u"stop_times.txt"_s] = table;
    const RouteImport r = ImportOf(files);
    QVERIFY2(r.Ok(), qPrintable(r.error));
    // A wanted text that begins with a digit is a list of rows, any other is part of a reason. A
    // new row for a refusal must therefore not begin with a digit.
    if (want.front().isDigit()) {
        QStringList got;
        for (const TimetableRow& row : r.timetable)
            got << u"%1-%2"_s.arg(row.arrival).arg(row.departure);
        QCOMPARE(got.join(u' '), want);
        QCOMPARE(r.timetable.back().stopName, u"Stop 3"_s);
        QVERIFY(r.noTimetable.isEmpty());
    } else {
        QVERIFY(r.timetable.empty());
        // The reason need only contain the wanted text. The import as a whole was fine before
        // this: a trip without usable times loses its timetable but keeps its fares and
        // announcements.
        QVERIFY2(r.noTimetable.contains(want), qPrintable(r.noTimetable));
    }
}

void TestGtfsImport::timetableJoinsTheRouteFiles()
{
    QTemporaryDir dir;
    const QString mine = dir.path();
    GtfsFeedReader::Files files = Small({ u"s1:Stop 1"_s, u"s2:Stop 2"_s });
    files[u"stop_times.txt"_s] = "trip_id,stop_id,stop_sequence,arrival_time,departure_time\n"
                                 "T,s1,1,08:00:00,08:00:00\nT,s2,2,08:04:00,08:04:00\n";
    const RouteImport timed = ImportOf(files);
    const IoResult<RouteFilesWritten> first = GtfsRoutes::WriteRoute(mine, 4, timed);
    QVERIFY2(first.ok(), qPrintable(first.error().message));
    QVERIFY(first.value().wroteTimetable);
    const IoResult<Timetable> read
        = TimetableFile::ReadForRoute(mine + u"/4tt.csv"_s, { u"Stop 1"_s, u"Stop 2"_s });
    QVERIFY2(read.ok(), qPrintable(read.error().message));
    // The last arrival, 08:04:00, read back from the file in seconds: 29040.
    QCOMPARE(read.value().back().arrival, 8 * 3600 + 4 * 60);

    // Written again from a feed without times: the old timetable goes with the rest.
    const IoResult<RouteFilesWritten> bare
        = GtfsRoutes::WriteRoute(mine, 4, ImportOf(Small({ u"s1:Stop 1"_s, u"s2:Stop 2"_s })));
    QVERIFY(bare.ok());
    // The first call wrote 4tt.csv, so the second one reports it as replaced although it wrote
    // none. Times of the earlier feed would otherwise stay beside the new fares.
    QVERIFY(!bare.value().wroteTimetable && bare.value().replacedTimetable);
    QVERIFY(!QFile::exists(mine + u"/4tt.csv"_s));
}

// Three cases: the real library loads with nothing missing, a name that does not exist is
// reported, and a library that does load but lacks the calls is reported too. The last one shows
// that finding the file is not taken as enough.
void TestGtfsImport::missingArchiveLibraryIsNamed()
{
    // The library the program was built against opens with every call used.
    QCOMPARE(Zip().missing, QString());
    // One that is not there is named, with the package that brings it.
    const QString why = OpenZip("libzip-not-there.so.0").missing;
    QVERIFY2(why.contains(QStringLiteral("libzip-not-there.so.0")), qPrintable(why));
    QVERIFY2(why.contains(QStringLiteral("Debian package libzip")), qPrintable(why));
    // A library without libzip's calls is refused as well.
    QVERIFY(!OpenZip("libc.so.6").missing.isEmpty());
}

// Lets a QVariant carry a whole feed, which refusals_data puts in and refusals takes out again.
Q_DECLARE_METATYPE(GtfsFeedReader::Files)

QTEST_GUILESS_MAIN(TestGtfsImport)
#include "TestGtfsImport.moc"
