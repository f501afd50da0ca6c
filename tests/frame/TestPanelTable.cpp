// The operation panel's control table against its layout as documented, and
// the built panel against the table.
#include "frame/Form1.h"
#include "frame/PanelTable.h"
#include "frame/frmCtl.h"
#include "platform/Twips.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One documented control; a field left empty is not documented.
struct Expect {
    QString kind; // frame, label, button, toggle, option, list, drop-down, picture, bar, check
    QString parent;
    QPoint place;
    std::optional<QSize> size;
    QString caption;
    std::optional<quint32> fore, back;
    QString family;
    double points = 0;
    std::optional<bool> bold, enabled, border;
    QString tip;
    QStringList items;

    static Expect Of(const QString& k)
    {
        Expect e;
        e.kind = k;
        return e;
    }
    Expect& In(const QString& v) { return parent = v, *this; }
    Expect& At(const QPoint& v) { return place = v, *this; }
    Expect& Size(const QSize& v) { return size = v, *this; }
    Expect& Caption(const QString& v) { return caption = v, *this; }
    Expect& Fore(quint32 v) { return fore = v, *this; }
    Expect& Back(quint32 v) { return back = v, *this; }
    Expect& Family(const QString& v) { return family = v, *this; }
    Expect& Points(double v) { return points = v, *this; }
    Expect& Bold(bool v) { return bold = v, *this; }
    Expect& Enabled(bool v) { return enabled = v, *this; }
    Expect& Border(bool v) { return border = v, *this; }
    Expect& Tip(const QString& v) { return tip = v, *this; }
    Expect& Items(const QStringList& v) { return items = v, *this; }
};

bool KindFits(const QString& kind, ControlKind k)
{
    using K = ControlKind;
    if (kind == u"frame")
        return k == K::Frame || k == K::PlainFrame || k == K::Custom;
    if (kind == u"label")
        return k == K::Label;
    if (kind == u"button")
        return k == K::Button || k == K::Custom;
    if (kind == u"toggle")
        return k == K::ToggleButton;
    if (kind == u"option")
        return k == K::PushRadio;
    if (kind == u"list")
        return k == K::ListBox;
    if (kind == u"drop-down")
        return k == K::ComboBox;
    if (kind == u"picture")
        return k == K::Picture || k == K::Custom;
    if (kind == u"bar")
        return k == K::ScrollBar || k == K::Custom;
    if (kind == u"check")
        return k == K::CheckBox;
    return false;
}

const ControlRow* FindRow(const ControlTable& table, const QString& fullName)
{
    for (const ControlRow& row : table)
        if (row.FullName() == fullName)
            return &row;
    return nullptr;
}

QStringList Digits()
{
    QStringList out;
    for (int d = 0; d <= 9; ++d)
        out << QString::number(d);
    return out;
}

const QString kGothic = u"ＭＳ ゴシック"_s;
const QString kPGothic = u"ＭＳ Ｐゴシック"_s;

} // namespace

Q_DECLARE_METATYPE(Expect)

class TestPanelTable : public QObject {
    Q_OBJECT
private slots:
    void documented_data();
    void documented();
    void tableShape();
    void builtAsTabled();
};

void TestPanelTable::documented_data()
{
    QTest::addColumn<Expect>("want");
    const auto add = [](const QString& name, const Expect& e) { QTest::newRow(qPrintable(name)) << e; };
    const QString keypad = u"Frame1(1)"_s, lists = u"Frame1(0)"_s, f6 = u"Frame6"_s;

    add(u"Frame1(1)"_s, Expect::Of(u"frame"_s).At(QPoint(30, -60)).Size(QSize(1995, 2625)).Back(0));
    add(u"Label9"_s,
        Expect::Of(u"label"_s).In(keypad).At(QPoint(255, 165)).Size(QSize(1545, 330)).Border(true));
    const QPoint displayAt[3] = { { 225, 180 }, { 1125, 180 }, { 1290, 180 } };
    const QSize displaySize[3] = { { 810, 315 }, { 150, 150 }, { 465, 270 } };
    for (int i = 0; i < 3; ++i)
        add(u"Label2(%1)"_s.arg(i),
            Expect::Of(u"label"_s)
                .In(keypad)
                .At(displayAt[i])
                .Size(displaySize[i])
                .Caption(i == 1 ? u"-"_s : QString())
                .Fore(0x000080FF)
                .Family(kGothic)
                .Points(14.25));
    const int keyLeft[3] = { 330, 810, 1290 };
    const int rows[3][3] = { { 7, 8, 9 }, { 4, 5, 6 }, { 1, 2, 3 } };
    const int rowTop[3] = { 570, 975, 1395 };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            add(u"CommandButton1(%1)"_s.arg(rows[r][c]),
                Expect::Of(u"button"_s)
                    .In(keypad)
                    .At(QPoint(keyLeft[c], rowTop[r]))
                    .Size(QSize(450, 390))
                    .Caption(QString::number(rows[r][c]))
                    .Back(0x00E0E0E0)
                    .Family(kPGothic)
                    .Points(15.75)
                    .Bold(true));
    add(u"CommandButton1(0)"_s,
        Expect::Of(u"button"_s)
            .In(keypad)
            .At(QPoint(330, 1815))
            .Size(QSize(450, 405))
            .Caption(u"0"_s)
            .Back(0x00E0E0E0)
            .Family(kPGothic)
            .Points(15.75)
            .Bold(true));
    add(u"CommandButton1(10)"_s,
        Expect::Of(u"button"_s)
            .In(keypad)
            .At(QPoint(810, 1815))
            .Size(QSize(450, 390))
            .Caption(u"系統"_s)
            .Back(0x0000FFFF)
            .Points(8.25));
    add(u"CommandButton1(11)"_s,
        Expect::Of(u"button"_s)
            .In(keypad)
            .At(QPoint(1290, 1815))
            .Size(QSize(450, 390))
            .Caption(u"区間"_s)
            .Back(0x0000FFFF)
            .Points(8.25));
    add(u"Command1(1)"_s,
        Expect::Of(u"button"_s)
            .In(keypad)
            .At(QPoint(330, 2250))
            .Size(QSize(1380, 315))
            .Caption(u"リセット"_s));

    add(u"Frame1(0)"_s, Expect::Of(u"frame"_s).At(QPoint(30, -60)).Size(QSize(1995, 2625)).Back(0));
    add(u"Label5"_s,
        Expect::Of(u"label"_s)
            .In(lists)
            .At(QPoint(225, 255))
            .Size(QSize(1530, 375))
            .Caption(u"系統設定"_s)
            .Fore(0xFFFFFF)
            .Points(14.25));
    add(u"Label6"_s,
        Expect::Of(u"label"_s).In(lists).At(QPoint(240, 705)).Caption(u"系　統"_s).Fore(0xFFFFFF));
    add(u"Label7"_s,
        Expect::Of(u"label"_s).In(lists).At(QPoint(1425, 705)).Caption(u"区間"_s).Fore(0xFFFFFF));
    const int routeLeft[5] = { 90, 285, 480, 675, 870 };
    for (int i = 0; i < 5; ++i)
        add(u"List2(%1)"_s.arg(i),
            Expect::Of(u"list"_s)
                .In(lists)
                .At(QPoint(routeLeft[i], 915))
                .Size(QSize(465, 315))
                .Family(kGothic)
                .Points(12.75)
                .Items(Digits()));
    add(u"Picture1"_s,
        Expect::Of(u"picture"_s).In(lists).At(QPoint(1065, 825)).Size(QSize(165, 465)).Back(0));
    const int sectionLeft[3] = { 1230, 1470, 1710 };
    for (int i = 0; i < 3; ++i)
        add(u"List3(%1)"_s.arg(i),
            Expect::Of(u"list"_s)
                .In(lists)
                .At(QPoint(sectionLeft[i], 915))
                .Size(QSize(225, 315))
                .Items(Digits()));
    add(u"Command1(0)"_s,
        Expect::Of(u"button"_s)
            .In(lists)
            .At(QPoint(105, 1455))
            .Size(QSize(1845, 315))
            .Caption(u"リセット"_s));

    add(u"Check1"_s,
        Expect::Of(u"toggle"_s)
            .At(QPoint(2130, 75))
            .Size(QSize(1275, 375))
            .Caption(u"表示消去"_s)
            .Enabled(false));
    add(u"Command2(0)"_s,
        Expect::Of(u"button"_s)
            .At(QPoint(2070, 495))
            .Size(QSize(645, 750))
            .Caption(u"データ戻し"_s)
            .Back(0x0000FFFF)
            .Enabled(false));
    add(u"Command2(1)"_s,
        Expect::Of(u"button"_s)
            .At(QPoint(2730, 495))
            .Size(QSize(690, 750))
            .Caption(u"データ送り"_s)
            .Back(0x0000FFFF)
            .Enabled(false));
    add(u"grpM_Tape"_s,
        Expect::Of(u"frame"_s)
            .At(QPoint(2085, 1260))
            .Size(QSize(1290, 1275))
            .Caption(u"音合使用不可"_s)
            .Enabled(false));
    add(u"Frame2"_s,
        Expect::Of(u"frame"_s).At(QPoint(3465, 60)).Size(QSize(1695, 720)).Caption(u"バックライト"_s));
    // Caption colours black, red and blue.
    const QString light[3] = { u"OFF"_s, u"ON1"_s, u"ON2"_s };
    const quint32 lightFore[3] = { 0x000000, 0x0000FF, 0xFF0000 };
    for (int i = 0; i < 3; ++i)
        add(u"Option4(%1)"_s.arg(i),
            Expect::Of(u"option"_s).In(u"Frame2"_s).Caption(light[i]).Fore(lightFore[i]));
    add(u"Frame6"_s, Expect::Of(u"frame"_s).At(QPoint(3450, 780)).Size(QSize(1725, 1410)).Back(0));
    add(u"Label3(0)"_s,
        Expect::Of(u"label"_s).In(f6).At(QPoint(60, 150)).Caption(u"ｽｸﾛｰﾙ速度"_s).Fore(0xFFFFFF));
    add(u"Label3(1)"_s,
        Expect::Of(u"label"_s).In(f6).At(QPoint(60, 645)).Caption(u"ｽｸﾛｰﾙ間隔"_s).Fore(0xFFFFFF));
    add(u"HScroll1(0)"_s, Expect::Of(u"bar"_s).In(f6).At(QPoint(120, 405)).Size(QSize(1440, 180)));
    add(u"HScroll1(1)"_s, Expect::Of(u"bar"_s).In(f6).At(QPoint(135, 900)).Size(QSize(1410, 180)));
    add(u"Label1(0)"_s,
        Expect::Of(u"label"_s)
            .In(f6)
            .At(QPoint(1050, 135))
            .Size(QSize(570, 240))
            .Caption(u"1"_s)
            .Fore(0x0080C0FF)
            .Border(true));
    add(u"Label1(1)"_s,
        Expect::Of(u"label"_s)
            .In(f6)
            .At(QPoint(1050, 615))
            .Size(QSize(570, 240))
            .Caption(u"0"_s)
            .Fore(0x0080C0FF)
            .Border(true));
    add(u"Check2"_s,
        Expect::Of(u"check"_s)
            .In(f6)
            .At(QPoint(105, 1125))
            .Size(QSize(1515, 270))
            .Caption(u"深夜料金"_s)
            .Fore(0x00C0FFFF)
            .Back(0x00800000));
    add(u"Command4"_s,
        Expect::Of(u"button"_s).At(QPoint(3450, 2250)).Size(QSize(840, 300)).Caption(u"設定..."_s));
    add(u"Command8"_s,
        Expect::Of(u"button"_s).At(QPoint(4290, 2250)).Size(QSize(870, 300)).Caption(u"ﾊﾞｰｼﾞｮﾝ"_s));
    add(u"Check4"_s,
        Expect::Of(u"toggle"_s)
            .At(QPoint(4935, 45))
            .Size(QSize(330, 300))
            .Caption(u">>"_s)
            .Tip(u"整理券プレビューを開きます"_s));
    add(u"Label4"_s, Expect::Of(u"label"_s).At(QPoint(5370, 135)).Caption(u"整理券プレビュー"_s));
    add(u"picSeirikenPrev"_s, Expect::Of(u"picture"_s).At(QPoint(5415, 390)));
    add(u"Combo1"_s, Expect::Of(u"drop-down"_s).At(QPoint(5430, 2160)));
}

void TestPanelTable::documented()
{
    QFETCH(Expect, want);
    const ControlTable table = PanelTable();
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    const ControlRow* row = FindRow(table, name);
    QVERIFY2(row, qPrintable(name));
    QVERIFY2(KindFits(want.kind, row->kind), qPrintable(want.kind));
    QCOMPARE(row->parent, want.parent);
    if (!want.place.isNull())
        QCOMPARE(row->twips.topLeft(), want.place);
    if (want.size)
        QCOMPARE(row->twips.size(), *want.size);
    QCOMPARE(row->caption, want.caption);
    if (want.fore)
        QCOMPARE(row->fore, qint64(*want.fore));
    if (want.back)
        QCOMPARE(row->back, qint64(*want.back));
    if (!want.family.isEmpty())
        QCOMPARE(row->font.family, want.family);
    if (want.points > 0)
        QCOMPARE(row->font.points, want.points);
    if (want.bold)
        QCOMPARE(row->font.bold, *want.bold);
    if (want.enabled)
        QCOMPARE(row->enabled, *want.enabled);
    if (want.border)
        QCOMPARE(row->border, *want.border);
    if (!want.tip.isEmpty())
        QCOMPARE(row->tooltip, want.tip);
    QCOMPARE(row->items, want.items);
}

// Names are unique, parents come first, and everything fits the folded or
// the opened window.
void TestPanelTable::tableShape()
{
    const ControlTable table = PanelTable();
    QSet<QString> seen;
    for (const ControlRow& row : table) {
        const QString name = row.FullName();
        QVERIFY2(!seen.contains(name), qPrintable(name));
        QVERIFY2(row.parent.isEmpty() || seen.contains(row.parent), qPrintable(name));
        seen.insert(name);
        if (row.parent.isEmpty())
            QVERIFY2(row.twips.right() < frmCtl::kOpenWidthTwips - frmCtl::kBorderTwips, qPrintable(name));
    }
    // The tape buttons sit in their group.
    for (const QString& tape : { u"cmdTapeBack"_s, u"cmdTapeNext"_s, u"cmdTapeStop"_s, u"cmdTapeSet"_s }) {
        const ControlRow* row = FindRow(table, tape);
        QVERIFY2(row, qPrintable(tape));
        QCOMPARE(row->parent, u"grpM_Tape"_s);
        QVERIFY(!row->enabled);
    }
}

// Each row became one widget of that name, in its parent, at its place, and
// the window's members are those widgets.
void TestPanelTable::builtAsTabled()
{
    SettingsStore settings;
    Form1 board;
    frmCtl panel(settings, board);
    const ControlTable table = PanelTable();
    QCOMPARE(panel.Controls().Size(), int(table.size()));
    for (const ControlRow& row : table) {
        QWidget* w = panel.Controls()(row.name, row.index);
        QVERIFY2(w, qPrintable(row.FullName()));
        QCOMPARE(w->objectName(), row.FullName());
        QCOMPARE(w->parentWidget()->objectName(), row.parent.isEmpty() ? u"frmCtl"_s : row.parent);
        QCOMPARE(
            w->geometry(), Twips::Rect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
        QCOMPARE(w->toolTip(), row.tooltip);
        QCOMPARE(w->isEnabled(), row.enabled && w->parentWidget()->isEnabled());
        if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), row.caption);
        if (auto* list = qobject_cast<QListWidget*>(w))
            QCOMPARE(list->count(), int(row.items.size()));
    }
    const ControlSet& c = panel.Controls();
    QCOMPARE(static_cast<QWidget*>(panel.Frame1[1]), c(u"Frame1"_s, 1));
    QCOMPARE(static_cast<QWidget*>(panel.CommandButton1[11]), c(u"CommandButton1"_s, 11));
    QCOMPARE(static_cast<QWidget*>(panel.List3[2]), c(u"List3"_s, 2));
    QCOMPARE(static_cast<QWidget*>(panel.Option4[2]), c(u"Option4"_s, 2));
    QCOMPARE(static_cast<QWidget*>(panel.HScroll1[1]), c(u"HScroll1"_s, 1));
    QCOMPARE(static_cast<QWidget*>(panel.cmdTapeSet), c(u"cmdTapeSet"_s));
    QCOMPARE(static_cast<QWidget*>(panel.picSeirikenPrev), c(u"picSeirikenPrev"_s));
    QCOMPARE(static_cast<QWidget*>(panel.Combo1), c(u"Combo1"_s));
    // The bars' values run from the documented left end to the right end.
    QCOMPARE(panel.HScroll1[0]->Value(), 1);
    QCOMPARE(panel.HScroll1[1]->Value(), 0);
    panel.HScroll1[0]->setValue(panel.HScroll1[0]->minimum());
    panel.HScroll1[1]->setValue(panel.HScroll1[1]->minimum());
    QCOMPARE(panel.HScroll1[0]->Value(), 2000);
    QCOMPARE(panel.HScroll1[1]->Value(), 3000);
}

QTEST_MAIN(TestPanelTable)
#include "TestPanelTable.moc"
