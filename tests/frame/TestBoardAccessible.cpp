// The board as screen readers see it: the cells' names, the table's shape,
// places on the screen, and the current stop.
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"
#include "frame/BoardAccessible.h"
#include "frame/BoardKiosk.h"
#include "frame/Form1.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

// The tests ask the board's accessible interface what a screen reader would ask. Its children come
// in one fixed order that the index sums below rely on: the cells, then their labels, then the
// current stop.
class TestBoardAccessible : public QObject {
    Q_OBJECT
private slots:
    void cellName_data();
    void cellName();
    void table();
    void placesAtTheZoom_data();
    void placesAtTheZoom();
    void currentStop();
};

// Each row gives the label's text, the characters shown and the lamp flag, then the name they must
// produce.
void TestBoardAccessible::cellName_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("lamp");
    QTest::addColumn<QString>("name");
    // The leading blank of the shown digits is dropped, and the name gains the counter after the
    // label and the currency after the fare.
    QTest::newRow("fare") << u"12"_s << u" 210"_s << false << u"12番 210円"_s;
    // Full-width digits in the label come out as plain ones.
    QTest::newRow("full-width label") << u"１２"_s << u"1050"_s << false << u"12番 1050円"_s;
    QTest::newRow("blank") << u"3"_s << QString() << false << u"3番 表示なし"_s;
    // Four blanks count as nothing shown, just like an empty text.
    QTest::newRow("dark positions") << u"3"_s << u"    "_s << false << u"3番 表示なし"_s;
    // With the lamp flag set, 8888 is announced as a test and gets no currency.
    QTest::newRow("lamp test") << u"7"_s << u"8888"_s << true << u"7番 全点灯 8888"_s;
    // A label that is not a number keeps its text, inner space included, and gets no counter.
    QTest::newRow("word label") << u"無 券"_s << u"170"_s << false << u"無 券 170円"_s;
    QTest::newRow("plain label") << QString() << u"170"_s << false << u"番号なし 170円"_s;
    QTest::newRow("not a number") << u"5"_s << u"-1"_s << false << u"5番 -1円"_s;
}

void TestBoardAccessible::cellName()
{
    QFETCH(QString, label);
    QFETCH(QString, shown);
    QFETCH(bool, lamp);
    QFETCH(QString, name);
    QCOMPARE(BoardAccessible::CellName(label, shown, lamp), name);
}

// 7 rows of 18 cells in ticket order, each named by what it shows, at its
// place on the screen; the labels with their texts; hidden labels invisible.
void TestBoardAccessible::table()
{
    Form1 board;
    board.move(40, 30);
    board.show();
    // Positions on the screen are compared below, so the window has to be in place first.
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board.InitDegitCells();
    board.lblSeiriNum[12]->setText(u"12"_s);
    board.SetCellValue(12, 210);
    board.ResetCell(13, true);

    // Qt keeps this interface in its cache and owns it, so the test must not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&board);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QAccessibleTableInterface* table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 7);
    QCOMPARE(table->columnCount(), 18);
    // Cells count from 1 but rows, columns and children from 0, so cell 12 is row 0, column 11 and
    // child 11.
    QAccessibleInterface* cell = table->cellAt(0, 11);
    QCOMPARE(cell->text(QAccessible::Name), u"12番 210円"_s);
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 0);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), 11);
    // The end offset is exclusive: 0 to 3 gives the first three characters.
    QCOMPARE(cell->textInterface()->text(0, 3), u"12番"_s);
    QCOMPARE(iface->indexOfChild(cell), 11);
    // Cell 13, set by ResetCell above; only the end is compared because this test does not set
    // that cell's label.
    QVERIFY(table->cellAt(0, 12)->text(QAccessible::Name).endsWith(u"全点灯 8888"_s));
    QCOMPARE(table->cellAt(6, 17)->text(QAccessible::Name), u"18番 表示なし"_s); // design label "１８"
    // Rows run from 0 to 6, so row 7 has to give null.
    QVERIFY(!table->cellAt(7, 0));

    // Places: the cell's on the board, on the screen.
    const QRect onScreen(board.mapToGlobal(board.Degit[12]->geometry().topLeft()), board.Degit[12]->size());
    QCOMPARE(cell->rect(), onScreen);
    // childAt takes screen coordinates and must return the very same object as cellAt, not an
    // equal one.
    QCOMPARE(iface->childAt(onScreen.center().x(), onScreen.center().y()), cell);
    QVERIFY(!cell->state().invisible);

    // Labels follow the cells, so label 12 is child kCells + 11.
    QAccessibleInterface* label = iface->child(Form1::kCells + 11);
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), u"12"_s);
    QVERIFY(label->rect().isValid() && iface->rect().contains(label->rect()));
    board.SetLabelsVisible(false);
    // A hidden label stays among the children and only changes its state, so the indexes after it
    // do not shift.
    QVERIFY(label->state().invisible);
}

void TestBoardAccessible::placesAtTheZoom_data()
{
    QTest::addColumn<double>("zoom"); // 0: full screen, at the zoom that fits
    QTest::newRow("200 %") << 2.0;
    QTest::newRow("67 %") << 0.67;
    QTest::newRow("full screen") << 0.0;
}

void TestBoardAccessible::placesAtTheZoom()
{
    // A cell's and a label's rectangles are where the zoomed board draws them.
    QFETCH(double, zoom);
    Form1 board;
    // Declared after the board, so it is destroyed first, while the board still exists.
    BoardKiosk kiosk(board);
    board.move(40, 30);
    if (zoom > 0)
        board.SetZoom(zoom);
    else
        kiosk.Enter(QGuiApplication::primaryScreen());
    // window() gives whichever top-level widget holds the board, with or without the kiosk.
    board.window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.window()));
    // At zoom 1 the drawn places would equal the plain geometry and the checks below would prove
    // nothing.
    QVERIFY(board.Zoom() != 1.0);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&board);
    // A widget's geometry stays in unzoomed board units; Zoomed() turns it into drawn pixels and
    // mapToGlobal() moves it onto the screen.
    const auto onScreen = [&](const QWidget* w) {
        const QRect zoomed = board.Zoomed(w->geometry());
        return QRect(board.mapToGlobal(zoomed.topLeft()), zoomed.size());
    };
    // Both ends of the board, one more cell of the first row, and 77 from the middle: 76 = 4 x 18
    // + 4, so row 4, column 4.
    for (const int k : { 1, 12, 77, 126 }) {
        QAccessibleInterface* cell = iface->child(k - 1);
        QCOMPARE(cell->rect(), onScreen(board.Degit[size_t(k)]));
        // bottomRight() is the last pixel inside the rectangle, where a rounding slip of one pixel
        // would miss the cell.
        const QPoint inside = cell->rect().bottomRight();
        QCOMPARE(iface->childAt(inside.x(), inside.y()), cell);
        QCOMPARE(iface->child(Form1::kCells + k - 1)->rect(), onScreen(board.lblSeiriNum[size_t(k)]));
    }
    // The current stop has the top 20 units of the board, over its full width, as its place.
    const QRect strip = board.Zoomed(QRect(0, 0, Form1::kClientWidth, 20));
    QCOMPARE(
        iface->child(2 * Form1::kCells)->rect(), QRect(board.mapToGlobal(strip.topLeft()), strip.size()));
}

// The current stop is the board's status child (its change is announced
// through the bus: e2e_atspi listens for it).
void TestBoardAccessible::currentStop()
{
    // The board is never shown: role, name and index need no window.
    Form1 board;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&board);
    QAccessibleInterface* stop = iface->child(2 * Form1::kCells);
    QCOMPARE(stop->role(), QAccessible::StatusBar);
    QCOMPARE(stop->text(QAccessible::Name), u"停留所なし"_s); // before any route
    board.SetChimei(u"中央一丁目"_s);
    // The interface fetched before the change is asked again, so the name has to be read from the
    // board at each call.
    QCOMPARE(stop->text(QAccessible::Name), u"中央一丁目"_s);
    QCOMPARE(iface->indexOfChild(stop), 2 * Form1::kCells);
}

QTEST_MAIN(TestBoardAccessible)
#include "TestBoardAccessible.moc"
