// The whole board as the user sees it, compared pixel for pixel with pictures
// kept in tests/fixtures/board: the lamp test, two stops of a route, and the
// dark board after start-up. N47_WRITE_BOARD_PICTURES=DIR writes the pictures
// this build paints into DIR instead (to make new references on purpose).
#include "AnsweringBoardHost.h"
#include "controls/widgets/M_Degit.h"
#include "controls/widgets/mdlN47_000.h"
#include "frame/ApplyDefaults.h"
#include "frame/Form1.h"
#include "platform/Typefaces.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QtTest>
#include <functional>
#include <future>
#include <utility>
#include <vector>

namespace {

// A stop's fares: ordinary fares, zeros and -1 (shown dark under the default
// zero mode), an empty text and a value longer than the cell.
QVariant Fare(int stop, int k)
{
    if (k == 126)
        return 12345 + stop;
    if (k == 125)
        return QString();
    if ((k + stop) % 11 == 0)
        return 0;
    if ((k + stop) % 17 == 0)
        return -1;
    return 170 + 10 * ((k * 7 + stop * 3) % 97);
}

struct Board {
    SettingsStore settings;
    AnsweringBoardHost host;
    Form1 form { host };
    Board()
    {
        mdlN47_000::Cells cells {};
        for (int k = 0; k <= Form1::kCells; ++k)
            cells[static_cast<size_t>(k)] = form.Degit[static_cast<size_t>(k)];
        mdlN47_000::InitDegitCells(cells);
        BoardStart::ApplyDefaults(settings, form);
        form.ApplyRegion();
        form.show();
    }
    void Stop(int stop)
    {
        for (int k = 1; k <= Form1::kCells; ++k)
            form.SetCellValue(k, Fare(stop, k));
    }
    QImage Grab() { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Paints a widget receives, and the area they covered.
struct PaintLog : QObject {
    int paints = 0;
    QRegion area;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            area += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

// What the window shows now, as the last repaints left it (not painted afresh).
QImage OnScreen(QWidget& w)
{
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestBoardPicture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void surfaceStartsNoPoolThread(); // first: no pool thread is there yet
    void looksAsBefore();
    void stepRepaintsCellsOnly();
    void quickStepsEndOnTheLastOne();
    void everyCellChangedShowsAsDrawn();
    void doubleClickOnTheBoardReachesTheCell();
    void hiddenCellShowsThePanel();
    void surfaceDrawnAheadShowsTheBoard();

private:
    void Check(const QImage& got, const QString& name);
};

void TestBoardPicture::initTestCase()
{
    // As the program starts: its style and the font stand-ins.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    Typefaces::Install();
}

void TestBoardPicture::Check(const QImage& got, const QString& name)
{
    const QString out = qEnvironmentVariable("N47_WRITE_BOARD_PICTURES");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        QVERIFY(got.save(out + QLatin1Char('/') + name + QStringLiteral(".png")));
        return;
    }
    const QImage want = QImage(QStringLiteral(N47_FIXTURES "/board/") + name + QStringLiteral(".png"))
                            .convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!want.isNull(), qPrintable(name));
    QCOMPARE(got.size(), want.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y)) {
                if (!differing++)
                    first = QPoint(x, y);
            }
    if (differing) {
        const QString path
            = QDir::temp().filePath(QStringLiteral("n47-board-") + name + QStringLiteral(".png"));
        got.save(path);
        QFAIL(qPrintable(QStringLiteral("%1: %2 pixels differ, first at (%3, %4); this build's picture is %5")
                             .arg(name)
                             .arg(differing)
                             .arg(first.x())
                             .arg(first.y())
                             .arg(path)));
    }
}

void TestBoardPicture::looksAsBefore()
{
    Board board;
    Check(board.Grab(), QStringLiteral("dark"));

    for (int k = 1; k <= Form1::kCells; ++k)
        board.form.ResetCell(k, true);
    Check(board.Grab(), QStringLiteral("lamp"));

    board.Stop(5);
    Check(board.Grab(), QStringLiteral("stop5"));

    // The next stop over the last one, with the labels of another scheme and
    // colour, as the options and the backlight set them.
    board.Stop(6);
    mdlN47_000::Labels labels {};
    for (int k = 0; k <= Form1::kCells; ++k)
        labels[static_cast<size_t>(k)] = board.form.lblSeiriNum[static_cast<size_t>(k)];
    mdlN47_000::SeirikenNumSet(labels, 2, 1);
    board.form.SetLabelColor(0xC0FFC0);
    Check(board.Grab(), QStringLiteral("stop6"));

    // Back to the lamp test: every cell changes again.
    for (int k = 1; k <= Form1::kCells; ++k)
        board.form.ResetCell(k, true);
    Check(board.Grab(), QStringLiteral("lamp-green"));
}

void TestBoardPicture::stepRepaintsCellsOnly()
{
    Board board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.form));
    QTest::qWait(50);
    PaintLog boardLog, labelLog;
    board.form.installEventFilter(&boardLog);
    for (int k = 1; k <= Form1::kCells; ++k)
        board.form.lblSeiriNum[static_cast<size_t>(k)]->installEventFilter(&labelLog);

    board.Stop(7);
    QTRY_VERIFY(boardLog.paints > 0);
    QCoreApplication::processEvents();
    QRegion cells;
    for (int k = 1; k <= Form1::kCells; ++k)
        cells += board.form.Degit[static_cast<size_t>(k)]->geometry();
    QCOMPARE(labelLog.paints, 0);
    QVERIFY((boardLog.area - cells).isEmpty()); // cells only: no label, no panel surface
    QVERIFY(boardLog.area.contains(board.form.Degit[1]->geometry()));
    // Cell 4's fare is 0, dark as the blank before: its picture did not change.
    QVERIFY(!boardLog.area.intersects(board.form.Degit[4]->geometry()));

    // The same fares again change no picture and paint nothing.
    const int paints = boardLog.paints;
    board.Stop(7);
    QTest::qWait(50);
    QCOMPARE(boardLog.paints, paints);
}

void TestBoardPicture::quickStepsEndOnTheLastOne()
{
    // Steps quicker than the screen shows them may share a repaint; the
    // board must end showing the last one, every cell of it.
    Board board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.form));
    for (int stop = 1; stop <= 40; ++stop) {
        board.Stop(stop);
        QCoreApplication::processEvents();
    }
    QTest::qWait(100);
    QCoreApplication::processEvents();
    QCOMPARE(OnScreen(board.form), board.Grab());
    for (int k = 1; k <= Form1::kCells; ++k)
        QCOMPARE(board.form.Degit[static_cast<size_t>(k)]->Value(), Fare(40, k));
}

void TestBoardPicture::everyCellChangedShowsAsDrawn()
{
    // A step that changes every cell is copied straight into the window's
    // picture: the screen must show what the board draws.
    Board board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.form));
    QTRY_COMPARE(OnScreen(board.form), board.Grab());
    for (int stop = 1; stop <= 2; ++stop) {
        for (int k = 1; k <= Form1::kCells; ++k)
            board.form.SetCellValue(k, 1000 * stop + k);
        QTRY_COMPARE(OnScreen(board.form), board.Grab());
    }
}

void TestBoardPicture::doubleClickOnTheBoardReachesTheCell()
{
    Board board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.form));
    QList<M_Degit*> opened;
    board.host.answer = [&](M_Degit& cell) {
        opened << &cell;
        return 0;
    };
    const QPoint onCell = board.form.Degit[40]->geometry().center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(onCell), QPointF(board.form.mapToGlobal(onCell)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board.form, &dbl);
    QCOMPARE(opened, QList<M_Degit*> { board.form.Degit[40] });

    // Between the cells nothing opens.
    QMouseEvent between(QEvent::MouseButtonDblClick, QPointF(5, 5),
        QPointF(board.form.mapToGlobal(QPoint(5, 5))), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board.form, &between);
    QCOMPARE(opened.size(), 1);
}

void TestBoardPicture::hiddenCellShowsThePanel()
{
    // The board draws its cells: one hidden shows the panel picture there,
    // and shown again it is back.
    Board board;
    QVERIFY(QTest::qWaitForWindowExposed(&board.form));
    board.Stop(5);
    const QImage before = board.Grab();
    QTRY_COMPARE(OnScreen(board.form), before);
    M_Degit* cell = board.form.Degit[30];
    cell->hide();
    QTRY_VERIFY(OnScreen(board.form) != before);
    const QRect r = cell->geometry();
    const QImage panel = board.form.BoardPicture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(OnScreen(board.form).copy(r), panel.copy(r));
    cell->show();
    QTRY_COMPARE(OnScreen(board.form), before);
}

void TestBoardPicture::surfaceStartsNoPoolThread()
{
    // The toolkit's pool threads, once started, stay a while with their
    // memory; drawing the surface on its thread needs none of them.
    Board board;
    const SurfaceLook look = board.form.Surface();
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = threads();
    QVERIFY(before > 0);
    QVERIFY(!std::async(std::launch::async, [&look] { return Form1::DrawSurface(look); }).get().isNull());
    QCOMPARE(threads(), before);
}

void TestBoardPicture::surfaceDrawnAheadShowsTheBoard()
{
    // The board under its cells, drawn on another thread for the first
    // paint, shows on screen as the board draws itself.
    {
        Board board;
        QVERIFY(board.form.PrepareSurface());
        QVERIFY(!board.form.PrepareSurface()); // once
        QVERIFY(QTest::qWaitForWindowExposed(&board.form));
        QTRY_COMPARE(OnScreen(board.form), board.Grab());
        Check(OnScreen(board.form), QStringLiteral("dark"));
        QVERIFY(!board.form.PrepareSurface()); // painted
    }
    // Drawn on another thread, with the labels of another scheme and colour.
    {
        Board board;
        mdlN47_000::Labels labels {};
        for (int k = 0; k <= Form1::kCells; ++k)
            labels[static_cast<size_t>(k)] = board.form.lblSeiriNum[static_cast<size_t>(k)];
        mdlN47_000::SeirikenNumSet(labels, 2, 1);
        board.form.SetLabelColor(0xC0FFC0);
        const SurfaceLook look = board.form.Surface();
        QImage drawn = std::async(std::launch::async, [&look] { return Form1::DrawSurface(look); }).get();
        QImage shown = board.Grab();
        QPainter cover(&drawn), coverShown(&shown);
        for (int k = 1; k <= Form1::kCells; ++k) {
            cover.fillRect(board.form.Degit[static_cast<size_t>(k)]->geometry(), Qt::black);
            coverShown.fillRect(board.form.Degit[static_cast<size_t>(k)]->geometry(), Qt::black);
        }
        cover.end(), coverShown.end();
        QCOMPARE(drawn, shown);
    }
    // What changes between the start of the drawing and the paint shows, and
    // not the surface drawn before.
    const std::vector<std::pair<const char*, std::function<void(Form1&)>>> changes {
        { "label colour", [](Form1& f) { f.SetLabelColor(0x0000FF); } },
        { "label text", [](Form1& f) { f.lblSeiriNum[20]->setText(QStringLiteral("９９")); } },
        { "label hidden", [](Form1& f) { f.lblSeiriNum[3]->hide(); } },
        { "picture",
            [](Form1& f) {
                QImage picture(f.size(), QImage::Format_RGB32);
                picture.fill(QColor(20, 90, 160));
                f.SetBoardPicture(picture);
            } },
    };
    for (const auto& [what, change] : changes) {
        Board ahead, plain;
        QVERIFY(ahead.form.PrepareSurface());
        change(ahead.form);
        change(plain.form);
        QVERIFY2(ahead.Grab() == plain.Grab(), what);
    }
}

QTEST_MAIN(TestBoardPicture)
#include "TestBoardPicture.moc"
