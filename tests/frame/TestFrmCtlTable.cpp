// The operation panel's control table against the panel's layout: twip
// boxes, captions, colours (0x00BBGGRR) and fonts as designed.
#include "frame/frmCtlTable.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the panel's control table as plain data, without building a widget. rows_data() supplies
// the designed values for one control at a time, and rows() finds that control in the table by its
// full name and compares field by field. The other two tests walk the whole table instead: one for
// distinct names and the order of parents and children, one for the ids behind the rows. The tests
// share no state, since each fetches its own table, so they can run alone or in any order.
class TestFrmCtlTable : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void namesUnique();
    void idsNameTheRows();
};

void TestFrmCtlTable::rows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips"); // size -1: left open; null: place left open too
    QTest::addColumn<QString>("caption");
    // The colours are 64-bit so that -1, expected where the design gives no colour, cannot meet a
    // 0x00BBGGRR value.
    QTest::addColumn<qint64>("fore");
    QTest::addColumn<qint64>("back");
    QTest::addColumn<QString>("font"); // "family points bold", empty: inherited
    const QString keypad = u"Frame1(1)"_s, lists = u"Frame1(0)"_s, f6 = u"Frame6"_s;
    const QString gothic = u"ＭＳ ゴシック 14.25 0"_s;
    // The full name is both the data tag and the first column, so a failure report names the
    // control.
    auto row = [](const QString& name, const QString& parent, const QRect& r, const QString& caption,
                   qint64 fore, qint64 back, const QString& font) {
        QTest::newRow(qUtf8Printable(name)) << name << parent << r << caption << fore << back << font;
    };
    // A negative top still makes a valid QRect, because validity depends on the size alone, so
    // this box is compared in full.
    row(u"Frame1(1)"_s, QString(), QRect(30, -60, 1995, 2625), QString(), -1, 0x000000, QString());
    row(u"Label9"_s, keypad, QRect(255, 165, 1545, 330), QString(), 0xFFFFFF, -1, QString());
    // Blue is the high byte and red the low one: 0x000080FF is blue 00, green 80, red FF, which is
    // orange.
    row(u"Label2(0)"_s, keypad, QRect(225, 180, 810, 315), QString(), 0x000080FF, -1, gothic);
    row(u"Label2(1)"_s, keypad, QRect(1125, 180, 150, 150), u"-"_s, 0x000080FF, -1, gothic);
    row(u"Label2(2)"_s, keypad, QRect(1290, 180, 465, 270), QString(), 0x000080FF, -1, gothic);
    const int left[3] = { 330, 810, 1290 };
    const int top[3] = { 570, 975, 1395 };
    // Digits run left to right but from the bottom row up, as on a calculator. 7 gets left[6 % 3]
    // = 330 and top[2 / 3] = 570, the top row; 1 gets left[0] = 330 and top[8 / 3] = 1395, the
    // bottom one.
    for (int i = 1; i <= 9; ++i)
        row(u"CommandButton1(%1)"_s.arg(i), keypad, QRect(left[(i - 1) % 3], top[(9 - i) / 3], 450, 390),
            QString::number(i), 0x000000, 0x00E0E0E0, u"ＭＳ Ｐゴシック 15.75 1"_s);
    // The 0 key cannot join the loop: (0 - 1) % 3 is -1 in C++, outside left. Its box is also 405
    // high where the others have 390.
    row(u"CommandButton1(0)"_s, keypad, QRect(330, 1815, 450, 405), u"0"_s, 0x000000, 0x00E0E0E0,
        u"ＭＳ Ｐゴシック 15.75 1"_s);
    row(u"CommandButton1(10)"_s, keypad, QRect(810, 1815, 450, 390), u"系統"_s, 0x000000, 0x0000FFFF,
        u"ＭＳ Ｐゴシック 8.25 1"_s);
    row(u"CommandButton1(11)"_s, keypad, QRect(1290, 1815, 450, 390), u"区間"_s, 0x000000, 0x0000FFFF,
        u"ＭＳ Ｐゴシック 8.25 1"_s);
    row(u"Command1(1)"_s, keypad, QRect(330, 2250, 1380, 315), u"リセット"_s, -1, -1, QString());
    // The same box as Frame1(1): the two frames lie on top of each other, and which is in front
    // decides whether lists or keypad show.
    row(u"Frame1(0)"_s, QString(), QRect(30, -60, 1995, 2625), QString(), -1, 0x000000, QString());
    row(u"Label5"_s, lists, QRect(225, 255, 1530, 375), u"系統設定"_s, 0xFFFFFF, -1,
        u"ＭＳ Ｐゴシック 14.25 0"_s);
    // A size of -1 by -1 makes the rectangle invalid but not null, so rows() compares the corner
    // alone.
    row(u"Label6"_s, lists, QRect(240, 705, -1, -1), u"系　統"_s, 0xFFFFFF, -1, QString());
    row(u"Label7"_s, lists, QRect(1425, 705, -1, -1), u"区間"_s, 0xFFFFFF, -1, QString());
    // The lists start 195 twips apart but are 465 wide, so neighbours overlap by 270. That is the
    // design, not a slip in the numbers.
    const int routeLeft[5] = { 90, 285, 480, 675, 870 };
    for (int i = 0; i < 5; ++i)
        row(u"List2(%1)"_s.arg(i), lists, QRect(routeLeft[i], 915, 465, 315), QString(), -1, -1,
            u"ＭＳ ゴシック 12.75 0"_s);
    row(u"Picture1"_s, lists, QRect(1065, 825, 165, 465), QString(), -1, 0x000000, QString());
    // These lists do not overlap: 240 twips from one to the next, less a width of 225, leaves a
    // gap of 15.
    const int sectionLeft[3] = { 1230, 1470, 1710 };
    for (int i = 0; i < 3; ++i)
        row(u"List3(%1)"_s.arg(i), lists, QRect(sectionLeft[i], 915, 225, 315), QString(), -1, -1,
            u"ＭＳ ゴシック 12.75 0"_s); // the route lists' font
    row(u"Command1(0)"_s, lists, QRect(105, 1455, 1845, 315), u"リセット"_s, -1, -1, QString());
    row(u"Check1"_s, QString(), QRect(2130, 75, 1275, 375), u"表示消去"_s, -1, -1, QString());
    row(u"Command2(0)"_s, QString(), QRect(2070, 495, 645, 750), u"データ戻し"_s, 0x000000, 0x0000FFFF,
        QString());
    row(u"Command2(1)"_s, QString(), QRect(2730, 495, 690, 750), u"データ送り"_s, 0x000000, 0x0000FFFF,
        QString());
    row(u"grpM_Tape"_s, QString(), QRect(2085, 1260, 1290, 1275), u"音合使用不可"_s, -1, -1, QString());
    row(u"Frame2"_s, QString(), QRect(3465, 60, 1695, 720), u"バックライト"_s, -1, -1, QString());
    // A null rectangle leaves place and size unchecked. The font text starts with a space because
    // the family is empty: no family, 0 points, bold.
    row(u"Option4(0)"_s, u"Frame2"_s, QRect(), u"OFF"_s, 0x000000, -1, u" 0 1"_s);
    // In this byte order 0x0000FF is red, and the 0xFF0000 of the next row is blue.
    row(u"Option4(1)"_s, u"Frame2"_s, QRect(), u"ON1"_s, 0x0000FF, -1, u" 0 1"_s);
    row(u"Option4(2)"_s, u"Frame2"_s, QRect(), u"ON2"_s, 0xFF0000, -1, u" 0 1"_s);
    row(u"Frame6"_s, QString(), QRect(3450, 780, 1725, 1410), QString(), -1, 0x000000, QString());
    row(u"Label3(0)"_s, f6, QRect(60, 150, -1, -1), u"ｽｸﾛｰﾙ速度"_s, 0xFFFFFF, -1, QString());
    row(u"Label3(1)"_s, f6, QRect(60, 645, -1, -1), u"ｽｸﾛｰﾙ間隔"_s, 0xFFFFFF, -1, QString());
    row(u"HScroll1(0)"_s, f6, QRect(120, 405, 1440, 180), QString(), -1, -1, QString());
    row(u"HScroll1(1)"_s, f6, QRect(135, 900, 1410, 180), QString(), -1, -1, QString());
    row(u"Label1(0)"_s, f6, QRect(1050, 135, 570, 240), u"1"_s, 0x0080C0FF, -1, QString());
    row(u"Label1(1)"_s, f6, QRect(1050, 615, 570, 240), u"0"_s, 0x0080C0FF, -1, QString());
    row(u"Check2"_s, f6, QRect(105, 1125, 1515, 270), u"深夜料金"_s, 0x00C0FFFF, 0x00800000, QString());
    row(u"Command4"_s, QString(), QRect(3450, 2250, 840, 300), u"設定..."_s, -1, -1, QString());
    row(u"Command8"_s, QString(), QRect(4290, 2250, 870, 300), u"ﾊﾞｰｼﾞｮﾝ"_s, -1, -1, QString());
    row(u"Check4"_s, QString(), QRect(4935, 45, 330, 300), u">>"_s, -1, -1, QString());
    row(u"Label4"_s, QString(), QRect(5370, 135, -1, -1), u"整理券プレビュー"_s, 0xFFFFFF, -1, QString());
    row(u"picSeirikenPrev"_s, QString(), QRect(5415, 390, -1, -1), QString(), -1, -1, QString());
    row(u"Combo1"_s, QString(), QRect(5430, 2160, -1, -1), QString(), -1, -1, QString());
}

void TestFrmCtlTable::rows()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(qint64, fore);
    QFETCH(qint64, back);
    QFETCH(QString, font);
    const ControlTable table = frmCtlTable();
    // begin() and end() must come from one table, hence the local copy of the result above.
    const auto it
        = std::find_if(table.begin(), table.end(), [&](const ControlRow& r) { return r.FullName() == name; });
    // Must come before the first use of the iterator: on failure the macro leaves the function, so
    // end() is not dereferenced.
    QVERIFY2(it != table.end(), qUtf8Printable(name));
    QCOMPARE(it->parent, parent);
    // Three cases: a real size compares the whole box, a size of -1 the corner, and a default
    // QRect() nothing. isNull() tells the last two apart, as it holds for a width and height of 0
    // but not of -1.
    if (twips.isValid())
        QCOMPARE(it->twips, twips);
    else if (!twips.isNull())
        QCOMPARE(it->twips.topLeft(), twips.topLeft()); // size left open
    QCOMPARE(it->caption, caption);
    QCOMPARE(it->fore, fore);
    QCOMPARE(it->back, back);
    // A font with no family, no points and no bold counts as inherited and becomes an empty
    // string. One set field is enough to get the full form, so bold alone gives " 0 1".
    const QString actualFont = it->font.family.isEmpty() && it->font.points == 0 && !it->font.bold
        ? QString()
        : u"%1 %2 %3"_s.arg(it->font.family).arg(it->font.points).arg(it->font.bold ? 1 : 0);
    QCOMPARE(actualFont, font);
}

// One pass checks both rules, because seen holds just the rows met so far: a name met again is a
// duplicate, and a parent that comes later is not found yet. Full names are used since the members
// of a control array share their plain name.
void TestFrmCtlTable::namesUnique()
{
    QSet<QString> seen;
    for (const ControlRow& r : frmCtlTable()) {
        QVERIFY2(!seen.contains(r.FullName()), qUtf8Printable(r.FullName()));
        seen.insert(r.FullName());
        QVERIFY2(
            r.parent.isEmpty() || seen.contains(r.parent), qUtf8Printable(r.FullName())); // parents first
    }
}

// Every row carries the id the panel's code looks it up by, named as the row.
void TestFrmCtlTable::idsNameTheRows()
{
    for (const ControlRow& r : frmCtlTable()) {
        // Checked before the cast below, which would otherwise turn a negative number into a
        // PanelControl.
        QVERIFY2(r.id >= 0, qUtf8Printable(r.FullName()));
        // Compared with the name without its index, so CommandButton1(0) and CommandButton1(11)
        // must both give "CommandButton1".
        QCOMPARE(PanelControlName(static_cast<PanelControl>(r.id)), r.name);
    }
}

// Runs under a QCoreApplication, so the table must stay readable without a GUI application.
QTEST_GUILESS_MAIN(TestFrmCtlTable)
#include "TestFrmCtlTable.moc"
