// The window "路線データの取り込み": feeds read on the worker and listed,
// the filter, the preview's marks, the files it writes, refused feeds and
// a cancelled reading.
#include "FeedFiles.h"
#include "fare/FareFileWriter.h"
#include "platform/widgets/MessageBox.h"
#include "routes/widgets/RouteImporter.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// N47_GTFS_FEEDS has to be defined by the build as a string literal, since QStringLiteral takes
// nothing else. QDir adds the separator between folder and name.
QString Feed(const char* name)
{
    return QDir(QStringLiteral(N47_GTFS_FEEDS)).filePath(QString::fromUtf8(name));
}

// Reads `path` in the window and waits for the end; whether it listed the feed.
bool ReadIn(RouteImporter& w, const QString& path)
{
    // wait() counts only signals that arrive while it runs its own event loop. The helper
    // therefore relies on ReadingEnded being delivered after OpenFeed has returned; one emitted
    // inside OpenFeed would leave the wait to time out.
    QSignalSpy ended(&w, &RouteImporter::ReadingEnded);
    w.OpenFeed(path);
    if (!ended.wait(60000))
        return false;
    return ended.takeFirst().at(0).toBool();
}

// A file that can't be opened gives a marker text, not an empty array, so that an existing file of
// zero bytes can be told from one that is gone.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Looks up top-level cells only. A row or column out of range gives an invalid index and so an
// empty text, which fails a comparison instead of crashing.
QString Cell(const QAbstractItemModel* m, int row, int column, int role = Qt::DisplayRole)
{
    return m->index(row, column).data(role).toString();
}

// Keeps the calls in order with their arguments, so a test can check both what was set and that a
// refused import added no further entry.
class RecordingTarget : public ImportedRouteTarget {
public:
    void SetImportedRoute(int route, const QString& folder) override { set << qMakePair(route, folder); }
    QList<QPair<int, QString>> set;
};

} // namespace

class TestRouteImporter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so the box
    // counts checked in refusedFeeds and cancel cover that one run only.
    void init() { MessageBox::ResetHistory(); }
    void barTable();
    void listsRealFeeds_data();
    void listsRealFeeds();
    void folderFeedAndFilter();
    void previewMarksGapsAndConflicts();
    void importWritesWhatTheToolWrites();
    void refusedFeeds_data();
    void refusedFeeds();
    void cancel();
};

void TestRouteImporter::barTable()
{
    // Every control of the bar is built, under its name, with a tooltip where it acts.
    RouteImporter w(QString(), nullptr);
    // The same number picks the table row and the control, so RouteImporterTable() must stay in
    // the order of ImportControl, with Count last. A row out of place shows up as a wrong object
    // name.
    for (int i = 0; i < static_cast<int>(ImportControl::Count); ++i) {
        const ControlRow& row = RouteImporterTable()[static_cast<size_t>(i)];
        QWidget* c = w.Control(static_cast<ImportControl>(i));
        // QVERIFY2 leaves the function when it fails, so the pointer is not used below when the
        // control was not built.
        QVERIFY2(c, qPrintable(row.name));
        QCOMPARE(c->objectName(), row.name);
        if (row.kind != ControlKind::Label)
            QVERIFY2(!c->toolTip().isEmpty(), qPrintable(row.name));
    }
    // No feed has been opened, so the title stands alone; once one is listed it ends with the
    // feed's file name, as listsRealFeeds checks.
    QCOMPARE(w.windowTitle(), QStringLiteral("路線データの取り込み"));
}

void TestRouteImporter::listsRealFeeds_data()
{
    QTest::addColumn<QString>("feed");
    QTest::newRow("uenomura") << Feed("gtfs.1034.uenomura_com.zip");
    QTest::newRow("takayama") << Feed("gtfs.1040.gunma_takayamamura_com.zip");
    QTest::newRow("joshin") << Feed("gtfs.1013.joshin_bus.zip");
    QTest::newRow("toyama") << Feed("city-toyama-kureha-gtfs.zip");
}

// The expected values come from a second reading of the feed with the same reader and GtfsImport
// functions. This checks that the window passes on their results in the order of Patterns(), not
// that the functions themselves are right.
void TestRouteImporter::listsRealFeeds()
{
    QFETCH(QString, feed);
    RouteImporter w(QString(), nullptr);
    QVERIFY(ReadIn(w, feed));
    const IoResult<GtfsFeed> read = GtfsFeedReader::Open(feed);
    QVERIFY(read.ok());
    const std::vector<StopPattern> patterns = GtfsImport::Patterns(read.value());
    const QAbstractItemModel* list = w.PatternView()->model();
    QCOMPARE(list->rowCount(), static_cast<int>(patterns.size()));
    for (int i = 0; i < list->rowCount(); ++i) {
        const StopPattern& p = patterns[static_cast<size_t>(i)];
        const FareCoverage c = GtfsImport::Coverage(read.value(), p);
        QCOMPARE(Cell(list, i, PatternListModel::FirstTrip), p.tripIds.first());
        QCOMPARE(Cell(list, i, PatternListModel::Stops).toInt(), static_cast<int>(p.stops.size()));
        QCOMPARE(Cell(list, i, PatternListModel::Trips).toInt(), static_cast<int>(p.tripIds.size()));
        const QString fares = Cell(list, i, PatternListModel::Fares);
        // With 5 of 6 pairs priced neither word may appear. A pattern without any pairs has priced
        // and pairs both 0, so it must show すべて and not なし, which is why the next check also asks
        // for pairs above 0.
        QCOMPARE(fares == u"すべて", c.priced == c.pairs);
        QCOMPARE(fares == u"なし", c.priced == 0 && c.pairs > 0);
    }
    // The first pattern is shown at once.
    QVERIFY(w.Shown());
    QCOMPARE(w.FarePreview()->model()->rowCount(), static_cast<int>(patterns.front().stops.size()));
    QVERIFY(w.windowTitle().endsWith(QFileInfo(feed).fileName()));
}

void TestRouteImporter::folderFeedAndFilter()
{
    QTemporaryDir dir;
    // The argument 3 shows up as the trip count of the first pattern below. OpenFeed is given a
    // plain folder here and a zip in the other tests.
    QVERIFY(FeedFiles::WriteFolder(dir.filePath(QStringLiteral("feed")), FeedFiles::TwoRoutes(3)));
    RouteImporter w(QString(), nullptr);
    QVERIFY(ReadIn(w, dir.filePath(QStringLiteral("feed"))));
    const QAbstractItemModel* list = w.PatternView()->model();
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(Cell(list, 0, PatternListModel::Route), QStringLiteral("1 中央線"));
    QCOMPARE(Cell(list, 0, PatternListModel::Headsign), QStringLiteral("車庫前"));
    QCOMPARE(Cell(list, 0, PatternListModel::Ends), QStringLiteral("駅前 → 車庫前"));
    QCOMPARE(Cell(list, 0, PatternListModel::Trips), QStringLiteral("3"));
    // Four stops make 4 * 3 / 2 = 6 pairs. Only a3 -> a4 lacks a fare, which leaves 5; the pair
    // with two differing rules still counts as priced.
    QCOMPARE(Cell(list, 0, PatternListModel::Fares), QStringLiteral("一部 (5/6)"));
    QCOMPARE(Cell(list, 1, PatternListModel::Fares), QStringLiteral("なし"));

    auto* filter = static_cast<QLineEdit*>(w.Control(ImportControl::Filter));
    // The list is checked right after setText with no event loop in between, so the filter has to
    // act at once. 東線 does not occur in the Ends text of the row that stays, so another field has
    // to match.
    filter->setText(QStringLiteral("東線"));
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(Cell(list, 0, PatternListModel::Ends), QStringLiteral("東口 → 駅前"));
    QCOMPARE(w.FarePreview()->model()->rowCount(), 3); // the pattern left is the one shown
    filter->setText(QStringLiteral("nothing like it"));
    QCOMPARE(list->rowCount(), 0);
    filter->clear();
    QCOMPARE(list->rowCount(), 2);
}

void TestRouteImporter::previewMarksGapsAndConflicts()
{
    QTemporaryDir dir;
    QVERIFY(FeedFiles::WriteZip(dir.filePath(QStringLiteral("f.zip")), FeedFiles::TwoRoutes()));
    RouteImporter w(QString(), nullptr);
    QVERIFY(ReadIn(w, dir.filePath(QStringLiteral("f.zip"))));
    QVERIFY(w.SelectPattern(0));
    const QAbstractItemModel* fares = w.FarePreview()->model();
    QCOMPARE(fares->rowCount(), 4);
    QCOMPARE(fares->columnCount(), 4);
    // Below the diagonal, cell (r, c) is the fare from stop c to stop r: (3, 0) is a1 -> a4, 250.
    // On the diagonal it is the fare of the next ride, so (0, 0) repeats a1 -> a2, 170.
    struct Expect {
        int row, column;
        const char* text;
        int mark;
    };
    using M = FarePreviewModel;
    // Row = stop, column = ticket: a2 -> a4 has two rules (210, 250), a3 -> a4 none.
    const Expect cells[] = {
        { 0, 0, "170", M::Plain }, // ticket just issued at a1: the fare to a2
        { 1, 0, "170", M::Plain }, { 2, 0, "210", M::Plain }, { 3, 0, "250", M::Plain },
        { 3, 1, "210", M::Conflict }, { 3, 2, "—", M::Gap },
        { 2, 2, "—", M::Gap }, // at a3 the next ride, a3 -> a4, has no fare
        { 3, 3, "0", M::Plain }, // the last stop has no ride onwards
    };
    for (const Expect& e : cells) {
        QCOMPARE(Cell(fares, e.row, e.column), QString::fromUtf8(e.text));
        QCOMPARE(fares->index(e.row, e.column).data(M::MarkRole).toInt(), e.mark);
    }
    // The conflict cell shows 210 alone, so its tooltip has to lead the user to the file with the
    // differing rules.
    QVERIFY(Cell(fares, 3, 1, Qt::ToolTipRole).contains(QStringLiteral("fare_rules.txt")));
    QVERIFY(!fares->index(0, 1).data().isValid()); // outside the triangle
    // The message counts pairs of stops, not cells: a3 -> a4 is marked as a gap in two cells, (2,
    // 2) and (3, 2), but is counted once.
    QVERIFY(w.Message().contains(QStringLiteral("運賃のない区間 1")));
    QVERIFY(w.Message().contains(QStringLiteral("規則の食い違い 1")));

    const QAbstractItemModel* tape = w.TapePreview()->model();
    QCOMPARE(tape->rowCount(), 4);
    // The first tape row names the terminal, not the stop where the trip starts; the intermediate
    // stop 本町 comes after it.
    QCOMPARE(Cell(tape, 0, TapePreviewModel::Name), QStringLiteral("車庫前"));
    QCOMPARE(Cell(tape, 1, TapePreviewModel::Name), QStringLiteral("本町"));
    QCOMPARE(Cell(tape, 1, TapePreviewModel::Reading), QStringLiteral("ほんまち"));
    QCOMPARE(Cell(tape, 1, TapePreviewModel::Text), QStringLiteral("次は、ほんまちです。"));
    // A stop without a reading gets a visible placeholder, so the gap is noticed before the
    // import.
    QCOMPARE(Cell(tape, 2, TapePreviewModel::Reading), QStringLiteral("(読みなし)"));
}

void TestRouteImporter::importWritesWhatTheToolWrites()
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("f.zip"));
    const QString out = dir.filePath(QStringLiteral("routes"));
    QVERIFY(FeedFiles::WriteZip(zip, FeedFiles::TwoRoutes()));
    QVERIFY(QDir().mkpath(out));
    // The file must be there before the window is built, because the proposed number is checked
    // straight after construction. It stays at zero bytes, which the end of this test uses to see
    // that it was not overwritten.
    QFile(out + QStringLiteral("/1.hy3")).open(QIODevice::WriteOnly); // route 1 is taken
    RecordingTarget target;
    RouteImporter w(out, &target);
    auto* number = static_cast<QSpinBox*>(w.Control(ImportControl::RouteNumber));
    QCOMPARE(number->value(), 2);
    QVERIFY(ReadIn(w, zip));
    QVERIFY(w.SelectPattern(0));
    QVERIFY(w.Control(ImportControl::Import)->isEnabled());
    // The answer has to be queued before the click, as the box is opened and answered while the
    // click is being handled.
    MessageBox::setNextAnswer(QMessageBox::Yes); // set it on the board
    QTest::mouseClick(static_cast<QPushButton*>(w.Control(ImportControl::Import)), Qt::LeftButton);
    // Comparing the whole list also proves that the target was called exactly once.
    QCOMPARE(target.set, (QList<QPair<int, QString>> { { 2, out } }));
    QCOMPARE(number->value(), 3);

    // The bytes the fare-file tool writes for the same trip, read as it reads it.
    const IoResult<GtfsFeed> one = GtfsFeedReader::Open(zip, { QStringLiteral("A1") });
    QVERIFY(one.ok());
    // The window worked from the whole feed, this import from trip A1 alone. Equal bytes mean that
    // the other trips and the other route have no influence on the files of the chosen pattern.
    const RouteImport r = GtfsImport::Import(one.value(), QStringLiteral("A1"));
    QCOMPARE(FileBytes(out + QStringLiteral("/2.hy3")), FareFileWriter::FileBytes(r.records));
    QCOMPARE(FileBytes(out + QStringLiteral("/2tp.csv")), GtfsImport::TapeBytes(r.tape));

    // Over a route that is there: asked first; No leaves it.
    number->setValue(1);
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(!w.ImportSelected());
    QCOMPARE(MessageBox::Last().icon, QMessageBox::Question);
    QVERIFY(MessageBox::Last().text.contains(QStringLiteral("すでにあります")));
    // An empty array here means the file still exists with its zero bytes; had it been removed,
    // FileBytes would return its marker.
    QCOMPARE(FileBytes(out + QStringLiteral("/1.hy3")), QByteArray());
    QCOMPARE(target.set.size(), 1);
}

// The first column is a keyword that refusedFeeds turns into a file on disk. For "missing" nothing
// is created, so the path leads nowhere.
void TestRouteImporter::refusedFeeds_data()
{
    QTest::addColumn<QString>("make"); // what the feed is
    QTest::addColumn<QString>("reason");
    QTest::newRow("no stops.txt") << QStringLiteral("nostops") << QStringLiteral("the feed has no stops.txt");
    QTest::newRow("not an archive") << QStringLiteral("text") << QStringLiteral("Not a zip archive");
    QTest::newRow("nothing there") << QStringLiteral("missing") << QStringLiteral("no such file");
}

void TestRouteImporter::refusedFeeds()
{
    QFETCH(QString, make);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.zip"));
    if (make == u"nostops") {
        GtfsFeedReader::Files files = FeedFiles::TwoRoutes();
        files.erase(QStringLiteral("stops.txt"));
        QVERIFY(FeedFiles::WriteZip(path, files));
    } else if (make == u"text") {
        // The file object ends with this block, which flushes and closes it before the window
        // opens the path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("route_id\n");
    }
    // The window gets an existing output folder, so a missing folder can't be what keeps the
    // Import button disabled below.
    RouteImporter w(dir.path(), nullptr);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!ReadIn(w, path));
    // Exactly one box also tells a refusal from a timeout in ReadIn, which would return false as
    // well.
    QCOMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().icon, QMessageBox::Warning);
    QCOMPARE(MessageBox::Last().title, QStringLiteral("路線データの取り込み"));
    QVERIFY2(MessageBox::Last().text.startsWith(QStringLiteral("路線データを読み込めません。\n") + path),
        qPrintable(MessageBox::Last().text));
    QVERIFY2(MessageBox::Last().text.contains(reason), qPrintable(MessageBox::Last().text));
    QCOMPARE(w.PatternView()->model()->rowCount(), 0);
    QVERIFY(!w.Control(ImportControl::Import)->isEnabled());
}

void TestRouteImporter::cancel()
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big"));
    // The feed has to be large enough to be still in reading when Cancel is pressed. With a small
    // one the reading could finish first and ReadingEnded would carry true.
    QVERIFY(FeedFiles::WriteFolder(big, FeedFiles::TwoRoutes(2, 1500000)));
    const QString small = dir.filePath(QStringLiteral("small.zip"));
    QVERIFY(FeedFiles::WriteZip(small, FeedFiles::TwoRoutes()));

    RouteImporter w(QString(), nullptr);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(ReadIn(w, small));
    QCOMPARE(w.PatternView()->model()->rowCount(), 2);

    // Cancelled once it has made progress, with the Cancel button: no box,
    // the listing before it stays.
    QSignalSpy ended(&w, &RouteImporter::ReadingEnded);
    QSignalSpy progressed(&w, &RouteImporter::Progressed);
    w.OpenFeed(big);
    // OpenFeed returns while the reading goes on, and the window must already report it, or the
    // Cancel button could not be used from the start.
    QVERIFY(w.IsReading());
    QVERIFY(w.Control(ImportControl::Cancel)->isEnabled());
    QVERIFY(progressed.wait(30000));
    QTest::mouseClick(static_cast<QPushButton*>(w.Control(ImportControl::Cancel)), Qt::LeftButton);
    QVERIFY(ended.wait(30000));
    QCOMPARE(ended.takeFirst().at(0).toBool(), false);
    QVERIFY(!w.IsReading());
    QCOMPARE(w.Message(), QStringLiteral("読み込みを中止しました。"));
    QCOMPARE(MessageBox::Count(), 0);
    QCOMPARE(w.PatternView()->model()->rowCount(), 2);
    QVERIFY(!w.Control(ImportControl::Cancel)->isEnabled());

    // Esc cancels too; a new feed afterwards reads as ever.
    w.OpenFeed(big);
    // The key goes to the table, not to the window, so Esc has to work while the list has the
    // focus. There is no wait for progress here, which covers a cancel early in the reading.
    QTest::keyClick(w.PatternView(), Qt::Key_Escape);
    QVERIFY(ended.wait(30000));
    QCOMPARE(ended.takeFirst().at(0).toBool(), false);
    QVERIFY(ReadIn(w, small));

    // A window closed while it reads stops the worker and goes.
    auto* closing = new RouteImporter(QString(), nullptr);
    closing->OpenFeed(big);
    delete closing;
}

QTEST_MAIN(TestRouteImporter)
#include "TestRouteImporter.moc"
