// What the import window reads a feed with: a watch that follows and stops
// the reading, feeds in folders, the listing of patterns, free route numbers
// and writing a route.
#include "FeedFiles.h"
#include "FeedListing.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

QString Feed(const char* name)
{
    // N47_GTFS_FEEDS is a macro that must expand to a string literal, because QStringLiteral works
    // on literals alone. The name is joined to that folder as a relative path.
    return QDir(QStringLiteral(N47_GTFS_FEEDS)).filePath(QString::fromUtf8(name));
}

// Counts the pieces and asks `cancelAt` whether to stop.
class CountingWatch : public GtfsFeedReader::Watch {
public:
    explicit CountingWatch(int cancelAfter = -1)
        : cancelAfter_(cancelAfter)
    {
    }
    // Without an argument the limit is -1 and the reading is never stopped. With 0 the answer is
    // yes before the first piece; with 3 it turns to yes once Progress has been called three
    // times, and it stays yes, because the count never goes down.
    bool Cancelled() const override { return cancelAfter_ >= 0 && pieces >= cancelAfter_; }
    void Progress(qint64 d, qint64 t) override
    {
        // A report may repeat the last position but may not go back, nor pass the total. The flag
        // is never set back to true, so one bad report anywhere in the reading shows at the end.
        if (d < done || t < d)
            monotonic = false;
        done = d;
        total = t;
        ++pieces;
    }
    int pieces = 0;
    qint64 done = 0;
    qint64 total = 0;
    bool monotonic = true;

private:
    int cancelAfter_;
};

} // namespace

// Qt Test calls each private slot as a test of its own, in the order declared. A slot ending in
// _data is not a test: it fills the rows for the slot of the same name without the ending, so the
// two names must change together.
class TestFeedListing : public QObject {
    Q_OBJECT

private slots:
    void progressCoversEveryTable();
    void cancelStopsAtThePiece();
    void folderReadsAsTheArchive();
    void folderMissingATable();
    void listing();
    void realFeedListing();
    void nextFreeRoute_data();
    void nextFreeRoute();
    void writeRouteRefusesAndLeavesNothing();
};

void TestFeedListing::progressCoversEveryTable()
{
    // The padding adds 20000 rows, about 309 KB, to stop_times.txt. A feed of the default size
    // would be too small to show that a long table is reported piece by piece.
    const GtfsFeedReader::Files files = FeedFiles::TwoRoutes(2, 20000);
    // The expected total is the plain sum of the table sizes, so the final report has to count
    // each table of the feed to its last byte.
    qint64 bytes = 0;
    for (const auto& f : files)
        bytes += f.second.size();
    CountingWatch watch;
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(files, {}, {}, &watch);
    QVERIFY2(feed.ok(), qPrintable(feed.error().message));
    QVERIFY(watch.monotonic);
    QVERIFY(watch.pieces > 50); // stop_times.txt came in many pieces
    QCOMPARE(watch.done, bytes);
    QCOMPARE(watch.total, bytes);
}

void TestFeedListing::cancelStopsAtThePiece()
{
    const GtfsFeedReader::Files files = FeedFiles::TwoRoutes(2, 20000);
    // 0 stops before anything is read, 3 early on, and 40 well inside the long table;
    // progressCoversEveryTable makes sure that the same feed has more than 50 pieces.
    for (const int at : { 0, 3, 40 }) {
        CountingWatch watch(at);
        const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(files, {}, {}, &watch);
        QVERIFY(!feed.ok());
        QCOMPARE(feed.error().code, GtfsFeedReader::kCancelled);
        QCOMPARE(watch.pieces, at); // not one piece more once cancelled
        // The watch has already reached its limit and goes on answering yes, so List must refuse
        // even an empty feed instead of returning an empty listing.
        const IoResult<FeedListing> listing = GtfsRoutes::List(GtfsFeed(), &watch);
        QCOMPARE(listing.ok(), false);
    }
    // Through an archive and a folder too.
    QTemporaryDir dir;
    QVERIFY(FeedFiles::WriteZip(dir.filePath(QStringLiteral("f.zip")), files));
    QVERIFY(FeedFiles::WriteFolder(dir.filePath(QStringLiteral("f")), files));
    for (const QString& path : { dir.filePath(QStringLiteral("f.zip")), dir.filePath(QStringLiteral("f")) }) {
        CountingWatch watch(2);
        const IoResult<FeedListing> listing = GtfsRoutes::Read(path, &watch);
        QVERIFY(!listing.ok());
        QCOMPARE(listing.error().code, GtfsFeedReader::kCancelled);
        QCOMPARE(watch.pieces, 2);
    }
}

void TestFeedListing::folderReadsAsTheArchive()
{
    const GtfsFeedReader::Files files = FeedFiles::TwoRoutes(3);
    QTemporaryDir dir;
    QVERIFY(FeedFiles::WriteZip(dir.filePath(QStringLiteral("f.zip")), files));
    QVERIFY(FeedFiles::WriteFolder(dir.filePath(QStringLiteral("f")), files));
    const IoResult<FeedListing> zip = GtfsRoutes::Read(dir.filePath(QStringLiteral("f.zip")));
    const IoResult<FeedListing> folder = GtfsRoutes::Read(dir.filePath(QStringLiteral("f")));
    QVERIFY2(zip.ok(), qPrintable(zip.error().message));
    QVERIFY2(folder.ok(), qPrintable(folder.error().message));
    QCOMPARE(folder.value().patterns.size(), zip.value().patterns.size());
    // Entries are compared by position, so both ways of reading must also give the patterns in the
    // same order. The sizes were compared just before, which keeps the index valid for the
    // folder's list.
    for (size_t i = 0; i < zip.value().patterns.size(); ++i) {
        const PatternEntry& a = zip.value().patterns[i];
        const PatternEntry& b = folder.value().patterns[i];
        QCOMPARE(b.pattern.tripIds, a.pattern.tripIds);
        QCOMPARE(b.coverage.priced, a.coverage.priced);
    }
    QCOMPARE(folder.value().feed->Reading(QStringLiteral("本町")), QStringLiteral("ほんまち"));
}

void TestFeedListing::folderMissingATable()
{
    GtfsFeedReader::Files files = FeedFiles::TwoRoutes();
    // The table is taken out before the folder is written, so Read finds a folder that lacks one
    // file. The message expected below starts with the path of the feed and then gives the reason.
    files.erase(QStringLiteral("stops.txt"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("feed"));
    QVERIFY(FeedFiles::WriteFolder(path, files));
    const IoResult<FeedListing> listing = GtfsRoutes::Read(path);
    QVERIFY(!listing.ok());
    QCOMPARE(listing.error().message, path + QStringLiteral(": the feed has no stops.txt"));
}

void TestFeedListing::listing()
{
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Parse(FeedFiles::TwoRoutes(3));
    QVERIFY(feed.ok());
    const IoResult<FeedListing> listing = GtfsRoutes::List(feed.value());
    QVERIFY(listing.ok());
    // Route A's three trips call at the same stops and make one pattern; B's single trip makes the
    // other. A has 4 stops and so 6 pairs, of which 5 are priced: a3 to a4 has no rule, hence
    // Partly.
    const std::vector<PatternEntry>& p = listing.value().patterns;
    QCOMPARE(p.size(), size_t(2));
    QCOMPARE(p[0].routeTitle, QStringLiteral("1 中央線"));
    QCOMPARE(p[0].first, QStringLiteral("駅前"));
    QCOMPARE(p[0].last, QStringLiteral("車庫前"));
    QCOMPARE(p[0].pattern.tripIds.size(), 3);
    QCOMPARE(p[0].Cover(), FareCover::Partly);
    QCOMPARE(p[1].Cover(), FareCover::None);
}

void TestFeedListing::realFeedListing()
{
    // The listing is the one n47-farefile prints: same patterns, same coverage.
    const IoResult<FeedListing> listing = GtfsRoutes::Read(Feed("gtfs.1013.joshin_bus.zip"));
    QVERIFY2(listing.ok(), qPrintable(listing.error().message));
    const GtfsFeed& feed = *listing.value().feed;
    const std::vector<StopPattern> patterns = GtfsImport::Patterns(feed);
    QCOMPARE(listing.value().patterns.size(), patterns.size());
    // Patterns and coverage are worked out again straight from the importer and compared by
    // position, so a listing that sorts or drops patterns fails here.
    for (size_t i = 0; i < patterns.size(); ++i) {
        QCOMPARE(listing.value().patterns[i].pattern.tripIds, patterns[i].tripIds);
        QCOMPARE(listing.value().patterns[i].coverage.priced, GtfsImport::Coverage(feed, patterns[i]).priced);
    }
}

void TestFeedListing::nextFreeRoute_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("next");
    QTest::newRow("empty") << QStringList {} << 1;
    QTest::newRow("1 and 2, any case")
        << QStringList { QStringLiteral("1.hy3"), QStringLiteral("2.HY3") } << 3;
    QTest::newRow("a gap") << QStringList { QStringLiteral("1.hy3"), QStringLiteral("3.hy3") } << 2;
    // None of these takes number 1: a leading zero, an announcement table and a name with
    // something after .hy3 are all passed over, so the answer stays 1.
    QTest::newRow("not the board's names")
        << QStringList { QStringLiteral("01.hy3"), QStringLiteral("1tp.csv"), QStringLiteral("1.hy3.tmp") }
        << 1;
}

void TestFeedListing::nextFreeRoute()
{
    QFETCH(QStringList, files);
    QFETCH(int, next);
    QTemporaryDir dir;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        // Opening for writing is enough to create the file, and it stays empty: the number is
        // found from names alone, not from content.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(GtfsRoutes::NextFreeRoute(dir.path()), next);
}

void TestFeedListing::writeRouteRefusesAndLeavesNothing()
{
    QTemporaryDir dir;
    RouteImport broken;
    broken.error = QStringLiteral("the trip has one stop");
    QCOMPARE(GtfsRoutes::WriteRoute(dir.path(), 1, broken).error().message, broken.error);
    RouteImport tooMany;
    // 400 records are more than the 301 stops a fare table holds. Here the error field is empty,
    // so the refusal must come from the records themselves and not from a failed import.
    tooMany.records.resize(400);
    QVERIFY(!GtfsRoutes::WriteRoute(dir.path(), 1, tooMany).ok());
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestFeedListing)
#include "TestFeedListing.moc"
