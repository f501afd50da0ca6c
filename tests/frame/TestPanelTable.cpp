// The operation panel's control table: kinds and start states as documented,
// the tape group, and the built panel against the table.
#include "PanelWidgets.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "frame/frmCtlTable.h"
#include "platform/Twips.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What the layout says of one control beyond its place, caption, colours and
// font: its kind and start state.
struct Expect {
    // The defaults describe the common control, enabled and without a border, so most expectations
    // name just a kind. With no arguments the kind is empty, which KindFits() refuses.
    Expect(const QString& k = {}, bool on = true, bool boxed = false, const QString& tooltip = {},
        const QStringList& entries = {})
        : kind(k)
        , enabled(on)
        , border(boxed)
        , tip(tooltip)
        , items(entries)
    {
    }
    QString kind; // frame, label, button, toggle, option, list, drop-down, picture, bar, check
    // The control's own flag as the table has it, whatever its parent's state.
    bool enabled;
    bool border;
    QString tip; // empty: not documented
    QStringList items;
};

// Translates the layout's word into the control kinds that may stand for it. Frame, button,
// picture and bar also accept Custom, as these may be drawn by a class of their own; the other
// words allow exactly one kind. A misspelt word falls through to false and fails the test instead
// of passing unnoticed.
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

// The result points into the table passed in, so the caller must keep that table alive while using
// it; passing a temporary would leave the pointer dangling. Null means there is no such row, and
// the callers check that first.
const ControlRow* FindRow(const ControlTable& table, const QString& fullName)
{
    for (const ControlRow& row : table)
        if (row.FullName() == fullName)
            return &row;
    return nullptr;
}

// The entries of one digit list, "0" to "9". The order matters, because string lists are compared
// position by position.
QStringList Digits()
{
    QStringList out;
    for (int d = 0; d <= 9; ++d)
        out << QString::number(d);
    return out;
}

} // namespace

// Lets Expect travel through a test data column.
Q_DECLARE_METATYPE(Expect)

class TestPanelTable : public QObject {
    Q_OBJECT
private slots:
    void kindsAndStates_data();
    void kindsAndStates();
    void alignments();
    void tapeGroup();
    void builtAsTabled();
};

void TestPanelTable::kindsAndStates_data()
{
    QTest::addColumn<Expect>("want");
    // The tag is more than a label here: kindsAndStates() reads it back as the name to look up, so
    // it must be the exact full name.
    const auto add = [](const QString& name, const Expect& e) { QTest::newRow(qPrintable(name)) << e; };
    // Adds one row for each member of a control array: "Label2" with a count of 3 gives Label2(0),
    // Label2(1) and Label2(2).
    const auto all = [&add](const QString& name, int count, const Expect& e) {
        for (int i = 0; i < count; ++i)
            add(u"%1(%2)"_s.arg(name).arg(i), e);
    };
    const Expect frame(u"frame"_s), label(u"label"_s), button(u"button"_s);
    const Expect boxed(u"label"_s, true, true);
    // A button that starts disabled, unlike the plain one above.
    const Expect dead(u"button"_s, false, false);
    const Expect wheel(u"list"_s, true, false, {}, Digits());

    all(u"Frame1"_s, 2, frame);
    add(u"Label9"_s, boxed);
    all(u"Label2"_s, 3, label);
    all(u"CommandButton1"_s, 12, button);
    all(u"Command1"_s, 2, button);
    for (const QString& name : { u"Label5"_s, u"Label6"_s, u"Label7"_s, u"Label4"_s })
        add(name, label);
    all(u"List2"_s, 5, wheel);
    all(u"List3"_s, 3, wheel);
    add(u"Picture1"_s, Expect(u"picture"_s));
    // Starts disabled; the pictures test enables it through SetClearEnabled().
    add(u"Check1"_s, Expect(u"toggle"_s, false, false));
    all(u"Command2"_s, 2, dead);
    add(u"grpM_Tape"_s, Expect(u"frame"_s, false, false));
    add(u"Frame2"_s, frame);
    all(u"Option4"_s, 3, Expect(u"option"_s));
    add(u"Frame6"_s, frame);
    all(u"Label3"_s, 2, label);
    all(u"HScroll1"_s, 2, Expect(u"bar"_s));
    all(u"Label1"_s, 2, boxed);
    add(u"Check2"_s, Expect(u"check"_s));
    add(u"Command4"_s, dead); // until an options dialog is installed
    add(u"Command8"_s, button);
    add(u"Check4"_s, Expect(u"toggle"_s, true, false, u"整理券プレビューを開きます"_s));
    add(u"picSeirikenPrev"_s, Expect(u"picture"_s));
    add(u"Combo1"_s, Expect(u"drop-down"_s));
}

void TestPanelTable::kindsAndStates()
{
    QFETCH(Expect, want);
    const ControlTable table = frmCtlTable();
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    const ControlRow* row = FindRow(table, name);
    // Comes first because the checks below dereference the row.
    QVERIFY2(row, qPrintable(name));
    QVERIFY2(KindFits(want.kind, row->kind), qPrintable(want.kind));
    QCOMPARE(row->enabled, want.enabled);
    QCOMPARE(row->border, want.border);
    // An empty tip means the layout says nothing, so it is not compared.
    if (!want.tip.isEmpty())
        QCOMPARE(row->tooltip, want.tip);
    // Compared without such an exception: a control expected to have no entries, like Combo1, must
    // have none in the table.
    QCOMPARE(row->items, want.items);
}

// The route display and the value boxes read from the right, the heading is
// centred.
void TestPanelTable::alignments()
{
    const ControlTable table = frmCtlTable();
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const std::pair<QString, Qt::Alignment> documented[] = { { u"Label2(0)"_s, right },
        { u"Label5"_s, Qt::AlignCenter }, { u"Label1(0)"_s, right }, { u"Label1(1)"_s, right } };
    for (const auto& [name, align] : documented) {
        const ControlRow* row = FindRow(table, name);
        QVERIFY2(row, qPrintable(name));
        QCOMPARE(row->align, align);
    }
}

// The four tape buttons sit in their group, dead until a speech engine opens it.
void TestPanelTable::tapeGroup()
{
    const ControlTable table = frmCtlTable();
    for (const QString& tape : { u"cmdTapeBack"_s, u"cmdTapeNext"_s, u"cmdTapeStop"_s, u"cmdTapeSet"_s }) {
        const ControlRow* row = FindRow(table, tape);
        QVERIFY2(row, qPrintable(tape));
        QCOMPARE(row->kind, ControlKind::Button);
        QCOMPARE(row->parent, u"grpM_Tape"_s);
        // This is the button's own flag, so it has to be off in the row itself and not merely
        // through the disabled group.
        QVERIFY(!row->enabled);
        // Positions count from the group's corner, and the group is 1290 by 1275 twips.
        // QRect::right() is left + width - 1, so a button at 645 with a width of 645 ends at 1289
        // and still fits.
        QVERIFY2(row->twips.right() < 1290 && row->twips.bottom() < 1275, qPrintable(tape)); // inside
    }
}

// Each row became one widget of that name, in its parent, at its place, and
// the window's members are those widgets.
void TestPanelTable::builtAsTabled()
{
    SettingsStore settings;
    Form1 board;
    // Load() is not called and the window is not shown, so the checks below see the panel as its
    // constructor leaves it.
    frmCtl panel(settings, board);
    const ControlTable table = frmCtlTable();
    // Together with the lookups below this rules out extra controls: each row finds its widget,
    // and there are no more widgets in the set than rows.
    QCOMPARE(panel.Controls().Size(), int(table.size()));
    for (const ControlRow& row : table) {
        QWidget* w = panel.Controls()(row.name, row.index);
        QVERIFY2(w, qPrintable(row.FullName()));
        QCOMPARE(w->objectName(), row.FullName());
        // A row without a parent belongs to the window itself, whose object name is frmCtl.
        QCOMPARE(w->parentWidget()->objectName(), row.parent.isEmpty() ? u"frmCtl"_s : row.parent);
        // The expected pixels come from Twips::Rect() on the whole box, so position and size are
        // rounded in the same way on both sides.
        QCOMPARE(
            w->geometry(), Twips::Rect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
        QCOMPARE(w->toolTip(), row.tooltip);
        // In Qt a child of a disabled parent reports itself disabled whatever its own flag, so the
        // parent's state is part of the expectation.
        QCOMPARE(w->isEnabled(), row.enabled && w->parentWidget()->isEnabled());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->text(), row.caption);
            // An alignment of zero means the table names none, and the label may keep its default.
            if (row.align)
                QCOMPARE(label->alignment(), row.align);
        }
        if (auto* list = qobject_cast<QListWidget*>(w))
            QCOMPARE(list->count(), int(row.items.size()));
    }
    const ControlSet& c = panel.Controls();
    // The typed accessors must return the very widgets the set finds by name. The cast gives both
    // sides one pointer type, which QCOMPARE needs. The arrays sampled here are asked for their
    // last index, such as 11 of the twelve CommandButton1, so one that is too short shows up.
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).Frame1(1)), c(u"Frame1"_s, 1));
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).CommandButton1(11)), c(u"CommandButton1"_s, 11));
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).List3(2)), c(u"List3"_s, 2));
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).Option4(2)), c(u"Option4"_s, 2));
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).HScroll1(1)), c(u"HScroll1"_s, 1));
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).cmdTapeSet()), c(u"cmdTapeSet"_s));
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).picSeirikenPrev()), c(u"picSeirikenPrev"_s));
    QCOMPARE(static_cast<QWidget*>(Widgets(panel).Combo1()), c(u"Combo1"_s));
    // The backlight buttons exclude each other; "OFF" is chosen at start.
    QVERIFY(Widgets(panel).Option4(0)->isChecked());
    // click() takes the path of a user's press, so the exclusion and the index the panel reports
    // are both exercised.
    Widgets(panel).Option4(2)->click();
    QVERIFY(!Widgets(panel).Option4(0)->isChecked());
    QCOMPARE(panel.BacklightIndex(), 2);
    // The bars' values run from the documented left end to the right end.
    QCOMPARE(Widgets(panel).HScroll1(0)->Value(), 1);
    // The start values 1 and 0 match the captions the table gives the two Label1 boxes.
    QCOMPARE(Widgets(panel).HScroll1(1)->Value(), 0);
    // Value() and setValue() use different scales: setValue() moves the bar's position, Value() is
    // the number the panel works with. The scale is reversed, so the lowest position must give the
    // largest number, 2000 here and 3000 for the second bar.
    Widgets(panel).HScroll1(0)->setValue(Widgets(panel).HScroll1(0)->minimum());
    Widgets(panel).HScroll1(1)->setValue(Widgets(panel).HScroll1(1)->minimum());
    QCOMPARE(Widgets(panel).HScroll1(0)->Value(), 2000);
    QCOMPARE(Widgets(panel).HScroll1(1)->Value(), 3000);
}

// Unlike the test of the bare table, this one builds widgets and so needs a full QApplication.
QTEST_MAIN(TestPanelTable)
#include "TestPanelTable.moc"
