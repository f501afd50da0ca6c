// The stop-name window: off by default, toggled by its key and remembered in
// the user's configuration, fed every stop name, dressed by the options.
#include "controls/widgets/ChimeiCtl_B.h"
#include "fare/FareController.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/StopNameWindow.h"
#include "frame/TapePanel.h"
#include "frame/frmCtl.h"
#include "routes/core/NamesFile.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Checks the stop-name window in two settings: inside a whole AppFrame, driven by keys and
// controller calls, and on its own with a SettingsStore, a Form1 and, where time matters, a clock
// the test moves by hand. The cases share one scratch configuration folder, which initTestCase
// puts in place before a window exists. What a case stores there is seen by the ones after it, so
// a case that changes a remembered value has to put it back.
class TestStopNameWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void offByDefaultThenRemembered();
    void followsTheStops();
    void lookFromTheOptions_data();
    void lookFromTheOptions();
    void keyNamedInTheTooltips();
    void languagesInTurn();
    void namesFileOfTheRoute();
    void timePerLanguageFromTheMenu();

private:
    // Start options for a frame on the sample fares. No test here creates the settings file named,
    // so the frames begin without stored options.
    StartOptions Options() const
    {
        StartOptions o;
        o.fareFolder = QStringLiteral(N47_SAMPLE);
        o.settingsFile = home_.filePath(QStringLiteral("none.in4"));
        return o;
    }
    // Lives as long as the test object, so the configuration survives from one case to the next
    // and is deleted at the end.
    QTemporaryDir home_;
};

void TestStopNameWindow::initTestCase()
{
    // The user's configuration goes to a scratch folder.
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
    // Shows that the redirection works and nothing is stored yet; otherwise the "off by default"
    // case could be reading a value left by an earlier run.
    QVERIFY(!QSettings(QStringLiteral("N47"), QStringLiteral("N47"))
                 .contains(QStringLiteral("StopNameWindow/shown")));
}

void TestStopNameWindow::offByDefaultThenRemembered()
{
    {
        // Each block destroys its frame before the next one is built, so only the stored
        // configuration can carry the window's state across.
        AppFrame frame(Options());
        frame.StartUp();
        QVERIFY(!frame.StopNames().isVisible());
        frame.Panel().activateWindow();
        // A window's shortcuts work only while it is active, so the key press waits for that.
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
    // The order counts: 10 goes before the route number and 11 before the section.
    for (int key : { 10, 2, 11, 1 }) // route 2, section 1
        c.CommandButton1Click(key);
    c.Command1Click(1);
    QCOMPARE(frame.StopNames().CurrentName(), c.Data().Row(1).StopName);
    // Two steps forward from row 1 lead to row 3; the step with 0 further down goes back to row 2.
    c.Command2Click(1);
    c.Command2Click(1);
    QCOMPARE(frame.StopNames().CurrentName(), c.Data().Row(3).StopName);
    // Two empty names would compare equal, so the match above proves something only if the name
    // has text.
    QVERIFY(!frame.StopNames().CurrentName().isEmpty());
    c.Command2Click(0);
    QCOMPARE(frame.StopNames().CurrentName(), c.Data().Row(2).StopName);
    c.Check1Click(true); // display clear empties it, as the board's own
    QCOMPARE(frame.StopNames().CurrentName(), QString());
}

// Rows pair raw option values with the look they must give. The font value arrives unchanged, -1
// included, while of the box values 0, 1 and 2 only 1 means bold.
void TestStopNameWindow::lookFromTheOptions_data()
{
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
    // Speed and waiting time are set on the board's scroller, not on the window's; the last two
    // checks expect the window to have taken them over.
    board.ChimeiCtl->SetSpeed(9);
    board.ChimeiCtl->SetScrollStartWait(2500);
    StopNameWindow window(settings, board, board);
    // The options change after the window was built, so the checks pass only if it reads them
    // later than in its constructor.
    settings.SetInt(Setting::ScrollerBackColour, 0x112233);
    settings.SetInt(Setting::StopNameColour, 0x445566);
    settings.SetInt(Setting::ScrollerFont, combo3);
    settings.SetInt(Setting::StopNamesBold, check4);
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
    // Matches object names that begin with HScroll1. The check for an empty list is needed because
    // the loop below would pass without having looked at a single widget.
    const auto bars = frame.Panel().findChildren<QWidget*>(QRegularExpression(QStringLiteral("^HScroll1")));
    QVERIFY(!bars.isEmpty());
    for (QWidget* w : bars)
        QVERIFY2(w->toolTip().contains(QStringLiteral("停名表示器")) && w->toolTip().contains(u'T'),
            qPrintable(w->toolTip()));
}

void TestStopNameWindow::languagesInTurn()
{
    SettingsStore settings;
    Form1 board;
    double now = 1000;
    // The window reads its time from this lambda, which refers to now; now is declared first so
    // that it outlives the window. Time is in milliseconds and moves only when the test adds to
    // it.
    StopNameWindow window(settings, board, board, nullptr, [&now] { return now; });
    const QString plain = QStringLiteral("呉羽駅");
    window.SetChimei(plain);
    // Without names: Japanese only, no mark, as always.
    QCOMPARE(window.Rotation().Count(), 1);
    QCOMPARE(window.ShownMark(), QString());
    auto names = std::make_shared<RouteNames>();
    names->languages = QStringList { QStringLiteral("en"), QStringLiteral("ko") };
    // After the Japanese name come the others in the order of languages, here English and then
    // Korean. An empty string means the stop has no name in that language.
    names->stops.push_back({ plain, QStringLiteral("Kureha"), QStringLiteral("구레하") });
    names->stops.push_back({ QStringLiteral("寒江口"), QString(), QStringLiteral("사무에") });
    window.SetRouteNames(names);
    // The name is set again after the names arrive, and the checks below look at the state from
    // here on.
    window.SetChimei(plain);
    ChimeiCtl_B& s = window.Scroller();
    // Kept for comparison with the English turn, to prove that the drawn dots change and not just
    // the reported text.
    const QImage japanese = s.grab().toImage();
    QCOMPARE(window.ShownText(), plain);
    QCOMPARE(window.ShownMark(), QStringLiteral("日"));
    QCOMPARE(s.accessibleName(), plain);
    QCOMPARE(s.accessibleDescription(), QStringLiteral("日本語"));
    // One millisecond short of the 4 s turn, so nothing may change; the next millisecond completes
    // 4000 and brings English.
    now += 3999;
    window.Advance();
    QCOMPARE(window.ShownText(), plain);
    now += 1; // the set time, 4 s
    window.Advance();
    QCOMPARE(window.ShownText(), QStringLiteral("Kureha"));
    QCOMPARE(window.ShownMark(), QStringLiteral("EN"));
    QCOMPARE(s.accessibleName(), QStringLiteral("Kureha"));
    QCOMPARE(s.accessibleDescription(), QStringLiteral("English"));
    QVERIFY(s.grab().toImage() != japanese);
    now += 4000;
    window.Advance();
    QCOMPARE(window.ShownText(), QStringLiteral("구레하"));
    QCOMPARE(s.Engine().Script(), DotScript::Korean);
    // The third turn ends and the round closes: Japanese, English, Korean, Japanese.
    now += 4000;
    window.Advance();
    QCOMPARE(window.ShownText(), plain);
    // A stop without an English name goes from Japanese to Korean.
    window.SetChimei(QStringLiteral("寒江口"));
    now += 4000;
    window.Advance();
    QCOMPARE(window.ShownMark(), QStringLiteral("한"));
    // A text that no stop has, and the empty one, stay Japanese.
    window.SetChimei(QStringLiteral("系統選別中"));
    QCOMPARE(window.Rotation().Count(), 1);
    QCOMPARE(window.ShownMark(), QString());
    window.SetChimei(QString());
    QCOMPARE(s.accessibleName(), QString());
}

void TestStopNameWindow::timePerLanguageFromTheMenu()
{
    SettingsStore settings;
    Form1 board;
    double now = 1000;
    auto names = std::make_shared<RouteNames>();
    names->languages = QStringList { QStringLiteral("en") };
    names->stops.push_back({ QStringLiteral("呉羽駅"), QStringLiteral("Kureha") });
    {
        StopNameWindow window(settings, board, board, nullptr, [&now] { return now; });
        window.SetRouteNames(names);
        window.SetChimei(QStringLiteral("呉羽駅"));
        // The test owns the menu and never shows it. The submenu and its actions are borrowed
        // pointers, valid only while menu lives.
        const std::unique_ptr<QMenu> menu = window.MakeMenu();
        QMenu* times = menu->actions().value(0)->menu();
        QVERIFY(times);
        QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("言語ごとの表示時間"));
        QAction* six = nullptr;
        for (QAction* a : times->actions()) {
            // Checks both ways at once: "4 秒" must be ticked and the other entries must not be.
            QCOMPARE(a->isChecked(), a->text() == u"4 秒"); // the default is ticked
            if (a->text() == u"6 秒")
                six = a;
        }
        QVERIFY(six);
        six->trigger();
        // The turn on show ends as it began; the next ones take the new time.
        now += 4000;
        // The Japanese turn began at 1000 and ends at 5000 although 6 s was chosen meanwhile.
        // English then has the full 6 s: still shown at 10999, gone at 11000.
        window.Advance();
        QCOMPARE(window.ShownText(), QStringLiteral("Kureha"));
        now += 5999;
        window.Advance();
        QCOMPARE(window.ShownText(), QStringLiteral("Kureha"));
        now += 1;
        window.Advance();
        QCOMPARE(window.ShownText(), QStringLiteral("呉羽駅"));
    }
    // Read through a separate QSettings once the window is gone, so the value must have been
    // stored and not just held by the window.
    QCOMPARE(QSettings(QStringLiteral("N47"), QStringLiteral("N47"))
                 .value(QStringLiteral("StopNameWindow/secondsPerLanguage"))
                 .toInt(),
        6);
    // The next window starts with it, and a time set by hand is offered too.
    StopNameWindow again(settings, board, board, nullptr, [&now] { return now; });
    QCOMPARE(again.Rotation().TurnMs(), 6000);
    again.SetSecondsPerLanguage(7);
    QStringList offered;
    const std::unique_ptr<QMenu> menu = again.MakeMenu();
    // Collects the ticked entries. A list of exactly "7 秒" shows that the added time is offered
    // and that no other entry keeps its tick.
    for (QAction* a : menu->actions().value(0)->menu()->actions())
        if (a->isChecked())
            offered << a->text();
    QCOMPARE(offered, QStringList { QStringLiteral("7 秒") });
    again.SetSecondsPerLanguage(4); // back to the default for the other cases
}

void TestStopNameWindow::namesFileOfTheRoute()
{
    // The case writes and removes a names file, so it works on a copy of the route in a folder of
    // its own and leaves the sample alone.
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(N47_SAMPLE "/2.hy3"), folder.filePath(QStringLiteral("2.hy3"))));
    StartOptions o = Options();
    o.fareFolder = folder.path();
    AppFrame frame(o);
    frame.StartUp();
    FareController& c = frame.Controller();
    // Entering the route again is what makes the names file be looked for again. The case does so
    // three times: without the file, with it, and after its removal.
    const auto setRoute2 = [&c] {
        for (int key : { 10, 2, 11, 1 })
            c.CommandButton1Click(key);
        c.Command1Click(1);
    };
    setRoute2();
    QCOMPARE(frame.StopNames().Rotation().Count(), 1); // no names file yet
    // English for every stop but the second.
    RouteNames names;
    names.languages = QStringList { QStringLiteral("en") };
    // Rows count from 1. Stop 3 is named "Stop 3" in English, while stop 2 gets an empty name and
    // so must stay Japanese only.
    for (int i = 1; i <= c.Data().RecordCount; ++i)
        names.stops.push_back(
            { c.Data().Row(i).StopName, i == 2 ? QString() : QStringLiteral("Stop %1").arg(i) });
    QFile f(folder.filePath(QStringLiteral("2names.csv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(NamesFile::Bytes(names));
    // Closing writes out what QFile still buffers; the route must not be set again before that, or
    // the file could be read incomplete.
    f.close();
    setRoute2();
    QCOMPARE(frame.StopNames().CurrentName(), c.Data().Row(1).StopName);
    // Japanese and English make 2. The steps below give 1 at the nameless second stop and 2 again
    // at the third, so the count is per stop and not per route.
    QCOMPARE(frame.StopNames().Rotation().Count(), 2);
    c.Command2Click(1);
    QCOMPARE(frame.StopNames().Rotation().Count(), 1);
    c.Command2Click(1);
    QCOMPARE(frame.StopNames().Rotation().Count(), 2);
    // The tape says the stops in English too.
    QCOMPARE(frame.Tape().Tape().EnglishAt(3), QStringLiteral("The next stop is Stop 3."));
    QCOMPARE(frame.Tape().Tape().EnglishAt(2), QString());
    // A route set again without the file is Japanese only.
    QVERIFY(QFile::remove(f.fileName()));
    setRoute2();
    QCOMPARE(frame.StopNames().Rotation().Count(), 1);
    QCOMPARE(frame.Tape().Tape().EnglishAt(3), QString());
}

QTEST_MAIN(TestStopNameWindow)
#include "TestStopNameWindow.moc"
