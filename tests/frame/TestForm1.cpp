// The board window: cell and label places, hidden parts, region, position
// record, dragging and the per-cell settings copied to all cells.
#include "AnsweringBoardHost.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"
#include "frame/Form1.h"
#include "frame/Region.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

// Checks the board window against fixed numbers: its shape, the places of its parts, its stored
// position, its picture, dragging, and the copying of one cell's settings to the others. Tests
// build a fresh board, and most leave it unshown, since geometry, hidden flags and grabbed
// pictures can be read without a window on screen. Places come from a layout in twips, 15 to a
// pixel, rounded to whole pixels. Mouse tests send events straight to a widget, and the
// double-click test answers through the host in place of a dialog.
class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void windowShape();
    void closeRequestIgnored();
    void cellAndLabelPlaces_data();
    void cellAndLabelPlaces();
    void everyCellAndLabelAtItsTwips();
    void hiddenParts();
    void clockStaysOffWhileHidden();
    void clockTickWritesHourAndMinute();
    void formInfoRoundTrip_data();
    void formInfoRoundTrip();
    void pictureDrawnUnscaledOnGrey();
    void dragFromSurfaceOnly();
    void doubleClickCopiesToAll_data();
    void doubleClickCopiesToAll();
    void roundRectRegion_data();
    void roundRectRegion();
};

void TestForm1::windowShape()
{
    Form1 board;
    QVERIFY(board.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(board.size(), QSize(1018, 305));
    QVERIFY(!board.windowIcon().isNull());
    board.ApplyRegion();
    const QRegion mask = board.mask();
    // The rounding takes a single pixel off a corner: (0, 0) is out while its neighbour (1, 0) is
    // in.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(1017, 304)));
    QVERIFY(mask.contains(QPoint(1, 0)));
    QVERIFY(mask.contains(QPoint(500, 150)));
    QVERIFY(mask.contains(QPoint(1017, 150)));
}

void TestForm1::closeRequestIgnored()
{
    Form1 board;
    board.show();
    // close() returns false when the close event is ignored, so the refusal shows in its result as
    // well as in the window staying visible.
    QVERIFY(!board.close());
    QVERIFY(board.isVisible());
}

void TestForm1::cellAndLabelPlaces_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("label");
    // Twips / 15, rounded: 1917 -> 128, 3549 -> 237, 3555 -> 237, 5181 -> 345.
    QTest::newRow("1 top left") << 1 << QRect(19, 38, 52, 20) << QRect(21, 23, 52, 16);
    QTest::newRow("3 row 0 col 2") << 3 << QRect(128, 38, 52, 20) << QRect(128, 23, 52, 16);
    QTest::newRow("5 row 0 col 4") << 5 << QRect(237, 38, 52, 20) << QRect(237, 23, 52, 16);
    QTest::newRow("7 row 0 col 6") << 7 << QRect(345, 38, 52, 20) << QRect(345, 23, 52, 16);
    QTest::newRow("18 row 0 last") << 18 << QRect(944, 38, 52, 20) << QRect(944, 23, 52, 16);
    QTest::newRow("19 row 1 col 0") << 19 << QRect(19, 76, 52, 20) << QRect(21, 60, 52, 16);
    QTest::newRow("23 row 1 col 4") << 23 << QRect(237, 76, 52, 20) << QRect(237, 60, 52, 16);
    QTest::newRow("61 row 3 col 6") << 61 << QRect(345, 150, 52, 20) << QRect(345, 134, 52, 16);
    QTest::newRow("109 row 6 col 0") << 109 << QRect(19, 262, 52, 20) << QRect(21, 246, 52, 16);
    QTest::newRow("126 bottom right") << 126 << QRect(944, 262, 52, 20) << QRect(944, 246, 52, 16);
}

void TestForm1::cellAndLabelPlaces()
{
    QFETCH(int, k);
    QFETCH(QRect, cell);
    QFETCH(QRect, label);
    Form1 board;
    QCOMPARE(board.Degit[k]->geometry(), cell);
    QCOMPARE(board.lblSeiriNum[k]->geometry(), label);
    QCOMPARE(board.Degit[k]->objectName(), QStringLiteral("Degit(%1)").arg(k));
    // isHidden() is false unless the widget was hidden itself, so it can be asked for on a board
    // that has not been shown; isVisible() would be false here for every child.
    QVERIFY(!board.Degit[k]->isHidden());
    QCOMPARE(board.lblSeiriNum[k]->alignment(), Qt::AlignCenter);
    QVERIFY(board.lblSeiriNum[k]->font().bold());
}

void TestForm1::everyCellAndLabelAtItsTwips()
{
    // The board's layout table in twips, 15 twips a pixel.
    const int cellTop[7] = { 570, 1140, 1695, 2250, 2820, 3360, 3930 };
    const int labelTop[7] = { 345, 900, 1470, 2010, 2580, 3135, 3690 };
    // Row 0 has its own left edges, a few twips off the other rows in some columns. After rounding
    // both tables give the same pixels: 3549 / 15 = 236.6 and 3555 / 15 = 237 both become 237.
    // Cutting off the fraction instead would put the first at 236.
    const int leftRow0[18] = { 285, 1125, 1917, 2745, 3549, 4365, 5181, 6000, 6813, 7629, 8445, 9261, 10077,
        10893, 11709, 12525, 13341, 14160 };
    const int left[18] = { 285, 1125, 1920, 2745, 3555, 4365, 5175, 6000, 6810, 7635, 8445, 9255, 10080,
        10890, 11715, 12525, 13335, 14160 };
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    Form1 board;
    for (int k = 1; k <= 126; ++k) {
        // From the number back to row and column: cell 23 gives r = 22 / 18 = 1 and c = 22 % 18 =
        // 4.
        const int r = (k - 1) / 18, c = (k - 1) % 18;
        const int x = r == 0 ? leftRow0[c] : left[c];
        const QRect cell(px(x), px(cellTop[r]), px(780), px(300));
        // Column 0 has a label edge of its own, 315 twips against the cell's 285.
        const QRect label(px(c == 0 ? 315 : x), px(labelTop[r]), px(780), px(240));
        QVERIFY2(board.Degit[k]->geometry() == cell, qPrintable(QStringLiteral("cell %1").arg(k)));
        QVERIFY2(board.lblSeiriNum[k]->geometry() == label, qPrintable(QStringLiteral("label %1").arg(k)));
    }
}

void TestForm1::hiddenParts()
{
    Form1 board;
    // Cell and label 0 exist beside the 126 numbered ones but stay hidden, so loops over the
    // visible board start at 1.
    QVERIFY(board.Degit[0]->isHidden());
    QCOMPARE(board.Degit[0]->pos(), QPoint(140, 2));
    QVERIFY(board.lblSeiriNum[0]->isHidden());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(board.TimeDegit[i]->isHidden());
        QCOMPARE(board.TimeDegit[i]->Keta(), qint16(2));
    }
    QCOMPARE(board.TimeDegit[0]->geometry(), QRect(363, 2, 26, 20));
    QCOMPARE(board.TimeDegit[1]->geometry(), QRect(390, 2, 26, 20));
    QVERIFY(board.ChimeiCtl->isHidden());
    // The negative top puts most of this control above the board: with a height of 192, its last
    // 13 rows reach inside.
    QCOMPARE(board.ChimeiCtl->geometry(), QRect(2, -179, 35, 192));
    QCOMPARE(board.ChimeiCtl->ForeColor(), quint32(0x0080C0FF));
    QVERIFY(!board.Timer1.isActive());
    QCOMPARE(board.Timer1.interval(), 1000);
}

void TestForm1::clockStaysOffWhileHidden()
{
    Form1 board;
    // The clock's digits are hidden on a new board, so the request must leave the timer stopped.
    board.StartClockIfVisible();
    QVERIFY(!board.Timer1.isActive());
    // Gives the digits something to lose, so the empty text below shows that StopClock() clears
    // them even though the timer was not running.
    board.TimeDegit[0]->SetValue(12);
    board.StopClock();
    QCOMPARE(board.TimeDegit[0]->Value().toString(), QString());
    QCOMPARE(board.TimeDegit[1]->Value().toString(), QString());
}

void TestForm1::clockTickWritesHourAndMinute()
{
    Form1 board;
    // The time is read on both sides of the tick, because the minute or hour may change in
    // between. If the tick falls around 10:59 to 11:00, hour 10 or 11 and minute 59 or 0 are
    // accepted.
    const QTime before = QTime::currentTime();
    board.Timer1Timer();
    const QTime after = QTime::currentTime();
    const int hour = board.TimeDegit[0]->Value().toInt();
    const int minute = board.TimeDegit[1]->Value().toInt();
    QVERIFY(hour == before.hour() || hour == after.hour());
    QVERIFY(minute == before.minute() || minute == after.minute());
}

void TestForm1::formInfoRoundTrip_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("origin") << 0 << 0;
    // The values are multiples of 15, so the change to whole pixels loses nothing: -300 is -20
    // pixels and 1200 is 80. Negative places matter for a screen left of or above the main one.
    QTest::newRow("negative left") << -300 << 1200;
    QTest::newRow("negative both") << -1500 << -45;
    QTest::newRow("far right") << 15000 << 9000;
}

void TestForm1::formInfoRoundTrip()
{
    QFETCH(int, left);
    QFETCH(int, top);
    Form1 board;
    board.SetFormInfo(FormInfo { left, top });
    QCOMPARE(board.pos(), QPoint(left / 15, top / 15));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(board.GetFormInfo(), (FormInfo { left, top }));
}

void TestForm1::pictureDrawnUnscaledOnGrey()
{
    Form1 board;
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::red);
    board.SetBoardPicture(small);
    QImage shot = board.grab().toImage();
    QCOMPARE(QColor(shot.pixel(5, 5)), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(99, 12)), QColor(Qt::red)); // above the first row of cells
    // Outside the small picture and right of the last column, which ends at 944 + 52 = 996, so the
    // background shows here.
    const QColor margin(shot.pixel(1010, 300));
    QVERIFY(margin != QColor(Qt::red));
    QCOMPARE(margin.red(), margin.green()); // grey
    QCOMPARE(margin.green(), margin.blue());

    QImage big(2000, 800, QImage::Format_RGB32);
    big.fill(Qt::blue);
    board.SetBoardPicture(big);
    shot = board.grab().toImage();
    QCOMPARE(QColor(shot.pixel(1017, 304)), QColor(Qt::blue)); // cut, not scaled

    // A picture with transparency shows the grey through it, as drawn over grey.
    QImage clear(1018, 305, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // The left part stays fully transparent and the part from column 500 on is half-transparent
    // blue, so one picture tests plain grey and a blend.
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 500; x < clear.width(); ++x)
            clear.setPixel(x, y, qRgba(0, 0, 255, 128));
    board.SetBoardPicture(clear);
    shot = board.grab().toImage();
    // Two reference pixels: the first stays plain grey, the second gets the picture's pixel (600,
    // 12) drawn over grey. Letting the painter blend it gives the same rounding as the board's
    // drawing, which a colour worked out by hand might miss.
    QImage want(2, 1, QImage::Format_RGB32);
    want.fill(QColor(192, 192, 192));
    {
        QPainter p(&want);
        p.drawImage(1, 0, clear, 600, 12, 1, 1);
    }
    QCOMPARE(QColor(shot.pixel(5, 5)), QColor(want.pixel(0, 0)));
    QCOMPARE(QColor(shot.pixel(600, 12)), QColor(want.pixel(1, 0)));
}

namespace {
// Delivers the event straight to w, whichever child lies under the point. The button is the one
// that changed, so a move passes none; buttons is the state after the event, so a release of the
// last one passes none. The global position is worked out from where the widget stands at the time
// of the call.
void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

void TestForm1::dragFromSurfaceOnly()
{
    Form1 board;
    board.move(100, 100);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    // Read back instead of assumed to be (100, 100), since the window system may place the window
    // elsewhere.
    const QPoint start = board.pos();

    // Pressing on a cell: no drag.
    M_Degit* cell = board.Degit[20];
    // Sent to the board at a point over the cell, so the board itself has to tell a cell from the
    // bare surface.
    const QPoint onCell = cell->geometry().center();
    SendMouse(&board, QEvent::MouseButtonPress, onCell, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&board, QEvent::MouseMove, onCell + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    SendMouse(&board, QEvent::MouseButtonRelease, onCell + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(board.pos(), start);

    // Right button on the surface: no drag.
    const QPoint between(10, 5);
    SendMouse(&board, QEvent::MouseButtonPress, between, Qt::RightButton, Qt::RightButton);
    SendMouse(&board, QEvent::MouseMove, between + QPoint(30, 20), Qt::NoButton, Qt::RightButton);
    SendMouse(&board, QEvent::MouseButtonRelease, between, Qt::RightButton, Qt::NoButton);
    QCOMPARE(board.pos(), start);

    // Left button between cells: without a window manager, the board follows the mouse.
    SendMouse(&board, QEvent::MouseButtonPress, between, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&board, QEvent::MouseMove, between + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    SendMouse(&board, QEvent::MouseButtonRelease, between + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    // Retried, because a window's move may be reported back later. The release uses the same local
    // point as the move, and the board must end exactly one offset of (30, 20) from its start.
    QTRY_COMPARE(board.pos(), start + QPoint(30, 20));
}

void TestForm1::doubleClickCopiesToAll_data()
{
    QTest::addColumn<bool>("userSet");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("copied");
    QTest::newRow("confirmed") << true << 1 << true << true;
    QTest::newRow("cancelled") << true << 0 << true << false;
    // A result of 1 is the one that copies; another non-zero result counts as cancelled.
    QTest::newRow("other result") << true << 2 << true << false;
    // The host would answer 1 here, but without the user-set flag it must not be asked at all.
    QTest::newRow("no user settings") << false << 1 << false << false;
}

void TestForm1::doubleClickCopiesToAll()
{
    QFETCH(bool, userSet);
    QFETCH(int, result);
    QFETCH(bool, opened);
    QFETCH(bool, copied);
    AnsweringBoardHost host;
    Form1 board(host);
    QWidget panel;
    board.SetPanelWindow(&panel);
    // Distinct values per cell, so a copy that also carried the value over would show up below.
    // Cell 7 holds text to cover a value that is not a number.
    for (int k = 1; k <= 126; ++k)
        board.Degit[k]->SetValue(k * 10);
    board.Degit[7]->SetValue(QStringLiteral("text"));
    board.Degit[5]->SetUserSet(userSet);

    bool calls = false;
    // Starts as true, so the check for a disabled panel can pass only if the answer ran and found
    // it disabled.
    bool panelEnabledInside = true;
    // Stands in for the settings dialog: it changes the clicked cell before returning, whatever
    // the result is. The changes can reach the other cells only through the copying.
    host.answer = [&](M_Degit& cell) {
        calls = true;
        panelEnabledInside = panel.isEnabled();
        cell.SetZeroMode(2);
        cell.SetShift(1);
        cell.SetFillZero(1);
        return result;
    };
    QTest::mouseDClick(board.Degit[5], Qt::LeftButton);

    QCOMPARE(calls, opened);
    if (opened)
        QVERIFY(!panelEnabledInside);
    // The panel must be usable again on every outcome, cancelled and not opened included.
    QVERIFY(panel.isEnabled());
    for (int k = 1; k <= 126; ++k) {
        const M_Degit* c = board.Degit[k];
        if (k == 7)
            QCOMPARE(c->Value().toString(), QStringLiteral("text"));
        else
            QCOMPARE(c->Value().toInt(), k * 10);
        // The clicked cell was changed by the answer itself, so its settings say nothing about the
        // copying.
        if (k == 5)
            continue;
        QCOMPARE(c->ZeroMode(), qint16(copied ? 2 : 0));
        QCOMPARE(c->Shift(), qint16(copied ? 1 : 0));
        QCOMPARE(c->FillZero(), qint16(copied ? 1 : 0));
        // What the cell shows is what a fresh cell with its settings and value shows.
        M_Degit fresh;
        // Settings first, then the value, into a cell with no drawing history. A board cell that
        // took the new settings but kept its old picture would differ from it.
        fresh.LoadLayout(c->SaveLayout());
        fresh.SetValue(c->Value());
        QVERIFY2(fresh.Picture() == c->Picture(), qPrintable(QStringLiteral("cell %1").arg(k)));
    }
}

void TestForm1::roundRectRegion_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    // The key region: (2, 2) to (28, 25), right and bottom excluded.
    QTest::newRow("top left corner cut") << QPoint(2, 2) << false;
    QTest::newRow("next to the corner") << QPoint(3, 2) << true;
    QTest::newRow("below the corner") << QPoint(2, 3) << true;
    QTest::newRow("bottom right corner cut") << QPoint(27, 24) << false;
    // Right and bottom are excluded, so the last column inside is 27 and the last row 24.
    QTest::newRow("last full column") << QPoint(27, 10) << true;
    QTest::newRow("right edge excluded") << QPoint(28, 10) << false;
    QTest::newRow("bottom edge excluded") << QPoint(10, 25) << false;
    QTest::newRow("outside margin") << QPoint(1, 10) << false;
}

void TestForm1::roundRectRegion()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    QCOMPARE(RoundRectRegion(2, 2, 28, 25, 2, 2).contains(point), inside);
}

QTEST_MAIN(TestForm1)
#include "TestForm1.moc"
