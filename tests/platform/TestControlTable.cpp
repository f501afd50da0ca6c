// The control-table builder: widgets of each kind, at their twips ÷ 15,
// nested under their parents and found again by name and index.
#include "platform/Colour.h"
#include "platform/Typefaces.h"
#include "platform/widgets/ControlTable.h"
#include "platform/widgets/ControlWidgets.h"
#include "platform/widgets/QtTexts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using ControlBuilder::Row;
using K = ControlKind;

// QtTest runs each private slot as a test of its own and feeds a slot from the rows of its
// namesake ending in _data, so kinds() runs once per row of kinds_data(). No slot leaves widgets
// for another: each builds its own window on the stack, and the window deletes its children when
// the slot returns.
class TestControlTable : public QObject {
    Q_OBJECT
private slots:
    void build();
    void kinds_data();
    void kinds();
    void missingParentSkipsRow();
    void accessibleNames();
    void japaneseQtTexts();
    void typefaces_data();
    void typefaces();
};

// One table of four rows is built once, then read back through the set by name and index. The
// label and the check box name their parent as "Frame1(2)", which is the frame's name with its
// index in brackets.
void TestControlTable::build()
{
    QWidget window;
    const ControlTable table = {
        Row(K::Frame, u"Frame1"_s, 2, QString(), QRect(1455, 75, 8000, 5000), u"頁"_s),
        Row(K::Label, u"Label3"_s, 0, u"Frame1(2)"_s, QRect(240, 360, 7400, 255), u"見出し"_s)
            .Font(u"ＭＳ ゴシック"_s, 12, true)
            .Fore(0x0000FF)
            .Back(0x00FFFF)
            .Tip(u"説明"_s),
        Row(K::Button, u"Command4"_s, -1, QString(), QRect(7995, 5145, 1380, 375), u"OK"_s).Disabled(),
        Row(K::CheckBox, u"Check1"_s, -1, u"Frame1(2)"_s, QRect(-15, 0, 1500, 255)).Hidden(),
    };
    const ControlSet set = ControlBuilder::Build(&window, table);
    // Disabled and hidden rows count as well.
    QCOMPARE(set.Size(), 4);

    auto* frame = set.Get<QGroupBox>(u"Frame1"_s, 2);
    // QVERIFY leaves the slot when it fails, so the lines below never follow a null frame.
    QVERIFY(frame);
    QCOMPARE(frame->parentWidget(), &window);
    // Twips divided by 15 with the fraction gone: 1455 / 15 = 97, 75 / 15 = 5, 8000 / 15 = 533.3
    // becomes 533, and 5000 / 15 = 333.3 becomes 333.
    QCOMPARE(frame->geometry(), QRect(97, 5, 533, 333));
    QCOMPARE(frame->title(), u"頁"_s);
    QCOMPARE(frame->objectName(), u"Frame1(2)"_s);

    auto* label = set.Get<QLabel>(u"Label3"_s, 0);
    QCOMPARE(label->parentWidget(), frame);
    // Relative to the frame, not the window: 240 / 15 = 16, 360 / 15 = 24, 7400 / 15 = 493.3
    // becomes 493, 255 / 15 = 17.
    QCOMPARE(label->geometry(), QRect(16, 24, 493, 17));
    QCOMPARE(label->text(), u"見出し"_s);
    QCOMPARE(label->font().family(), u"IPAGothic"_s);
    // The size in the row is in points, and the widget gets pixels at 96 to the inch: 12 * 96 / 72
    // = 16.
    QCOMPARE(label->font().pixelSize(), 16);
    QVERIFY(label->font().bold());
    // Both colours are expected as the row's own number put through ColorFromBgr, so the builder
    // must use the same byte order.
    QCOMPARE(label->palette().color(QPalette::WindowText), ColorFromBgr(0x0000FF));
    QCOMPARE(label->palette().color(QPalette::Window), ColorFromBgr(0x00FFFF));
    // Without this flag a child widget doesn't paint its Window colour, and the background set
    // above would not show.
    QVERIFY(label->autoFillBackground());
    QCOMPARE(label->toolTip(), u"説明"_s);

    QVERIFY(!set(u"Command4"_s)->isEnabled());
    // isHidden() rather than !isVisible(): the window is never shown, so no child is visible, but
    // only one hidden on purpose reports itself hidden.
    QVERIFY(set(u"Check1"_s)->isHidden());
    // A negative position survives the division: -15 / 15 = -1.
    QCOMPARE(set(u"Check1"_s)->geometry().topLeft(), QPoint(-1, 0));
    // Not there: another index, another name.
    QVERIFY(!set(u"Frame1"_s, 0));
    // A lookup without an index finds rows made with -1, such as Command4. It does not fall back
    // to the frame, whose index is 2.
    QVERIFY(!set(u"Frame1"_s));
    QVERIFY(!set.Get<QPushButton>(u"Label3"_s, 0)); // wrong type
}

void TestControlTable::kinds_data()
{
    // The kind travels as an int, a type the test data can hold without registration, and kinds()
    // casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("className");
    QTest::newRow("label") << int(K::Label) << false << "QLabel";
    QTest::newRow("text box") << int(K::TextBox) << false << "QLineEdit";
    QTest::newRow("memo box") << int(K::MemoBox) << false << "QPlainTextEdit";
    QTest::newRow("button") << int(K::Button) << false << "QPushButton";
    // The same kind gives another class once Wrap() is called on the row.
    QTest::newRow("wrapped button") << int(K::Button) << true << "WrapPushButton";
    QTest::newRow("toggle") << int(K::ToggleButton) << false << "QPushButton";
    QTest::newRow("push radio") << int(K::PushRadio) << true << "WrapPushButton";
    QTest::newRow("check") << int(K::CheckBox) << false << "QCheckBox";
    QTest::newRow("wrapped check") << int(K::CheckBox) << true << "WrapCheckBox";
    QTest::newRow("radio") << int(K::Radio) << false << "QRadioButton";
    QTest::newRow("wrapped radio") << int(K::Radio) << true << "WrapRadioButton";
    QTest::newRow("combo") << int(K::ComboBox) << false << "QComboBox";
    QTest::newRow("list") << int(K::ListBox) << false << "QListWidget";
    QTest::newRow("frame") << int(K::Frame) << false << "QGroupBox";
    QTest::newRow("plain frame") << int(K::PlainFrame) << false << "QFrame";
    QTest::newRow("colour") << int(K::ColourButton) << false << "ColourButton";
    QTest::newRow("picture") << int(K::Picture) << false << "QWidget";
    QTest::newRow("scroll bar") << int(K::ScrollBar) << false << "QScrollBar";
    // The class here is whatever the callback in kinds() returns, so this row shows that the
    // builder uses it.
    QTest::newRow("custom") << int(K::Custom) << false << "QLineEdit";
}

void TestControlTable::kinds()
{
    QFETCH(int, kind);
    QFETCH(bool, wrap);
    QFETCH(QString, className);
    QWidget window;
    // Every kind gets the same caption, items and back colour, so a kind that has no use for one
    // of them must still build.
    ControlRow row = Row(static_cast<K>(kind), u"X"_s, 1, QString(), QRect(0, 0, 150, 150), u"表示"_s)
                         .Items({ u"a"_s, u"b"_s })
                         .Back(0x112233);
    if (wrap)
        row.Wrap();
    const ControlSet set = ControlBuilder::Build(
        &window, { row }, [](const ControlRow&, QWidget* parent) { return new QLineEdit(parent); });
    QWidget* w = set(u"X"_s, 1);
    QVERIFY(w);
    // className() gives the exact class, so a WrapPushButton does not pass for a QPushButton, as
    // it could with a cast.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->objectName(), u"X(1)"_s);
    // The cast takes subclasses too, so these checks are not limited to plain QPushButton rows.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(b->isCheckable(), kind == int(K::ToggleButton) || kind == int(K::PushRadio));
        // autoExclusive makes checkable buttons under one parent release each other, which a
        // toggle must not do.
        QCOMPARE(b->autoExclusive(), kind == int(K::PushRadio));
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QCOMPARE(c->count(), 2);
        // QComboBox selects its first item by itself when items are added to an empty box, so the
        // builder has to clear that.
        QCOMPARE(c->currentIndex(), -1); // nothing selected until told
    }
    // The row's back colour comes back as the same number, with no bytes swapped.
    if (auto* c = qobject_cast<ColourButton*>(w))
        QCOMPARE(c->Colour(), 0x112233u);
}

// A row's name goes to its widget, with the value a control shows in place
// of "%1", and to the parts a reader meets inside it (a list's drop-down,
// the bars of a list); rows without one keep their caption's.
void TestControlTable::accessibleNames()
{
    QWidget window;
    const ControlSet set = ControlBuilder::Build(&window,
        {
            Row(K::Label, u"Shown"_s, -1, QString(), QRect(0, 0, 900, 255), u"12"_s).Named(u"系統 %1"_s),
            Row(K::ComboBox, u"Pick"_s, -1, QString(), QRect(0, 300, 900, 330)).Named(u"会社"_s),
            Row(K::ListBox, u"Items"_s, -1, QString(), QRect(0, 700, 900, 900)).Named(u"一覧"_s),
            Row(K::Button, u"Plain"_s, -1, QString(), QRect(0, 1700, 900, 330), u"OK"_s),
        });
    auto* shown = set.Get<QLabel>(u"Shown"_s);
    QCOMPARE(shown->accessibleName(), u"系統 12"_s);
    // The name now reads "系統 12" and holds no "%1", so the pattern from the row must have been
    // kept for this second filling.
    ControlBuilder::SetNamedValue(shown, u"305"_s);
    QCOMPARE(shown->accessibleName(), u"系統 305"_s);
    ControlBuilder::SetNamedValue(shown, QString());
    // An empty value takes the space before "%1" with it.
    QCOMPARE(shown->accessibleName(), u"系統"_s);
    auto* pick = set.Get<QComboBox>(u"Pick"_s);
    QCOMPARE(pick->accessibleName(), u"会社"_s);
    // The drop-down is a widget of its own, and a reader inside it would not meet the combo box's
    // name.
    QCOMPARE(pick->view()->accessibleName(), u"会社"_s);
    ControlBuilder::SetNamedValue(pick, u"x"_s); // no "%1": stays
    QCOMPARE(pick->accessibleName(), u"会社"_s);
    auto* items = set.Get<QListWidget>(u"Items"_s);
    // The bar's name is the list's name with a suffix saying which bar it is.
    QCOMPARE(items->verticalScrollBar()->accessibleName(), u"一覧の縦スクロール"_s);
    QVERIFY(set(u"Plain"_s)->accessibleName().isEmpty()); // its caption names it
}

// A row whose parent can't be found costs only itself: a warning is logged and the next row is
// still built.
void TestControlTable::missingParentSkipsRow()
{
    QWidget window;
    // Must stand before Build(), which logs the message. The test also fails if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Orphan has no parent Nowhere"_s));
    const ControlSet set = ControlBuilder::Build(&window,
        { Row(K::Label, u"Orphan"_s, -1, u"Nowhere"_s, QRect()),
            Row(K::Label, u"Kept"_s, -1, QString(), QRect()) });
    QCOMPARE(set.Size(), 1);
    QVERIFY(set(u"Kept"_s));
}

// Qt's own button texts read as a Japanese desktop shows them, whatever the locale.
void TestControlTable::japaneseQtTexts()
{
    // English is set first, so the Japanese texts below can't come from the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(InstallJapaneseQtTexts(*qApp));
    QMessageBox box(
        QMessageBox::Question, u"t"_s, u"q"_s, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Drops the mnemonic mark, so a text like "はい(&Y)" reads "はい(Y)". The checks use startsWith to
    // allow such a tail.
    auto text = [&box](QMessageBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
    QVERIFY2(text(QMessageBox::Yes).startsWith(u"はい"_s), qUtf8Printable(text(QMessageBox::Yes)));
    QVERIFY2(text(QMessageBox::No).startsWith(u"いいえ"_s), qUtf8Printable(text(QMessageBox::No)));
    QVERIFY2(
        text(QMessageBox::Cancel).startsWith(u"キャンセル"_s), qUtf8Printable(text(QMessageBox::Cancel)));
    QDialogButtonBox ok(QDialogButtonBox::Ok);
    QVERIFY(ok.button(QDialogButtonBox::Ok)->text().contains(u"OK"_s));
    // The date picker's calendar: Japanese month and day names, the week from Sunday.
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2027, 1, 4));
    QCOMPARE(calendar.locale().monthName(1), u"1月"_s);
    // The calendar's grid is an inner table view with no accessor, so it is looked up by type and
    // read through its model.
    const QAbstractItemModel* days = calendar.findChild<QTableView*>()->model();
    // Row 0 names the days; column 0 holds the week numbers.
    QCOMPARE(days->index(0, 1).data().toString(), u"日"_s);
    // Monday in column 2, right after Sunday in column 1, confirms where the week begins.
    QCOMPARE(days->index(0, 2).data().toString(), u"月"_s);
}

// Expands to a main() that makes the QApplication that widgets and qApp need. The slots defined
// below it still run, since the class declares them.
QTEST_MAIN(TestControlTable)
void TestControlTable::typefaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face"); // where the name itself is not installed
    QTest::newRow("P gothic") << u"ＭＳ Ｐゴシック"_s << u"IPAPGothic"_s;
    QTest::newRow("gothic") << u"ＭＳ ゴシック"_s << u"IPAGothic"_s;
    QTest::newRow("mincho") << u"ＭＳ 明朝"_s << u"IPAMincho"_s;
    QTest::newRow("installed name") << u"IPAGothic"_s << u"IPAGothic"_s;
    // A name with neither a font nor a substitute comes back unchanged.
    QTest::newRow("unknown, no substitute") << u"No Such Face"_s << u"No Such Face"_s;
    QTest::newRow("empty") << QString() << QString();
}

// Asking by the installed name must show the same face the substitution
// shows, so the windows look as before.
void TestControlTable::typefaces()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    Typefaces::Install();
    // The expected face depends on the machine: where the asked name is installed it must be kept,
    // elsewhere the row's face applies.
    const bool installed = !name.isEmpty() && QFontDatabase::families().contains(name);
    QCOMPARE(Typefaces::Face(name), installed ? name : face);
    QCOMPARE(Typefaces::Face(name), Typefaces::Face(name)); // stable once resolved
    // QFontInfo tells which font is really used, while QFont only repeats the family asked for.
    // The two rows left out get their own name back from Face(), so both sides would ask for the
    // same font.
    if (!name.isEmpty() && name != u"No Such Face"_s)
        QCOMPARE(QFontInfo(QFont(Typefaces::Face(name))).family(), QFontInfo(QFont(name)).family());
}

#include "TestControlTable.moc"
