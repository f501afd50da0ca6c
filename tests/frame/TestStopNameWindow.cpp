// The stop-name window: off by default, toggled by its key and remembered in
// the user's configuration, fed every stop name, dressed by the options.
#include "controls/widgets/ChimeiCtl_B.h"
#include "fare/FareController.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/StopNameWindow.h"
#include "frame/frmCtl.h"
#include "settings/SettingsStore.h"

#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Drives the stop-name window in two ways: inside a whole AppFrame, for its visibility, its texts
// and the tooltips, and alone beside a Form1, for its look. The AppFrame tests share one scratch
// configuration folder, which initTestCase must set up before any of them runs.
class TestStopNameWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void offByDefaultThenRemembered();
    void followsTheStops();
    void lookFromTheOptions_data();
    void lookFromTheOptions();
    void keyNamedInTheTooltips();

private:
    // Start options for a frame on the sample fare folder. Nothing here creates none.in4, so no
    // test depends on a settings file left by another.
    StartOptions Options() const
    {
        StartOptions o;
        o.fareFolder = QStringLiteral(N47_SAMPLE);
        o.settingsFile = home_.filePath(QStringLiteral("none.in4"));
        return o;
    }
    // Lives as long as the test object, so what one AppFrame stores is still there for the next.
    // The folder is deleted with it.
    QTemporaryDir home_;
};

void TestStopNameWindow::initTestCase()
{
    // The user's configuration goes to a scratch folder.
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
    QVERIFY(!QSettings(QStringLiteral("N47"), QStringLiteral("N47"))
                 .contains(QStringLiteral("StopNameWindow/shown")));
}

void TestStopNameWindow::offByDefaultThenRemembered()
{
    {
        // Each block destroys its frame before the next one starts, so the shown state can pass
        // between them only through the stored configuration.
        AppFrame frame(Options());
        frame.StartUp();
        QVERIFY(!frame.StopNames().isVisible());
        // The key is sent after the panel has become the active window, as it would be for a user.
        frame.Panel().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame.Panel()));
        QTest::keyClick(&frame.Panel(), Qt::Key_T);
        QVERIFY(frame.StopNames().isVisible());
        QCOMPARE(frame.StopNames().windowTitle(), QStringLiteral("停名表示器"));
    }
    {
        AppFrame frame(Options());
        frame.StartUp();
        QVERIFY(frame.StopNames().isVisible()); // shown at the next start
        frame.StopNames().close(); // its own close button turns it off
        QVERIFY(!frame.StopNames().isVisible());
    }
    {
        AppFrame frame(Options());
        frame.StartUp();
        QVERIFY(!frame.StopNames().isVisible());
    }
}

void TestStopNameWindow::followsTheStops()
{
    AppFrame frame(Options());
    frame.StartUp();
    FareController& c = frame.Controller();
    for (int key : { 10, 2, 11, 1 }) // route 2, section 1
        c.CommandButton1Click(key);
    // Puts the display on row 1. The two forward clicks below lead to row 3, and the click with 0
    // goes back one, to row 2.
    c.Command1Click(1);
    QCOMPARE(frame.StopNames().CurrentName(), c.Data().Row(1).StopName);
    c.Command2Click(1);
    c.Command2Click(1);
    QCOMPARE(frame.StopNames().CurrentName(), c.Data().Row(3).StopName);
    // Two empty names would also compare equal, so this makes sure that the comparisons above had
    // a real name to match.
    QVERIFY(!frame.StopNames().CurrentName().isEmpty());
    c.Command2Click(0);
    QCOMPARE(frame.StopNames().CurrentName(), c.Data().Row(2).StopName);
    c.Check1Click(true); // display clear empties it, as the board's own
    QCOMPARE(frame.StopNames().CurrentName(), QString());
}

void TestStopNameWindow::lookFromTheOptions_data()
{
    // combo3 and check4 are the raw setting values, fontMode and bold what the scroller must
    // report. Of the check4 values 0, 1 and 2 only 1 gives bold.
    QTest::addColumn<int>("combo3");
    QTest::addColumn<int>("check4");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<bool>("bold");
    QTest::newRow("defaults: no font option, not bold") << -1 << 0 << -1 << false;
    QTest::newRow("mincho, bold") << 1 << 1 << 1 << true;
    QTest::newRow("greyed bold box is not bold") << 4 << 2 << 4 << false;
}

void TestStopNameWindow::lookFromTheOptions()
{
    QFETCH(int, combo3);
    QFETCH(int, check4);
    QFETCH(int, fontMode);
    QFETCH(bool, bold);
    SettingsStore settings;
    Form1 board;
    // Set on the board's own control, not on the window's. The last two checks expect both values
    // to arrive at the window's scroller.
    board.ChimeiCtl->SetSpeed(9);
    board.ChimeiCtl->SetScrollStartWait(2500);
    StopNameWindow window(settings, board, board);
    // Stored after the window is built, so the checks also cover options changed while it exists.
    // The three bytes of each colour differ, which would expose swapped red and blue.
    settings.SetInt(Setting::Command9_0, 0x112233);
    settings.SetInt(Setting::Command9_1, 0x445566);
    settings.SetInt(Setting::Combo3, combo3);
    settings.SetInt(Setting::Check4, check4);
    window.SetChimei(QStringLiteral("市役所前"));
    ChimeiCtl_B& s = window.Scroller();
    QCOMPARE(s.BackColor(), 0x112233u);
    QCOMPARE(s.ForeColor(), 0x445566u);
    QCOMPARE(static_cast<int>(s.FontMode()), fontMode);
    QCOMPARE(s.FontBold(), bold);
    QCOMPARE(static_cast<int>(s.Speed()), 9); // the panel's scroll bars
    QCOMPARE(s.ScrollStartWait(), 2500);
}

void TestStopNameWindow::keyNamedInTheTooltips()
{
    AppFrame frame(Options());
    // Matches object names that begin with HScroll1. The check for an empty list keeps the loop
    // from passing without having looked at a tooltip.
    const auto bars = frame.Panel().findChildren<QWidget*>(QRegularExpression(QStringLiteral("^HScroll1")));
    QVERIFY(!bars.isEmpty());
    for (QWidget* w : bars)
        QVERIFY2(w->toolTip().contains(QStringLiteral("停名表示器")) && w->toolTip().contains(u'T'),
            qPrintable(w->toolTip()));
}

QTEST_MAIN(TestStopNameWindow)
#include "TestStopNameWindow.moc"
