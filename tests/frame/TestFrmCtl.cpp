// The operation panel: layout, frame switch, scroll bars, panel record,
// preview fold-out, version box and keyboard use.
#include "PanelWidgets.h"
#include "RecordingEnds.h"
#include "controls/core/ChimeiEngine.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "platform/Cp932.h"
#include "settings/SettingsStore.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A host that answers the version box and the options dialog itself.
struct TestHost : PanelHost {
    // Empty until a case assigns it. ShowVersion calls it unchecked, and calling an empty
    // std::function throws, so a case that clicks the version button must set it first, as
    // versionBox does.
    std::function<void(QWidget& panel, const QByteArray& text)> version;
    // Counts the calls instead of opening a dialog, so a click on "設定..." returns at once and the
    // case can go on to check the board.
    int optionsShown = 0;
    void ShowVersion(QWidget& panel, const QByteArray& text) override { version(panel, text); }
    void ShowOptions() override { ++optionsShown; }
};

// The smallest set the panel can run with: settings, board and a host, but no AppFrame and no
// route engine. The order of the members matters: the panel is constructed from the three above
// it, so they must exist before it, and they are destroyed after it.
struct PanelFixture {
    SettingsStore settings;
    Form1 board;
    TestHost host;
    frmCtl panel { settings, board, host };
    // Load runs in the constructor's body, when the members are complete, so a case starts with a
    // loaded panel that has not been shown. Cases that need an active window call show()
    // themselves.
    PanelFixture() { panel.Load(NoAnnouncements()); }
};
} // namespace

// Qt Test runs each private slot as a case, and a slot named with _data fills the table for the
// slot of the same name. Cases build their own PanelFixture, so nothing carries over between them
// or between rows; keypadKeysFromTheLists builds a whole AppFrame instead.
class TestFrmCtl : public QObject {
    Q_OBJECT
private slots:
    void window();
    void layout_data();
    void layout();
    void keyRegions();
    void startState();
    void frameSwitch();
    void scrollBars_data();
    void scrollBars();
    void ctrlDataInfoRoundTrip_data();
    void ctrlDataInfoRoundTrip();
    void ctrlDataInfoOutOfRange();
    void previewToggle();
    void versionBox();
    void listDigits();
    void keyboard_data();
    void keyboard();
    void keyboardWhileBoardActive();
    void keypadKeysFromTheLists();
    void optionsBlankTheNameFirst();
};

void TestFrmCtl::window()
{
    PanelFixture f;
    QCOMPARE(f.panel.windowTitle(), QStringLiteral("集中操作盤"));
    const Qt::WindowFlags flags = f.panel.windowFlags();
    // The window type is a value of several bits, not a single flag: Qt::Tool shares bits with
    // Qt::Dialog and Qt::Popup. It therefore has to be masked out and compared as a whole; a plain
    // AND with Qt::Tool would also accept a dialog.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool); // kept off the taskbar
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing the panel. Its width still
    // changes in code when the preview folds out, so both limits have to move together there.
    QCOMPARE(f.panel.minimumSize(), f.panel.maximumSize());
    QCOMPARE(f.panel.size(), QSize(353, 173));
    QCOMPARE(f.panel.palette().color(QPalette::Window), QColor(Qt::black));
    // The title carries the base name of the running executable. Here that is the test's own, so
    // the expected text is computed rather than written out.
    QCOMPARE(f.board.windowTitle(),
        QStringLiteral("ルミナ - 型番:") + QFileInfo(QCoreApplication::applicationFilePath()).baseName());
}

void TestFrmCtl::layout_data()
{
    // The object name, index included, by which layout() finds the widget. Renaming a control
    // breaks its row.
    QTest::addColumn<QString>("name");
    // In pixels relative to the widget's own parent, as geometry() gives it: key 7 at (22, 38) is
    // measured inside the keypad frame, not on the panel. The two Frame1 rows have the same
    // rectangle, so which of them the user sees depends on the stacking order alone.
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    QTest::newRow("keypad frame") << "Frame1(1)" << QRect(2, -4, 133, 175) << "";
    QTest::newRow("key 7") << "CommandButton1(7)" << QRect(22, 38, 30, 26) << "7";
    QTest::newRow("key 3") << "CommandButton1(3)" << QRect(86, 93, 30, 26) << "3";
    QTest::newRow("key 0") << "CommandButton1(0)" << QRect(22, 121, 30, 27) << "0";
    QTest::newRow("route key") << "CommandButton1(10)" << QRect(54, 121, 30, 26) << "系統";
    QTest::newRow("section key") << "CommandButton1(11)" << QRect(86, 121, 30, 26) << "区間";
    QTest::newRow("keypad reset") << "Command1(1)" << QRect(22, 150, 92, 21) << "リセット";
    QTest::newRow("list frame") << "Frame1(0)" << QRect(2, -4, 133, 175) << "";
    QTest::newRow("route list 4") << "List2(4)" << QRect(58, 61, 31, 21) << "";
    QTest::newRow("section list 2") << "List3(2)" << QRect(114, 61, 15, 21) << "";
    QTest::newRow("list reset") << "Command1(0)" << QRect(7, 97, 123, 21) << "リセット";
    QTest::newRow("display clear") << "Check1" << QRect(142, 5, 85, 25) << "表示消去";
    QTest::newRow("data forward") << "Command2(1)" << QRect(182, 33, 46, 50) << "データ送り";
    QTest::newRow("tape group") << "grpM_Tape" << QRect(139, 84, 86, 85) << "音合使用不可";
    QTest::newRow("backlight frame") << "Frame2" << QRect(231, 4, 113, 48) << "バックライト";
    QTest::newRow("bars frame") << "Frame6" << QRect(230, 52, 115, 94) << "";
    QTest::newRow("speed bar") << "HScroll1(0)" << QRect(8, 27, 96, 12) << "";
    QTest::newRow("wait value") << "Label1(1)" << QRect(70, 41, 38, 16) << "0";
    QTest::newRow("late night") << "Check2" << QRect(7, 75, 101, 18) << "深夜料金";
    QTest::newRow("settings") << "Command4" << QRect(230, 150, 56, 20) << "設定...";
    QTest::newRow("version") << "Command8" << QRect(286, 150, 58, 20) << "ﾊﾞｰｼﾞｮﾝ";
    QTest::newRow("preview toggle") << "Check4" << QRect(329, 3, 22, 20) << ">>";
}

void TestFrmCtl::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    PanelFixture f;
    auto* w = f.panel.findChild<QWidget*>(name);
    // A failed check returns from the case here, so a wrong name is reported by name and the null
    // pointer is not used below.
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), rect);
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        text = g->title();
    // The text is read by widget type, with QAbstractButton covering push buttons and check boxes
    // alike. A widget that is no button, label or group box leaves it empty, which is what the
    // rows for lists and bars expect.
    QCOMPARE(text, caption);
}

// The keys are clipped by a mask, which also decides where a click counts as theirs. The points
// probe its edges: at the top left (2, 2) is outside and (3, 2) inside; at the right column 27 is
// inside and 28 outside. A key without a mask would fail too, since mask() is then an empty region
// that contains no point.
void TestFrmCtl::keyRegions()
{
    PanelFixture f;
    for (int k = 0; k < 12; ++k) {
        QPushButton* key = Widgets(f.panel).CommandButton1(k);
        const QRegion mask = key->mask();
        QVERIFY(!mask.contains(QPoint(1, 1)));
        QVERIFY(!mask.contains(QPoint(2, 2)));
        QVERIFY(mask.contains(QPoint(3, 2)));
        QVERIFY(mask.contains(QPoint(27, 24 - 1)));
        QVERIFY(!mask.contains(QPoint(28, 10)));
    }
}

void TestFrmCtl::startState()
{
    PanelFixture f;
    // FrontFrame gives the frame that is visible, 0 for the digit lists and 1 for the keypad.
    // InputFrame, the value that is saved, runs the other way: 1 while the lists are in front, 0
    // while the keypad is.
    QCOMPARE(f.panel.FrontFrame(), 0); // digit lists in front
    QCOMPARE(f.panel.InputFrame(), qint16(1)); // the keypad at the back, as saved untouched
    // These controls start disabled. Cases that need the step buttons or "設定..." enable them
    // through SetStepButtonsEnabled and SetOptionsEnabled.
    QVERIFY(!Widgets(f.panel).Check1()->isEnabled());
    QVERIFY(!Widgets(f.panel).Command2(0)->isEnabled());
    QVERIFY(!Widgets(f.panel).Command2(1)->isEnabled());
    QVERIFY(!Widgets(f.panel).Command4()->isEnabled());
    QVERIFY(!Widgets(f.panel).grpM_Tape()->isEnabled());
    QVERIFY(Widgets(f.panel).Option4(0)->isChecked());
    // Value() is the number the bar stands for, and Qt's value() the thumb's position. They run in
    // opposite directions, so the lowest speed, 1, is at the bar's maximum position. Mixing up the
    // two calls reverses the bar.
    QCOMPARE(Widgets(f.panel).HScroll1(0)->Value(), 1);
    QCOMPARE(Widgets(f.panel).HScroll1(0)->value(),
        Widgets(f.panel).HScroll1(0)->maximum()); // thumb at the right end
    QCOMPARE(Widgets(f.panel).Label1(0)->text(), QStringLiteral("1"));
    QCOMPARE(Widgets(f.panel).HScroll1(1)->Value(), 0);
    QCOMPARE(Widgets(f.panel).Label1(1)->text(), QStringLiteral("0"));
    // The separator between the route number in Label2(0) and the section number in Label2(2).
    QCOMPARE(Widgets(f.panel).Label2(1)->text(), QStringLiteral("-"));
    QCOMPARE(Widgets(f.panel).Check4()->toolTip(), QStringLiteral("整理券プレビューを開きます"));
}

void TestFrmCtl::frameSwitch()
{
    PanelFixture f;
    // A point free of controls in both frames. In the list frame the reset button ends at y 117,
    // well above 160; in the keypad frame the reset button covers that height but starts at x 22,
    // to the right of 5.
    const QPoint empty(5, 160);
    // The list frame to the back: the keypad shows.
    QTest::mouseDClick(Widgets(f.panel).Frame1(0), Qt::LeftButton, {}, empty);
    QCOMPARE(f.panel.InputFrame(), qint16(0));
    QCOMPARE(f.panel.FrontFrame(), 1);
    // A double-click on a label inside the frame is not on its empty area.
    QTest::mouseDClick(Widgets(f.panel).Label9(), Qt::LeftButton, {}, QPoint(3, 3));
    // Qt passes a mouse event that a child does not take on to its parent, so the frame may still
    // receive this double-click and has to tell it from one on its own surface.
    QCOMPARE(f.panel.FrontFrame(), 1);
    // The keypad frame to the back: the lists show, and 1 is what is saved.
    QTest::mouseDClick(Widgets(f.panel).Frame1(1), Qt::LeftButton, {}, empty);
    QCOMPARE(f.panel.InputFrame(), qint16(1));
    QCOMPARE(f.panel.FrontFrame(), 0);
    QCOMPARE(f.panel.GetCtrlDataInfo().InputFrame, qint16(1));
    // The right button does not switch.
    QTest::mouseDClick(Widgets(f.panel).Frame1(0), Qt::RightButton, {}, empty);
    QCOMPARE(f.panel.FrontFrame(), 0);
}

void TestFrmCtl::scrollBars_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("value");
    // The last two columns are what the board must hold afterwards. The bar that was not moved
    // keeps its start value, so the speed rows expect a wait of 0 and the wait rows a speed of 1.
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("wait");
    QTest::newRow("speed to the left end") << 0 << 2000 << 2000 << 0;
    QTest::newRow("speed in between") << 0 << 150 << 150 << 0;
    QTest::newRow("wait to the left end") << 1 << 3000 << 1 << 3000;
    QTest::newRow("wait in between") << 1 << 700 << 1 << 700;
}

void TestFrmCtl::scrollBars()
{
    QFETCH(int, bar);
    QFETCH(int, value);
    QFETCH(int, speed);
    QFETCH(int, wait);
    PanelFixture f;
    // Set through the bar's own numbers, not the thumb position. This one call has to reach the
    // label, the accessible name and the board's name display, which are checked in turn below.
    Widgets(f.panel).HScroll1(bar)->SetValue(value);
    QCOMPARE(Widgets(f.panel).Label1(bar)->text(), QString::number(value));
    // A screen reader hears the bar by the value its label shows, not the
    // bar's own backwards position.
    const QString name = Widgets(f.panel).Label3(bar)->text() + u' ' + QString::number(value);
    QCOMPARE(Widgets(f.panel).HScroll1(bar)->accessibleName(), name);
    QCOMPARE(QAccessible::queryAccessibleInterface(Widgets(f.panel).HScroll1(bar))
                 ->valueInterface()
                 ->currentValue(),
        QVariant(value));
    // Both values are sent whichever bar moved.
    QCOMPARE(int(f.board.ChimeiCtl->Speed()), speed);
    QCOMPARE(f.board.ChimeiCtl->ScrollStartWait(), wait);
}

void TestFrmCtl::ctrlDataInfoRoundTrip_data()
{
    QTest::addColumn<int>("inputFrame");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("lateNight");
    QTest::addColumn<int>("preview");
    // Left and top are in fifteenths of a pixel: -300 is 20 pixels off the left edge, 4500 is 300
    // pixels in. The rows use multiples of 15, so the position survives the way to whole pixels
    // and back without loss.
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // Width and front are not fields of the record but follow from it: 594 with the preview open
    // and 353 without, and front is 1 where inputFrame is 0 and the reverse.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("front");
    QTest::newRow("lists, preview shown, negative left")
        << 1 << 500 << 1200 << 1 << 1 << -300 << 1200 << 594 << 0;
    QTest::newRow("keypad, folded, far ends") << 0 << 2000 << 3000 << 0 << 0 << 4500 << 6000 << 353 << 1;
    QTest::newRow("near ends, negative top") << 0 << 1 << 0 << 1 << 0 << 15 << -150 << 353 << 1;
}

void TestFrmCtl::ctrlDataInfoRoundTrip()
{
    QFETCH(int, inputFrame);
    QFETCH(int, speed);
    QFETCH(int, wait);
    QFETCH(int, lateNight);
    QFETCH(int, preview);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, front);
    PanelFixture f;
    CtrlDataInfo info;
    info.InputFrame = static_cast<int16_t>(inputFrame);
    info.ScrollSpeed = speed;
    info.ScrollWait = wait;
    info.LateNight = static_cast<int16_t>(lateNight);
    info.PreviewOpen = static_cast<int16_t>(preview);
    info.PanelLeft = left;
    info.PanelTop = top;
    f.panel.SetCtrlDataInfo(info);
    // Reads back the record just applied. The checks after it look at the controls themselves,
    // because a panel that merely stored the record and returned it would pass this line.
    QCOMPARE(f.panel.GetCtrlDataInfo(), info);
    QCOMPARE(f.panel.width(), width);
    QCOMPARE(f.panel.FrontFrame(), front);
    QCOMPARE(Widgets(f.panel).Label1(0)->text(), QString::number(speed));
    QCOMPARE(Widgets(f.panel).Label1(1)->text(), QString::number(wait));
    QCOMPARE(f.panel.LateNight(), lateNight == 1);
    // The panel is not shown in this case, so no window manager can shift it and pos() is exactly
    // where the record put it.
    QCOMPARE(f.panel.pos(), QPoint(left / 15, top / 15));
}

void TestFrmCtl::ctrlDataInfoOutOfRange()
{
    // A damaged record: values outside the controls' ranges are brought inside.
    PanelFixture f;
    CtrlDataInfo info;
    info.InputFrame = 7;
    info.ScrollSpeed = 0;
    info.ScrollWait = 99999;
    f.panel.SetCtrlDataInfo(info);
    const CtrlDataInfo got = f.panel.GetCtrlDataInfo();
    // The value 7 comes back as 1, which puts the lists in front. The record read back holds the
    // corrected values, not those passed in: speed 0 has become 1 and wait 99999 has become 3000,
    // the ends of the two bars.
    QCOMPARE(got.InputFrame, int16_t(1));
    QCOMPARE(f.panel.FrontFrame(), 0);
    QCOMPARE(got.ScrollSpeed, 1);
    QCOMPARE(got.ScrollWait, 3000);
}

void TestFrmCtl::previewToggle()
{
    PanelFixture f;
    QTest::mouseClick(Widgets(f.panel).Check4(), Qt::LeftButton);
    QVERIFY(Widgets(f.panel).Check4()->isChecked());
    // (9000 - 90) / 15 = 594 pixels with the preview open; folded, (5385 - 90) / 15 = 353. These
    // are the widths the record's round trip expects as well.
    QCOMPARE(f.panel.width(), (9000 - 90) / 15);
    QCOMPARE(Widgets(f.panel).Check4()->text(), QStringLiteral("<<"));
    QCOMPARE(Widgets(f.panel).Check4()->toolTip(), QStringLiteral("整理券プレビューを隠します"));
    QCOMPARE(f.panel.GetCtrlDataInfo().PreviewOpen, int16_t(1));
    // grab() renders the widget even though the panel is not on the screen. The pixel at (10, 10)
    // stands for the blank paper of the preview.
    const QImage preview = Widgets(f.panel).picSeirikenPrev()->grab().toImage();
    QCOMPARE(QColor(preview.pixel(10, 10)), QColor(Qt::white));

    QTest::mouseClick(Widgets(f.panel).Check4(), Qt::LeftButton);
    QCOMPARE(f.panel.width(), (5385 - 90) / 15);
    QCOMPARE(Widgets(f.panel).Check4()->text(), QStringLiteral(">>"));
    QCOMPARE(Widgets(f.panel).Check4()->toolTip(), QStringLiteral("整理券プレビューを開きます"));
}

void TestFrmCtl::versionBox()
{
    PanelFixture f;
    QByteArray shown;
    // Starts at the value that fails, as does the null owner, so the case cannot pass if the click
    // does not reach the host.
    bool boardEnabledInside = true;
    QWidget* owner = nullptr;
    // Runs inside the click below, while the panel is still waiting for the host to return. That
    // is the one moment at which the board can be seen locked; after the click it must be enabled
    // again.
    f.host.version = [&](QWidget& o, const QByteArray& text) {
        shown = text;
        owner = &o;
        boardEnabledInside = f.board.isEnabled();
    };
    QTest::mouseClick(Widgets(f.panel).Command8(), Qt::LeftButton);
    QVERIFY(!boardEnabledInside);
    QVERIFY(f.board.isEnabled());
    QCOMPARE(owner, static_cast<QWidget*>(&f.panel));

    const QString text = Cp932::Decode(shown);
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Splitting at the line ends leaves an empty part after the last one, so five ended lines give
    // six parts.
    QCOMPARE(lines.size(), 6); // five lines, each ended
    QCOMPARE(
        lines[0], QStringLiteral("型番：") + QFileInfo(QCoreApplication::applicationFilePath()).baseName());
    QCOMPARE(lines[1], QStringLiteral("バージョン：1.0.0"));
    QCOMPARE(lines[2], QString());
    QVERIFY(!lines[3].isEmpty());
    QVERIFY(lines[4].endsWith(QString::number(QDate::currentDate().year())));
    QVERIFY(!text.contains(QLatin1Char('?'))); // every character has a code page 932 form
}

void TestFrmCtl::listDigits()
{
    PanelFixture f;
    // With no row selected in the lists the result is an empty string, not zeros.
    QCOMPARE(f.panel.ListDigits(true), QString());
    // One row per route list, from the leftmost digit on, the row number being the digit. Leading
    // zeros are kept: 0, 0, 0, 1, 2 reads as "00012".
    const std::array<int, 5> route = { 0, 0, 0, 1, 2 };
    for (int i = 0; i < 5; ++i)
        Widgets(f.panel).List2(i)->setCurrentRow(route[i]);
    Widgets(f.panel).List3(0)->setCurrentRow(4);
    Widgets(f.panel).List3(2)->setCurrentRow(9);
    QCOMPARE(f.panel.ListDigits(true), QStringLiteral("00012"));
    // The section has three lists. Rows 4 and 9 in the outer two give "49"; an unselected list
    // read as zero would give "409".
    QCOMPARE(f.panel.ListDigits(false), QStringLiteral("49")); // the middle list adds nothing
}

void TestFrmCtl::keyboard_data()
{
    QTest::addColumn<int>("key");
    // Sends the key as the numeric keypad does, with Qt::KeypadModifier set. A handler that
    // compares the modifiers with none would miss these rows.
    QTest::addColumn<bool>("keypadModifier");
    QTest::addColumn<bool>("keypadFront");
    QTest::addColumn<bool>("stepsEnabled");
    QTest::addColumn<QString>("button");
    // How often the named button must be clicked. Zero marks a key that must not reach it: the
    // button is disabled, belongs to the frame at the back, or the key is the focused list's.
    QTest::addColumn<int>("clicks");
    QTest::newRow("digit") << int(Qt::Key_5) << false << true << false << "CommandButton1(5)" << 1;
    QTest::newRow("keypad digit") << int(Qt::Key_7) << true << true << false << "CommandButton1(7)" << 1;
    // A digit typed into the focused list is the list's; R brings the keypad
    // to the front and counts.
    QTest::newRow("digit, lists in front, a list focused")
        << int(Qt::Key_5) << false << false << false << "CommandButton1(5)" << 0;
    QTest::newRow("R, lists in front")
        << int(Qt::Key_R) << false << false << false << "CommandButton1(10)" << 1;
    QTest::newRow("route key R") << int(Qt::Key_R) << false << true << false << "CommandButton1(10)" << 1;
    QTest::newRow("section key S") << int(Qt::Key_S) << false << true << false << "CommandButton1(11)" << 1;
    QTest::newRow("Return, keypad reset")
        << int(Qt::Key_Return) << false << true << false << "Command1(1)" << 1;
    // Return and Enter go to the reset button of whichever frame is in front, here the list
    // frame's. The row after this one checks that the keypad's reset, behind it, is left alone.
    QTest::newRow("Enter, list reset") << int(Qt::Key_Enter) << true << false << false << "Command1(0)" << 1;
    QTest::newRow("Return, hidden reset")
        << int(Qt::Key_Return) << false << false << false << "Command1(1)" << 0;
    QTest::newRow("Right, disabled") << int(Qt::Key_Right) << false << true << false << "Command2(1)" << 0;
    QTest::newRow("Right") << int(Qt::Key_Right) << false << true << true << "Command2(1)" << 1;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << false << false << true << "Command2(1)" << 1;
    // Qt gives Space to a focused button as a press of that button. On the panel it has to step
    // forward instead.
    QTest::newRow("Space") << int(Qt::Key_Space) << false << true << true << "Command2(1)" << 1;
    QTest::newRow("Left") << int(Qt::Key_Left) << false << true << true << "Command2(0)" << 1;
    QTest::newRow("PageUp, disabled") << int(Qt::Key_PageUp) << false << true << false << "Command2(0)" << 0;
}

void TestFrmCtl::keyboard()
{
    QFETCH(int, key);
    QFETCH(bool, keypadModifier);
    QFETCH(bool, keypadFront);
    QFETCH(bool, stepsEnabled);
    QFETCH(QString, button);
    QFETCH(int, clicks);
    PanelFixture f;
    // Sends the list frame to the back, as a double-click on its empty area does, and so brings
    // the keypad forward.
    if (keypadFront)
        f.panel.Frame1DblClick(0);
    f.panel.SetStepButtonsEnabled(stepsEnabled);
    f.panel.show();
    // Which widget has the focus decides some rows, and the focus holds only in an active window,
    // so the case waits for activation before it sends the key.
    QApplication::setActiveWindow(&f.panel);
    QVERIFY(QTest::qWaitForWindowActive(&f.panel));
    auto* target = f.panel.findChild<QPushButton*>(button);
    QVERIFY(target);
    // Attached after the set-up, so it counts the clicks this one key causes. A disabled button
    // emits no clicked signal.
    QSignalSpy spy(target, &QPushButton::clicked);
    QTest::keyClick(&f.panel, Qt::Key(key), keypadModifier ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(spy.count(), clicks);
}

void TestFrmCtl::keyboardWhileBoardActive()
{
    // The board is only a display: keys typed while it is active drive the panel.
    PanelFixture f;
    // The step buttons start disabled; without this the key would do nothing and the count would
    // stay 0 whichever window was active.
    f.panel.SetStepButtonsEnabled(true);
    f.panel.show();
    f.board.show();
    QApplication::setActiveWindow(&f.board);
    QVERIFY(QTest::qWaitForWindowActive(&f.board));
    QSignalSpy spy(Widgets(f.panel).Command2(1), &QPushButton::clicked);
    QTest::keyClick(&f.board, Qt::Key_Right);
    QCOMPARE(spy.count(), 1);
}

void TestFrmCtl::keypadKeysFromTheLists()
{
    // At first start the digit lists are in front: the keys of the README
    // still enter route 1, section 1; F switches the frames back and forth;
    // a digit typed into a focused list picks that digit in the list.
    QTemporaryDir dir; // a settings file of its own: the first start
    StartOptions options;
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    // Declared before the AppFrame, which is given its address, so that it is destroyed after it.
    RecordingEnds ends;
    AppFrame app(options, nullptr, &ends);
    app.StartUp();
    frmCtl& panel = app.Panel();
    QCOMPARE(panel.FrontFrame(), 0);
    QApplication::setActiveWindow(&panel);
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    // The order counts: "r" brings the keypad to the front before the first digit arrives. A digit
    // typed while the lists are in front goes to the focused list instead of the route number.
    QTest::keyClicks(&panel, QStringLiteral("r1s1"));
    QCOMPARE(panel.FrontFrame(), 1);
    QCOMPARE(Widgets(panel).Label2(0)->text(), QStringLiteral("1"));
    QCOMPARE(Widgets(panel).Label2(2)->text(), QStringLiteral("1"));

    QVERIFY(Widgets(panel).Frame1(0)->toolTip().contains(QStringLiteral("(F)")));
    QTest::keyClick(&panel, Qt::Key_F);
    QCOMPARE(panel.FrontFrame(), 0);
    // The last of the five route lists. With the focus there, 7 selects row 7 and leaves the
    // frames as they are, while F further down still switches them although a list has the focus.
    Widgets(panel).List2(4)->setFocus();
    QTest::keyClick(&panel, Qt::Key_7);
    QCOMPARE(panel.FrontFrame(), 0);
    QCOMPARE(Widgets(panel).List2(4)->currentRow(), 7);
    QTest::keyClick(&panel, Qt::Key_F);
    QCOMPARE(panel.FrontFrame(), 1);

    // Locked input (display clear) switches nothing.
    Widgets(panel).Frame1(1)->setEnabled(false);
    // The front frame, disabled by hand here, stands for the locked state, and F has to leave the
    // keypad in front.
    QTest::keyClick(&panel, Qt::Key_F);
    QCOMPARE(panel.FrontFrame(), 1);
}

void TestFrmCtl::optionsBlankTheNameFirst()
{
    // "設定..." blanks the name before it shows the current stop again; with
    // no route engine attached there is no stop, so the name stays blank.
    PanelFixture f;
    f.board.SetChimei(QStringLiteral("中央"));
    // Bound once and read again after the click, so it relies on Strip() giving the engine's own
    // image and not a copy.
    const QImage& strip = f.board.ChimeiCtl->Engine().Strip();
    // Blank means that the strip has one colour throughout, compared with its first pixel, so the
    // check does not depend on which background colour is set.
    const auto blank = [&strip] {
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (strip.pixel(x, y) != strip.pixel(0, 0))
                    return false;
        return true;
    };
    // Makes sure the name was drawn at all; otherwise the final check would pass on a strip that
    // had been blank from the start.
    QVERIFY(!blank());
    // "設定..." starts disabled, and click() on a disabled button does nothing.
    f.panel.SetOptionsEnabled(true);
    Widgets(f.panel).Command4()->click();
    QCOMPARE(f.host.optionsShown, 1);
    QVERIFY(blank());
}

QTEST_MAIN(TestFrmCtl)
#include "TestFrmCtl.moc"
