// The board's paint path: the fast copy into the window's picture against the
// painter, and the board at other zooms against the board drawn at that size.
#include "AnsweringBoardHost.h"
#include "controls/widgets/M_Degit.h"
#include "controls/widgets/mdlN47_000.h"
#include "frame/AppFrame.h"
#include "frame/ApplyDefaults.h"
#include "frame/BoardKiosk.h"
#include "frame/Form1.h"
#include "frame/StartOptions.h"
#include "platform/Colour.h"
#include "platform/Typefaces.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <QtTest>

#include <cmath>

namespace {

// Checks the board's picture by reading pixels back from the screen and comparing them with a
// second drawing of the same state, then checks how the zoom is stepped, kept, fitted and undone.
// The fixture builds a shown board at a given zoom and paint path, fills it with repeatable values
// and renders it afresh for comparison. Repaints arrive through the event loop, so screen
// comparisons after a change are retried until they match. The kept zoom lives in a settings store
// shared by the tests, which is emptied once before the first of them.
struct Board {
    SettingsStore settings;
    AnsweringBoardHost host;
    // Built from host, so it is declared after it; members are destroyed in reverse order, and the
    // form is gone before the host it was given.
    Form1 form { host };
    explicit Board(double zoom = 1.0, bool directCopy = true)
    {
        mdlN47_000::Cells cells {};
        // Index 0 goes in with the numbered cells, hence the <= here, while loops over the board's
        // numbered cells start at 1.
        for (int k = 0; k <= Form1::kCells; ++k)
            cells[static_cast<size_t>(k)] = form.Degit[static_cast<size_t>(k)];
        mdlN47_000::InitDegitCells(cells);
        BoardStart::ApplyDefaults(settings, form);
        form.SetDirectCopy(directCopy);
        form.SetZoom(zoom);
        form.ApplyRegion();
        form.show();
    }
    void Stop(int stop)
    {
        // The values repeat for a given stop and change with the next one, since 3 is not a
        // multiple of 97. Cell 1 gets 150 + 10 * 10 = 250 at stop 1 and 280 at stop 2. Multiples
        // of 13 stay at 0; the others run from 150 to 1110.
        for (int k = 1; k <= Form1::kCells; ++k)
            form.SetCellValue(k, k % 13 == 0 ? QVariant(0) : QVariant(150 + 10 * ((k * 7 + stop * 3) % 97)));
    }
    // Renders the form anew into a pixmap instead of reading the screen, so it serves as the
    // reference for what the screen should reach. Using the same RGB32 format as OnScreen keeps
    // alpha and format differences out of the comparison.
    QImage Grab() { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// What the window shows now, as its last repaints left it.
QImage OnScreen(QWidget& w)
{
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts unequal pixels inside the region. The rectangles of a QRegion do not overlap, so no pixel
// is counted twice. The region must lie within both images, because pixel() needs valid
// coordinates.
int Differing(const QImage& a, const QImage& b, const QRegion& within)
{
    int n = 0;
    for (const QRect& r : within)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

class TestBoardSurface : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fastCopyShowsWhatThePainterDraws_data();
    void fastCopyShowsWhatThePainterDraws();
    void zoomedBoardIsDrawnAtItsSize_data();
    void zoomedBoardIsDrawnAtItsSize();
    void zoomStepsAndKeeps();
    void zoomFromTheBoardsMenu();
    void keptZoomRead_data();
    void keptZoomRead();
    void fullScreenFit_data();
    void fullScreenFit();
    void fullScreenOption_data();
    void fullScreenOption();
    void fullScreenAndBack();
};

// Runs once before the other tests. Test mode comes first, so that standard locations looked up
// later are the test ones. Emptying the store is what lets zoomStepsAndKeeps start from a kept
// zoom of 100.
void TestBoardSurface::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("N47"), QStringLiteral("N47")).clear();
    // One fixed style keeps the drawing independent of the desktop's own; if Fusion cannot be
    // created, the current style stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    Typefaces::Install();
}

void TestBoardSurface::fastCopyShowsWhatThePainterDraws_data()
{
    QTest::addColumn<double>("zoom");
    for (const double z : { 1.0, 0.5, 1.5, 3.0 })
        QTest::addRow("%d %%", int(z * 100)) << z;
}

void TestBoardSurface::fastCopyShowsWhatThePainterDraws()
{
    // The same steps on two boards, one copying pictures into its window's
    // picture, one drawing them with the painter: the screens agree pixel
    // for pixel, with the first paint and with the steps after it.
    QFETCH(double, zoom);
    Board fast(zoom, true), painted(zoom, false);
    // Has to come before the waits below: they run the event loop, where the first paint can
    // happen, and then there would be nothing left to draw ahead.
    QVERIFY(fast.form.PrepareSurface()); // the first paint takes the surface drawn ahead
    QVERIFY(QTest::qWaitForWindowExposed(&fast.form));
    QVERIFY(QTest::qWaitForWindowExposed(&painted.form));
    for (int stop = 1; stop <= 3; ++stop) {
        fast.Stop(stop);
        painted.Stop(stop);
        // The painted board must first show its own new state. Without this wait both screens
        // could still hold the previous stop and agree with each other while neither had
        // repainted.
        QTRY_COMPARE(OnScreen(painted.form), painted.Grab());
        QTRY_COMPARE(OnScreen(fast.form), OnScreen(painted.form));
    }
    // A few cells only: the region no longer holds every cell.
    for (const int k : { 1, 40, 126 }) {
        // Stop() gives 0 or at least 150, so 7 is a real change for each of these three cells.
        fast.form.SetCellValue(k, 7);
        painted.form.SetCellValue(k, 7);
    }
    QTRY_COMPARE(OnScreen(painted.form), painted.Grab());
    QTRY_COMPARE(OnScreen(fast.form), OnScreen(painted.form));
}

void TestBoardSurface::zoomedBoardIsDrawnAtItsSize_data()
{
    QTest::addColumn<double>("zoom");
    for (const double z : { 0.5, 1.5, 3.0 })
        QTest::addRow("%d %%", int(z * 100)) << z;
}

void TestBoardSurface::zoomedBoardIsDrawnAtItsSize()
{
    QFETCH(double, zoom);
    Board usual, zoomed(zoom);
    // Both boards get the same values, so the lit pixels of a cell can be compared between the two
    // sizes further down.
    usual.Stop(4);
    zoomed.Stop(4);
    QVERIFY(QTest::qWaitForWindowExposed(&zoomed.form));
    // Halves round away from zero: at 0.5 the height 152.5 becomes 153, at 1.5 the height 457.5
    // becomes 458.
    const QSize size(int(std::lround(1018 * zoom)), int(std::lround(305 * zoom)));
    QCOMPARE(zoomed.form.size(), size);
    QTRY_COMPARE(OnScreen(zoomed.form), zoomed.Grab());
    const QImage shown = OnScreen(zoomed.form);

    // Under the cells: the panel picture scaled to the size and each label's
    // text drawn in its font at that size, not a stretched board.
    // (grey where the picture does not reach, as at the usual size).
    const QImage picture = zoomed.form.BoardPicture();
    QImage want(size, QImage::Format_RGB32);
    want.fill(QColor(192, 192, 192));
    {
        // The inner block ends this painter before another one is opened on the same image, as an
        // image takes one active painter at a time.
        QPainter p(&want);
        p.drawImage(0, 0,
            picture.scaled(int(std::lround(picture.width() * zoom)),
                int(std::lround(picture.height() * zoom)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QRegion cells;
    for (int k = 1; k <= Form1::kCells; ++k)
        cells += zoomed.form.Zoomed(zoomed.form.Degit[k]->geometry());
    {
        QPainter p(&want);
        for (int k = 1; k <= Form1::kCells; ++k) {
            const QLabel* label = zoomed.form.lblSeiriNum[k];
            QFont font = label->font();
            // pixelSize() is -1 for a font set in points, so the size has to be scaled in
            // whichever unit the font uses.
            if (font.pixelSize() > 0)
                font.setPixelSize(int(std::lround(font.pixelSize() * zoom)));
            else
                font.setPointSizeF(font.pointSizeF() * zoom);
            p.setFont(font);
            p.setPen(label->palette().color(QPalette::WindowText));
            // A label reaches one pixel row into the cell below it: at the usual size label 1
            // covers rows 23 to 38 and cell 1 starts at row 38. Cutting the cells out keeps the
            // text off them.
            p.setClipRegion(QRegion(zoomed.form.Zoomed(label->geometry())) - cells);
            p.drawText(zoomed.form.Zoomed(label->geometry()), int(label->alignment()), label->text());
        }
    }
    const QRegion surface
        = QRegion(QRect(QPoint(2, 2), size - QSize(4, 4))) - cells; // inside the round corners
    // The two pictures are written to the temporary directory only on a mismatch, before the
    // comparison below ends the test, so that the difference can be looked at.
    if (Differing(shown, want, surface)) {
        shown.save(QDir::temp().filePath(QStringLiteral("n47-zoom-shown.png")));
        want.save(QDir::temp().filePath(QStringLiteral("n47-zoom-want.png")));
    }
    QCOMPARE(Differing(shown, want, surface), 0);

    // The cells: drawn at the size, so sharp: only the cell's three colours,
    // and as many lit pixels as the usual drawing, times the area's scale.
    for (const int k : { 1, 20, 77, 126 }) {
        const M_Degit* cell = zoomed.form.Degit[k];
        const QRect place = zoomed.form.Zoomed(cell->geometry());
        QCOMPARE(cell->Picture().size(), place.size());
        const QColor back = ColorFromBgr(cell->BackColor()), base = ColorFromBgr(cell->BaseForeColor()),
                     lit = ColorFromBgr(cell->DegitForeColor());
        // Returns the number of lit pixels in the rectangle, or -1 at the first pixel that is none
        // of the three colours. A real count is 0 or more, so the two results cannot be confused.
        const auto litPixels = [&](const QImage& image, const QRect& r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb c = image.pixel(x, y);
                    if (c != back.rgb() && c != base.rgb() && c != lit.rgb())
                        return -1; // a blend: a stretched picture
                    n += c == lit.rgb();
                }
            return n;
        };
        const int at = litPixels(shown, place);
        const int usualLit = litPixels(OnScreen(usual.form), usual.form.Degit[k]->geometry());
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("cell %1 has blended pixels").arg(k)));
        // Also guards the division below against zero.
        QVERIFY(usualLit > 0);
        // The count should grow with the area, but strokes drawn at another size do not scale
        // exactly, hence the wide range. With 100 lit pixels at the usual size, zoom 3 predicts
        // 900, and counts between 540 and 1440 pass.
        const double ratio = at / (usualLit * zoom * zoom);
        QVERIFY2(ratio > 0.6 && ratio < 1.6, qPrintable(QStringLiteral("cell %1: %2").arg(k).arg(ratio)));
    }
}

// Expects a kept zoom of 100 at the start, so it has to run before the tests that leave another
// one in the store. Qt Test runs the slots in the order they are declared.
void TestBoardSurface::zoomStepsAndKeeps()
{
    Board board;
    QCOMPARE(Form1::SavedZoomPercent(), 100);
    // Rounded, because a zoom such as 1.1 is not exact in binary and its percentage may miss the
    // whole number slightly.
    const auto percent = [&] { return int(std::lround(board.form.Zoom() * 100)); };
    board.form.ZoomStep(1);
    QCOMPARE(percent(), 110);
    QCOMPARE(Form1::SavedZoomPercent(), 110);
    // More steps than there are up to the limit, so the surplus calls show that stepping stops
    // there.
    for (int i = 0; i < 20; ++i)
        board.form.ZoomStep(1);
    QCOMPARE(percent(), Form1::kZoomMax);
    QCOMPARE(board.form.size(), QSize(3054, 915));
    board.form.ZoomStep(-1);
    QCOMPARE(percent(), 250);
    for (int i = 0; i < 20; ++i)
        board.form.ZoomStep(-1);
    QCOMPARE(percent(), Form1::kZoomMin);
    QCOMPARE(Form1::SavedZoomPercent(), 50);
    // Between the steps (a full-screen zoom), a step goes to the next one.
    board.form.SetZoom(1.3);
    board.form.ZoomStep(-1);
    QCOMPARE(percent(), 125);
    // A step of 0 goes back to the usual size, here from 125.
    board.form.ZoomStep(0);
    QCOMPARE(percent(), 100);
    QCOMPARE(board.form.size(), QSize(1018, 305));

    // A double-click on a zoomed cell reaches that cell.
    board.form.SetZoom(2.5);
    QList<M_Degit*> opened;
    board.host.answer = [&](M_Degit& cell) {
        opened << &cell;
        return 0;
    };
    // geometry() is in the usual size's coordinates, so it is scaled to find where the cell
    // appears. The event goes to the form itself, which has to find the cell under the point.
    const QPoint onCell = board.form.Zoomed(board.form.Degit[100]->geometry()).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(onCell), QPointF(board.form.mapToGlobal(onCell)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board.form, &dbl);
    QCOMPARE(opened, QList<M_Degit*> { board.form.Degit[100] });
}

void TestBoardSurface::zoomFromTheBoardsMenu()
{
    Board board;
    const auto pick = [&](const QString& text) {
        // Queued before the event is sent, because the menu runs inside sendEvent, which returns
        // once the menu is closed. The timer fires in that inner loop, triggers the entry with
        // this text and closes the menu. If no enabled entry matches, nothing is triggered and the
        // zoom check after pick() fails.
        QTimer::singleShot(0, [text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                if (a->text() == text && a->isEnabled())
                    a->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), board.form.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&board.form, &event);
    };
    pick(QStringLiteral("拡大"));
    QCOMPARE(board.form.Zoom(), 1.1);
    pick(QStringLiteral("縮小"));
    // The first of the two goes from 110 back to 100, the second on to 90.
    pick(QStringLiteral("縮小"));
    QCOMPARE(board.form.Zoom(), 0.9);
    QCOMPARE(Form1::SavedZoomPercent(), 90);
    pick(QStringLiteral("等倍 (100 %)"));
    QCOMPARE(board.form.Zoom(), 1.0);
}

void TestBoardSurface::keptZoomRead_data()
{
    QTest::addColumn<QVariant>("kept");
    QTest::addColumn<int>("percent");
    QTest::newRow("a step") << QVariant(150) << 150;
    QTest::newRow("between steps") << QVariant(133) << 133;
    // Whole numbers outside the range are pulled to its nearer end.
    QTest::newRow("too large") << QVariant(1000) << 300;
    QTest::newRow("too small") << QVariant(0) << 50;
    // Converting this text to an int yields 0, which as a number would become 50. Expecting 100
    // means a failed conversion has to be told apart from a stored 0.
    QTest::newRow("not a number") << QVariant(QStringLiteral("big")) << 100;
}

void TestBoardSurface::keptZoomRead()
{
    QFETCH(QVariant, kept);
    QFETCH(int, percent);
    QSettings(QStringLiteral("N47"), QStringLiteral("N47")).setValue(QStringLiteral("Board/Zoom"), kept);
    QCOMPARE(Form1::SavedZoomPercent(), percent);
}

void TestBoardSurface::fullScreenFit_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("board");
    // The smaller of the two ratios wins: 600 / 305 is about 1.967 and 3840 / 1018 about 3.77, so
    // the width becomes 1018 * 1.967, rounded to 2003.
    QTest::newRow("wide screen: full height") << QSize(3840, 600) << QSize(2003, 600);
    QTest::newRow("full hd: full width") << QSize(1920, 1080) << QSize(1920, 575);
    QTest::newRow("portrait") << QSize(1080, 1920) << QSize(1080, 324);
    // The fit also shrinks: 800 / 1018 is about 0.786, which gives a height of 240.
    QTest::newRow("smaller than the board") << QSize(800, 600) << QSize(800, 240);
}

void TestBoardSurface::fullScreenFit()
{
    QFETCH(QSize, area);
    QFETCH(QSize, board);
    const double z = BoardKiosk::FitZoom(QSize(Form1::kClientWidth, Form1::kClientHeight), area);
    QCOMPARE(BoardSurface::Zoomed(QRect(0, 0, Form1::kClientWidth, Form1::kClientHeight), z).size(), board);
}

void TestBoardSurface::fullScreenOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("screen");
    QTest::newRow("none") << QStringList {} << false << QString();
    QTest::newRow("alone") << QStringList { QStringLiteral("--fullscreen") } << true << QString();
    QTest::newRow("a number") << QStringList { QStringLiteral("--fullscreen"), QStringLiteral("1") } << true
                              << QStringLiteral("1");
    QTest::newRow("a name, joined") << QStringList { QStringLiteral("--fullscreen=HDMI-1") } << true
                                    << QStringLiteral("HDMI-1");
    // An argument that is itself an option is not taken as the screen's name, so the screen stays
    // empty and the settings file is still read.
    QTest::newRow("before another option") << QStringList { QStringLiteral("--fullscreen"),
        QStringLiteral("--settings"), QStringLiteral("x.in4") }
                                           << true << QString();
}

void TestBoardSurface::fullScreenOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullScreen);
    QFETCH(QString, screen);
    const CommandLine command = ParseCommandLine(QStringList { QStringLiteral("N47") } + arguments);
    // Checked before the dereferences below, which need a start to be there.
    QVERIFY(command.start);
    QCOMPARE(command.start->fullScreen, fullScreen);
    QCOMPARE(command.start->fullScreenOn, screen);
    QCOMPARE(command.start->settingsFile.isEmpty(), !arguments.contains(QStringLiteral("--settings")));
}

void TestBoardSurface::fullScreenAndBack()
{
    // The board goes into a window as large as the screen, at the zoom that
    // fits, and comes back to its own window, place and zoom.
    QTemporaryDir dir;
    // The settings file is named in a fresh, empty directory, so no earlier file is found there.
    // The directory is declared before the frame and therefore outlives it.
    StartOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    AppFrame frame(options);
    frame.StartUp();
    Form1& board = frame.Board();
    board.SetZoom(1.5);
    const QPoint place = board.pos();
    frame.ToggleFullScreen(QString());
    QVERIFY(frame.FullScreen());
    QWidget* window = board.window();
    QVERIFY(window != &board);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(window->geometry(), screen);
    const double fit = BoardKiosk::FitZoom(QSize(Form1::kClientWidth, Form1::kClientHeight), screen.size());
    QCOMPARE(board.Zoom(), fit);
    QVERIFY(window->rect().contains(board.geometry()));
    QVERIFY(board.width() == screen.width() || board.height() == screen.height());
    // Inside the full-screen window the fast copy lands where the painter draws.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // New values after the window is exposed, so the comparison below covers a repaint inside the
    // full-screen window and not just its first paint.
    for (int k = 1; k <= Form1::kCells; ++k)
        board.SetCellValue(k, 300 + k);
    // Grabs the whole window and cuts the board's rectangle out of it, as the board is now a child
    // and not a window of its own.
    const auto shown = [&] { return OnScreen(*window).copy(board.geometry()); };
    // (Its round corners show the black behind: not compared.)
    QRegion inside(QRect(QPoint(0, 0), board.size()));
    for (const QPoint corner : { QPoint(0, 0), QPoint(board.width() - 4, 0), QPoint(0, board.height() - 4),
             QPoint(board.width() - 4, board.height() - 4) })
        inside -= QRect(corner, QSize(4, 4));
    const QImage drawn = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTRY_COMPARE(Differing(shown(), drawn, inside), 0);
    // Closed by the window manager, it gives the board back.
    window->close();
    // Checked at once, without a retry: the board has to be back by the time close() returns.
    QVERIFY(!frame.FullScreen());
    QVERIFY(board.isWindow());
    // A second round, this time naming the screen by number. The zoom and place checked at the end
    // must therefore survive two trips, one ended by closing the window and one by toggling.
    frame.ToggleFullScreen(QStringLiteral("0"));
    QVERIFY(frame.FullScreen());

    frame.ToggleFullScreen(QString());
    QVERIFY(!frame.FullScreen());
    QVERIFY(board.isWindow());
    QCOMPARE(board.Zoom(), 1.5);
    QCOMPARE(board.pos(), place);
    QVERIFY(board.isVisible());
}

QTEST_MAIN(TestBoardSurface)
#include "TestBoardSurface.moc"
