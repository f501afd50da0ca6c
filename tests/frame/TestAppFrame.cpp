// Start-up and shut-down of the whole window set, and the panel wired to the
// fare engine.
#include "PanelWidgets.h"
#include "RecordingEnds.h"
#include "controls/core/ChimeiEngine.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"
#include "fare/FareController.h"
#include "fare/FareFileWriter.h"
#include "frame/AppFrame.h"
#include "frame/Application.h"
#include "frame/Form1.h"
#include "frame/TapePanel.h"
#include "frame/frmCtl.h"
#include "platform/UiWait.h"
#include "platform/widgets/MessageBox.h"
#include "routes/widgets/RouteEditor.h"
#include "routes/widgets/RouteImporter.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/frmOption.h"
#include "sound/SoundDevice.h"
#include "ticket/model/mdlSeiriken.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestAppFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { caseDir_.reset(); }
    void startUp();
    void closeAnswered_data();
    void closeAnswered();
    void closeAsksForTheEditorsChanges_data();
    void closeAsksForTheEditorsChanges();
    void shutDownOrder();
    void settingsFileRestoresAndSaves();
    void placesOffEveryScreenComeBack_data();
    void placesOffEveryScreenComeBack();
    void keypadDisplays();
    void routeSettingAndStepping();
    void fareFolderOptionWinsOverBothFolders();
    void lampTestTakesNoQueuedKey();
    void closeDuringWaitAskedAfter_data();
    void closeDuringWaitAskedAfter();
    void optionsDialogRestartsScroller();
    void optionsDialogAppliesAtOk();
    void optionsPreviewPageReachesPlugins();
    void previewOpensOnScreen();
    void restoredPanelAppearsAsItStays_data();
    void restoredPanelAppearsAsItStays();
    void routeWindowsFromPanelKeys();
    void waylandPrefersXcb_data();
    void waylandPrefersXcb();

private:
    // The window set of a case keeps its settings file in the case's own
    // folder, never beside the test executable, so no case or run reads
    // what another wrote.
    StartOptions Isolated() const
    {
        // Works only between init() and cleanup(), while `caseDir_` is set. Calls within one case
        // give the same path, so a second AppFrame can read what the first one saved.
        StartOptions options;
        options.settingsFile = caseDir_->filePath(QStringLiteral("N47.in4"));
        return options;
    }
    // Lives as long as the test object, whereas `caseDir_` is replaced for each case.
    QTemporaryDir configHome_;
    std::unique_ptr<QTemporaryDir> caseDir_;
};

void TestAppFrame::initTestCase()
{
    // The stop-name window's choice is read from the user's configuration.
    QVERIFY(configHome_.isValid());
    // This runs once before the first case, so the variable is in place before any AppFrame is
    // built.
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
}

void TestAppFrame::init()
{
    // The cases check absolute message counts, so each one has to start from zero.
    MessageBox::ResetHistory();
    caseDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(caseDir_->isValid());
}

void TestAppFrame::startUp()
{
    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    const int& quits = ends.quits;
    app.StartUp();
    Form1& board = app.Board();
    frmCtl& panel = app.Panel();

    QVERIFY(board.isVisible());
    QVERIFY(panel.isVisible());
    QCOMPARE(board.pos(), QPoint(0, 0));
    QVERIFY(!board.mask().isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(panel.frameGeometry().bottomRight(), screen.bottomRight());
    QCOMPARE(board.windowTitle(),
        QStringLiteral("ルミナ - 型番:") + QFileInfo(QCoreApplication::applicationFilePath()).baseName());

    // Defaults: the built-in panel for every state, label colours, labels shown.
    QCOMPARE(board.BoardPicture().size(), QSize(1017, 304));
    QCOMPARE(board.ImgRes(1), board.ImgRes(0));
    QCOMPARE(board.ImgRes(2), board.ImgRes(0));
    QCOMPARE(app.Settings().Int(Setting::ShowTicketLabels), 1);
    QCOMPARE(app.Settings().Int(Setting::LabelColourOn1), 0xC0FFC0);
    // The header replaced the design texts (column numbers) with ticket numbers.
    QCOMPARE(board.lblSeiriNum[19]->text(), QStringLiteral("１９"));

    // No route yet.
    QVERIFY(!Widgets(panel).Command2(0)->isEnabled());
    QVERIFY(!Widgets(panel).Command2(1)->isEnabled());
    QVERIFY(!Widgets(panel).Check1()->isEnabled());
    QCOMPARE(panel.FrontFrame(), 0);
    QCOMPARE(Widgets(panel).Label1(0)->text(), QStringLiteral("1"));
    QCOMPARE(quits, 0);
}

// A close request on either window asks once; No keeps both windows, Yes
// saves the settings and ends the program without asking again.
void TestAppFrame::closeAnswered_data()
{
    QTest::addColumn<bool>("onBoard");
    QTest::addColumn<bool>("yes");
    QTest::newRow("panel, No") << false << false;
    QTest::newRow("panel, Yes") << false << true;
    QTest::newRow("board, No") << true << false;
    QTest::newRow("board, Yes") << true << true;
}

void TestAppFrame::closeAnswered()
{
    QFETCH(bool, onBoard);
    QFETCH(bool, yes);
    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    app.StartUp();
    QWidget& window = onBoard ? static_cast<QWidget&>(app.Board()) : static_cast<QWidget&>(app.Panel());
    MessageBox::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    QCOMPARE(window.close(), yes);
    QCOMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().title, QStringLiteral("ルミナの終了確認"));
    QCOMPARE(MessageBox::Last().text, QStringLiteral("ルミナを終了しますか？"));
    QCOMPARE(MessageBox::Last().icon, QMessageBox::Question);
    QCOMPARE(MessageBox::Last().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(ends.quits, yes ? 1 : 0);
    QCOMPARE(QFileInfo::exists(app.Options().settingsFile), yes); // saved where it was asked to be
    if (!yes) {
        QVERIFY(app.Panel().isVisible());
        QVERIFY(app.Board().isVisible());
        return;
    }
    QVERIFY(!app.Panel().isVisible());
    // The program is ending: no second question.
    app.Panel().show();
    QVERIFY(app.Panel().close());
    QCOMPARE(MessageBox::Count(), 1);
}

// After "Yes", unsaved changes of the fare-table editor are asked about;
// cancelling, or a save that fails, keeps the program running.
void TestAppFrame::closeAsksForTheEditorsChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("quits");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("discard") << int(QMessageBox::No) << true;
    QTest::newRow("save that fails") << int(QMessageBox::Yes) << false;
}

void TestAppFrame::closeAsksForTheEditorsChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, quits);
    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    app.StartUp();
    RouteEditor& editor = app.RouteEdit();
    editor.show();
    editor.Paste(editor.StopsView(), QStringLiteral("1\t駅前\n")); // one stop: cannot be saved
    QVERIFY(editor.isWindowModified());
    // The program's question, the editor's, and the failed save's message.
    MessageBox::setNextAnswers({ QMessageBox::Yes, QMessageBox::StandardButton(answer), QMessageBox::Ok });
    QCOMPARE(app.Panel().close(), quits);
    QCOMPARE(ends.quits, quits ? 1 : 0);
    QCOMPARE(MessageBox::Count(), answer == QMessageBox::Yes ? 3 : 2);
    if (answer != QMessageBox::Yes)
        QCOMPARE(MessageBox::Last().text, QStringLiteral("運賃表は変更されています。保存しますか？"));
    QCOMPARE(editor.Document().StopCount(), 1);
    QCOMPARE(app.Panel().isVisible(), !quits);
}

// Logs the sound commands with what the board shows at that moment.
class ShutDownRecorder : public ISoundDevice {
public:
    explicit ShutDownRecorder(QStringList& log)
        : log_(log)
    {
    }
    // Set after construction, because the device is handed to the AppFrame that owns the board. It
    // must be set before the first Close, which reads the board's strip.
    Form1* board = nullptr;
    void Close(const QString& alias) override
    {
        log_ << QStringLiteral("close %1, name %2")
                    .arg(alias, NameShown() ? QStringLiteral("shown") : QStringLiteral("gone"));
    }
    bool Open(const QString&, SoundDeviceType, const QString& alias) override
    {
        log_ << QStringLiteral("open ") + alias;
        // Reporting failure keeps real sound out of the test; the commands are logged all the
        // same.
        return false;
    }
    void Stop(const QString& alias) override { log_ << QStringLiteral("stop ") + alias; }
    void PlayFromStart(const QString& alias, bool) override { log_ << QStringLiteral("play ") + alias; }

private:
    // Takes the top left pixel as background and looks for one that differs: a strip of a single
    // colour shows no name. An empty strip also gives false, since the loops never run.
    bool NameShown() const
    {
        const QImage& strip = board->ChimeiCtl->Engine().Strip();
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (strip.pixel(x, y) != strip.pixel(0, 0))
                    return true;
        return false;
    }
    QStringList& log_;
};

void TestAppFrame::shutDownOrder()
{
    // After "Yes": the name goes, every sound slot is closed, the voice is
    // released, then the settings are written and the program ends.
    QStringList log;
    ShutDownRecorder device(log);
    RecordingEnds ends;
    ends.log = &log;
    ends.write = [](mdlIniIo&) {};
    AppFrame app(Isolated(), &device, &ends);
    device.board = &app.Board();
    app.StartUp();
    app.Board().SetChimei(QStringLiteral("市立総合医療センター前"));
    log.clear();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(app.Panel().close());
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    QStringList expected;
    for (const char* slot : { "S1", "S2", "S3", "S4" })
        expected << QStringLiteral("close %1%2, name gone").arg(base, QLatin1String(slot));
    // The announcement voice is released after the sound slots.
    expected << QStringLiteral("close %1Speech, name gone").arg(base);
    expected << QStringLiteral("write settings") << QStringLiteral("quit");
    QCOMPARE(log, expected);
}

void TestAppFrame::placesOffEveryScreenComeBack_data()
{
    QTest::addColumn<QPoint>("panelTwips");
    QTest::addColumn<QPoint>("boardTwips");
    QTest::addColumn<bool>("panelKept");
    QTest::addColumn<bool>("boardKept");
    // Places are saved in twips, 15 to a pixel: 150000 is pixel 10000, beyond the right edge.
    QTest::newRow("both far right") << QPoint(150000, 1500) << QPoint(150000, 0) << false << false;
    QTest::newRow("both far up") << QPoint(1500, -30000) << QPoint(0, -30000) << false << false;
    // -300 and 1200 twips are pixels -20 and 80: partly outside, but enough of the board is left
    // on screen.
    QTest::newRow("board half off, kept") << QPoint(1500, 1500) << QPoint(-300, 1200) << true << true;
    // -5000 twips is about pixel -333. The folded panel is 353 wide, so a strip of some 20 pixels
    // remains, which is too little to keep the place.
    QTest::newRow("panel barely on, back") << QPoint(-5000, 1500) << QPoint(0, 0) << false << true;
}

void TestAppFrame::placesOffEveryScreenComeBack()
{
    QFETCH(QPoint, panelTwips);
    QFETCH(QPoint, boardTwips);
    QFETCH(bool, panelKept);
    QFETCH(bool, boardKept);
    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    ends.read = [&](mdlIniIo&) {
        CtrlDataInfo info;
        info.PanelLeft = panelTwips.x();
        info.PanelTop = panelTwips.y();
        app.Panel().SetCtrlDataInfo(info);
        app.Board().SetFormInfo(FormInfo { boardTwips.x(), boardTwips.y() });
    };
    app.StartUp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (panelKept)
        QCOMPARE(app.Panel().pos(), panelTwips / 15);
    else
        QCOMPARE(app.Panel().frameGeometry().bottomRight(), screen.bottomRight());
    QCOMPARE(app.Board().pos(), boardKept ? boardTwips / 15 : QPoint(0, 0));
}

void TestAppFrame::settingsFileRestoresAndSaves()
{
    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    QStringList order;
    ends.log = &order;
    CtrlDataInfo saved;
    saved.InputFrame = 1;
    saved.ScrollSpeed = 40;
    saved.PanelLeft = 1500;
    saved.PanelTop = 3000;
    ends.read = [&](mdlIniIo&) {
        app.Panel().SetCtrlDataInfo(saved);
        app.Board().SetFormInfo(FormInfo { -300, 1200 });
    };
    CtrlDataInfo written;
    FormInfo board;
    ends.write = [&](mdlIniIo&) {
        written = app.Panel().GetCtrlDataInfo();
        board = app.Board().GetFormInfo();
    };
    app.StartUp();
    // The saved places replace the corners.
    QCOMPARE(app.Panel().pos(), QPoint(100, 200));
    QCOMPARE(app.Board().pos(), QPoint(-20, 80));
    QCOMPARE(app.Panel().FrontFrame(), 0);
    QTest::qWait(400); // the later corner check leaves a restored panel alone
    QCOMPARE(app.Panel().pos(), QPoint(100, 200));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(app.Panel().close());
    QCOMPARE(order, (QStringList { QStringLiteral("write settings"), QStringLiteral("quit") }));
    QCOMPARE(written, saved);
    QCOMPARE(board, (FormInfo { -300, 1200 }));
}

void TestAppFrame::keypadDisplays()
{
    AppFrame app(Isolated());
    app.StartUp();
    frmCtl& panel = app.Panel();
    panel.Frame1DblClick(0);
    auto press = [&panel](int key) {
        QTest::mouseClick(Widgets(panel).CommandButton1(key), Qt::LeftButton, {}, QPoint(15, 13));
    };
    press(4); // no target chosen yet: the section display
    QCOMPARE(Widgets(panel).Label2(2)->text(), QStringLiteral("4"));
    press(10);
    for (int d : { 1, 2, 3, 4, 5, 6 })
        press(d);
    QCOMPARE(Widgets(panel).Label2(0)->text(), QStringLiteral("12345"));
    QCOMPARE(Widgets(panel).Label2(2)->text(), QStringLiteral("4"));
    press(11);
    QCOMPARE(Widgets(panel).Label2(2)->text(), QString());
    QCOMPARE(Widgets(panel).Label2(0)->text(), QStringLiteral("12345"));
}

void TestAppFrame::routeSettingAndStepping()
{
    QTemporaryDir dir;
    std::vector<FareRecord> records(3);
    for (int s = 0; s < 3; ++s) {
        records[s].StopName = QStringLiteral("停留所%1").arg(s + 1);
        records[s].TicketNo = static_cast<qint16>(s + 1);
        for (int c = 1; c <= 126; ++c)
            records[s].Values[c] = static_cast<qint16>(100 * (s + 1) + c);
    }
    QString error;
    QVERIFY2(FareFileWriter::Write(
                 dir.filePath(QStringLiteral("12.hy3")), FareFileWriter::FileBytes(records), &error),
        qPrintable(error));

    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    const int& quits = ends.quits;
    app.StartUp();
    app.Settings().SetText(Setting::FareFolder, dir.path());
    frmCtl& panel = app.Panel();
    panel.Frame1DblClick(0);
    for (int key : { 10, 1, 2, 11, 1 })
        Widgets(panel).CommandButton1(key)->click();
    Widgets(panel).Command1(1)->click(); // includes the three-second lamp test
    QVERIFY(Widgets(panel).Command2(1)->isEnabled());
    QVERIFY(Widgets(panel).Check1()->isEnabled());
    QCOMPARE(app.Board().Degit[1]->Value().toInt(), 101);

    Widgets(panel).Command2(1)->click();
    QCOMPARE(app.Controller().Data().CurrentIndex, qint16(1));
    QCOMPARE(app.Board().Degit[1]->Value().toInt(), 201);

    // Answering No keeps the route where it is.
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(!panel.close());
    QCOMPARE(app.Controller().Data().CurrentIndex, qint16(1));
    QVERIFY(Widgets(panel).Command2(0)->isEnabled());

    // Display clear blanks the board and locks the input.
    Widgets(panel).Check1()->click();
    QVERIFY(!Widgets(panel).Frame1(1)->isEnabled());
    QVERIFY(!Widgets(panel).Command2(1)->isEnabled());
    QVERIFY(!Widgets(panel).Frame6()->isEnabled());
    Widgets(panel).Check1()->click();
    QVERIFY(Widgets(panel).Frame1(1)->isEnabled());
    // The tape group opens again when there is a voice, though its load failed.
    QCOMPARE(Widgets(panel).grpM_Tape()->isEnabled(), app.Tape().Tape().SpeechAvailable());
    QCOMPARE(app.Board().Degit[1]->Value().toInt(), 201);
    QCOMPARE(quits, 0);
}

// Route 12 with three stops; cell c of stop s holds scale * s + c.
static void WriteRoute12(const QTemporaryDir& dir, int scale = 100)
{
    std::vector<FareRecord> records(3);
    for (int s = 0; s < 3; ++s) {
        records[s].StopName = QStringLiteral("停留所%1").arg(s + 1);
        records[s].TicketNo = static_cast<qint16>(s + 1);
        for (int c = 1; c <= 126; ++c)
            records[s].Values[c] = static_cast<qint16>(scale * (s + 1) + c);
    }
    QString error;
    // A failed check here leaves just this helper. The calling case goes on without the file,
    // though it is already marked as failed.
    QVERIFY2(FareFileWriter::Write(
                 dir.filePath(QStringLiteral("12.hy3")), FareFileWriter::FileBytes(records), &error),
        qPrintable(error));
}

void TestAppFrame::fareFolderOptionWinsOverBothFolders()
{
    // The run's folder holds sample route 1 with its announcement table, as
    // the fare-file tool writes them; the stored folders hold another route 1.
    QTemporaryDir setFolder, runFolder, home;
    for (const char* name : { "1.hy3", "1tp.csv" })
        QVERIFY(QFile::copy(
            QStringLiteral(N47_SAMPLE "/") + QLatin1String(name), runFolder.filePath(QLatin1String(name))));
    std::vector<FareRecord> records(3);
    for (int s = 0; s < 3; ++s) {
        records[s].StopName = QStringLiteral("停留所%1").arg(s + 1);
        records[s].TicketNo = static_cast<qint16>(s + 1);
    }
    QString error;
    QVERIFY2(FareFileWriter::Write(
                 setFolder.filePath(QStringLiteral("1.hy3")), FareFileWriter::FileBytes(records), &error),
        qPrintable(error));
    QFile setTape(setFolder.filePath(QStringLiteral("1tp.csv")));
    QVERIFY(setTape.open(QIODevice::WriteOnly));
    setTape.write("\"x\",0,0\r\n");
    setTape.close();

    const CommandLine command = ParseCommandLine({ QStringLiteral("N47"), QStringLiteral("--settings"),
        home.filePath(QStringLiteral("N47.in4")), QStringLiteral("--fare-folder"), runFolder.path() });
    QVERIFY(command.start);
    QCOMPARE(command.start->fareFolder, runFolder.path());

    RecordingEnds ends;
    AppFrame app(*command.start, nullptr, &ends);
    app.StartUp();
    app.Settings().SetText(Setting::FareFolder, setFolder.path());
    app.Settings().SetText(Setting::AnnouncementFolder, setFolder.path());
    for (int key : { 10, 1, 11, 1 }) // route 1, section 1
        app.Controller().CommandButton1Click(key);
    app.Controller().Command1Click(1);

    // Both files come from the folder of the command line.
    QCOMPARE(app.Controller().Data().RecordCount, qint16(32));
    const mdlM_Tape& tape = app.Tape().Tape();
    QCOMPARE(tape.LastPath(), runFolder.filePath(QStringLiteral("1tp.csv")));
    QCOMPARE(tape.LastError(), TapeReadError::None);
    QCOMPARE(tape.TapeCount(), 33);
    QVERIFY(tape.EntryAt(1)->SpeechText.startsWith(QStringLiteral("ご乗車ありがとうございます。")));
    // With a voice, a loaded table opens the tape's buttons.
    QCOMPARE(Widgets(app.Panel()).cmdTapeNext()->isEnabled(), tape.SpeechAvailable());

    // The stored folders are left as they were.
    QCOMPARE(app.Settings().Text(Setting::FareFolder), setFolder.path());
    QCOMPARE(app.Settings().Text(Setting::AnnouncementFolder), setFolder.path());
}

void TestAppFrame::lampTestTakesNoQueuedKey()
{
    // A step key already queued when the reset starts must not run inside
    // the lamp test (the real pump of the program, not a fake).
    QTemporaryDir dir;
    WriteRoute12(dir);
    RecordingEnds appEnds;
    AppFrame app(Isolated(), nullptr, &appEnds);
    app.StartUp();
    app.Settings().SetText(Setting::FareFolder, dir.path());
    frmCtl& panel = app.Panel();
    panel.Frame1DblClick(0);
    for (int key : { 10, 1, 2, 11, 1 })
        Widgets(panel).CommandButton1(key)->click();
    Widgets(panel).Command1(1)->click(); // first route: the step buttons are enabled from here on
    QVERIFY(Widgets(panel).Command2(1)->isEnabled());

    QCoreApplication::postEvent(
        &panel, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(
        &panel, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    Widgets(panel).Command1(1)->click();
    QCoreApplication::processEvents();
    QCOMPARE(app.Controller().Data().CurrentIndex, qint16(0));
    QCOMPARE(app.Board().Degit[1]->Value().toInt(), 101);
}

// The request is posted either to the native window or to the widget, as the two reach the panel
// by different ways.
void TestAppFrame::closeDuringWaitAskedAfter_data()
{
    QTest::addColumn<bool>("lampTest"); // else a bare input-free wait, as a synchronous sound's
    QTest::addColumn<bool>("toWindow"); // the window system's request, else the widget's
    QTest::newRow("lamp test, window system") << true << true;
    QTest::newRow("lamp test, widget") << true << false;
    QTest::newRow("sound wait, window system") << false << true;
}

void TestAppFrame::closeDuringWaitAskedAfter()
{
    QFETCH(bool, lampTest);
    QFETCH(bool, toWindow);
    QTemporaryDir dir;
    WriteRoute12(dir);
    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    const int& quits = ends.quits;
    app.StartUp();
    app.Settings().SetText(Setting::FareFolder, dir.path());
    frmCtl& panel = app.Panel();
    QVERIFY(panel.windowHandle());
    QObject* target = toWindow ? static_cast<QObject*>(panel.windowHandle()) : &panel;
    QCoreApplication::postEvent(target, new QCloseEvent);
    if (lampTest) {
        panel.Frame1DblClick(0);
        for (int key : { 10, 1, 2, 11, 1 })
            Widgets(panel).CommandButton1(key)->click();
        Widgets(panel).Command1(1)->click();
        QCOMPARE(app.Controller().Data().CurrentIndex, qint16(0));
    } else {
        UiWait::WaitWithoutInput(50);
    }
    QCOMPARE(MessageBox::Count(), 0); // not asked in the middle of the wait
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTRY_COMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().text, QStringLiteral("ルミナを終了しますか？"));
    QCOMPARE(quits, 1);
}

void TestAppFrame::optionsDialogRestartsScroller()
{
    AppFrame app(Isolated());
    app.StartUp();
    frmCtl& panel = app.Panel();
    QVERIFY(Widgets(panel).Command4()->isEnabled()); // start-up installs the options dialog
    bool windowsDisabledInside = false;
    frmOption* dialog = app.OptionDialog();
    QTimer::singleShot(0, dialog, [&] {
        windowsDisabledInside = !app.Board().isEnabled() && !panel.isEnabled();
        dialog->Get<QPushButton>(QStringLiteral("Command4"))->click();
    });
    QTimer::singleShot(5000, dialog, [dialog] { dialog->done(-1); });
    QTest::mouseClick(Widgets(panel).Command4(), Qt::LeftButton);
    QVERIFY(windowsDisabledInside);
    QVERIFY(app.Board().isEnabled());
    QVERIFY(panel.isEnabled());
}

// "設定..." shows the real dialog modally over the disabled windows; a colour
// and the labelling scheme changed there reach the board only at OK.
void TestAppFrame::optionsDialogAppliesAtOk()
{
    RecordingEnds ends;
    ends.pickers.colour = [](QWidget*, quint32& colour, SettingsStore::CustColorTable&) {
        colour = 0x0000FF;
        return true;
    };
    AppFrame app(Isolated(), nullptr, &ends);
    app.StartUp();
    frmCtl& panel = app.Panel();
    Form1& board = app.Board();
    frmOption* dialog = app.OptionDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden()); // created hidden
    const QString label1 = board.lblSeiriNum[1]->text();
    bool disabledWhileOpen = false, boardUnchangedBeforeOk = false;
    QTimer::singleShot(0, dialog, [&] {
        disabledWhileOpen = dialog->isVisible() && !board.isEnabled() && !panel.isEnabled();
        dialog->Get<QPushButton>(QStringLiteral("Command8"), 0)->click();
        QTest::keyClick(dialog->Get<QComboBox>(QStringLiteral("Combo2")), Qt::Key_Down); // "0,1,2..."
        boardUnchangedBeforeOk = board.Degit[1]->BackColor() == 0x808080;
        dialog->Get<QPushButton>(QStringLiteral("Command4"))->click();
    });
    QTimer::singleShot(5000, dialog, [dialog] { dialog->done(-1); });
    QTest::mouseClick(Widgets(panel).Command4(), Qt::LeftButton);
    QVERIFY(disabledWhileOpen);
    QVERIFY(boardUnchangedBeforeOk);
    QVERIFY(dialog->isHidden());
    QVERIFY(board.isEnabled());
    QVERIFY(panel.isEnabled());
    QCOMPARE(app.Settings().Int(Setting::CellBackColour), 0x0000FF);
    QCOMPARE(board.Degit[1]->BackColor(), 0x0000FFu);
    QCOMPARE(board.Degit[126]->BackColor(), 0x0000FFu);
    QCOMPARE(board.TimeDegit[0]->BackColor(), 0x0000FFu);
    QVERIFY(board.lblSeiriNum[1]->text() != label1);
}

// The dialog's ticket-preview page drives the plug-in side: a file that is no
// plug-in is refused with its message, the clearing button empties the path.
void TestAppFrame::optionsPreviewPageReachesPlugins()
{
    QTemporaryDir dir;
    QFile notPlugin(dir.filePath(QStringLiteral("x.4SP")));
    QVERIFY(notPlugin.open(QIODevice::WriteOnly));
    notPlugin.write("not a plug-in");
    notPlugin.close();
    QString title;
    RecordingEnds ends;
    ends.pickers.file = [&](QWidget*, const QString&, const QString& t) {
        title = t;
        return notPlugin.fileName();
    };
    AppFrame app(Isolated(), nullptr, &ends);
    app.StartUp();
    frmOption* dialog = app.OptionDialog();
    app.Settings().SetInt(Setting::UseTicketPreview, 1);
    app.Settings().SetText(Setting::TicketPlugin, QStringLiteral("/kept.4SP"));
    MessageBox::ResetHistory();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    dialog->Get<QPushButton>(QStringLiteral("Command1"))->click();
    QCOMPARE(title, QStringLiteral("プラグインの選択"));
    QCOMPARE(MessageBox::Count(), 1);
    QCOMPARE(MessageBox::Last().title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(app.Settings().Text(Setting::TicketPlugin), QStringLiteral("/kept.4SP"));
    QCOMPARE(app.Seiriken().SetPlgin(notPlugin.fileName()), 0);
    dialog->Get<QPushButton>(QStringLiteral("Command11"))->click();
    QCOMPARE(app.Settings().Text(Setting::TicketPlugin), QString());
}

void TestAppFrame::previewOpensOnScreen()
{
    AppFrame app(Isolated());
    app.StartUp();
    frmCtl& panel = app.Panel();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // At the corner: opening and folding keep the right edge on the screen's.
    Widgets(panel).Check4()->click();
    QCOMPARE(panel.width(), 594);
    QCOMPARE(panel.frameGeometry().right(), screen.right());
    Widgets(panel).Check4()->click();
    QCOMPARE(panel.width(), 353);
    QCOMPARE(panel.frameGeometry().bottomRight(), screen.bottomRight());
    // Away from the edge the left stays where it is.
    panel.move(10, 20);
    Widgets(panel).Check4()->click();
    QCOMPARE(panel.pos(), QPoint(10, 20));
    Widgets(panel).Check4()->click();
    QCOMPARE(panel.pos(), QPoint(10, 20));
}

void TestAppFrame::restoredPanelAppearsAsItStays_data()
{
    QTest::addColumn<int>("left"); // of the frame; from the screen's right edge when negative
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("atRightEdge"); // restored there instead
    QTest::newRow("folded") << 100 << false << false;
    QTest::newRow("open") << 100 << true << false;
    // Saved so (dragged there, or on a wider screen): it comes back whole, as
    // opening the preview there would bring it.
    QTest::newRow("open, past the right edge") << -400 << true << true;
}

void TestAppFrame::restoredPanelAppearsAsItStays()
{
    QFETCH(int, left);
    QFETCH(bool, open);
    QFETCH(bool, atRightEdge);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int savedLeft = left < 0 ? screen.right() + 1 + left : left;
    {
        RecordingEnds firstEnds;
        AppFrame first(Isolated(), nullptr, &firstEnds);
        first.StartUp();
        first.Panel().SetPreviewOpen(open);
        first.Panel().move(savedLeft, 200);
        first.IniFile().SaveIni();
    }
    RecordingEnds appEnds;
    AppFrame app(Isolated(), nullptr, &appEnds);
    // Where and how large the panel is when it is first shown.
    struct ShowWatch : QObject {
        QRect shown;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && shown.isNull())
                shown = static_cast<QWidget*>(o)->frameGeometry();
            return false;
        }
    } watch;
    app.Panel().installEventFilter(&watch);
    app.StartUp();
    app.Panel().removeEventFilter(&watch);
    const QRect stays = app.Panel().frameGeometry();
    // As large as it stays; where it stays, but for the frame the offscreen
    // platform adds only once the window is shown.
    QCOMPARE(watch.shown.size(), stays.size());
    QVERIFY2((watch.shown.topLeft() - stays.topLeft()).manhattanLength() <= 4,
        qPrintable(QStringLiteral("shown at %1,%2, stays at %3,%4")
                       .arg(watch.shown.x())
                       .arg(watch.shown.y())
                       .arg(stays.x())
                       .arg(stays.y())));
    QCOMPARE(app.Panel().width(), open ? 594 : 353);
    QCOMPARE(app.Panel().PreviewOpen(), open);
    if (atRightEdge)
        QCOMPARE(stays.right(), screen.right());
    else
        QCOMPARE(stays.topLeft(), QPoint(savedLeft, 200));
}

// The keys I and E open one import window and one editor; an imported route
// is set from the folder it went to; the editor's table is tried on the
// board, and the board has its route again when the editor closes.
void TestAppFrame::routeWindowsFromPanelKeys()
{
    QTemporaryDir fares, elsewhere;
    WriteRoute12(fares);
    RecordingEnds ends;
    AppFrame app(Isolated(), nullptr, &ends);
    app.StartUp();
    app.Settings().SetText(Setting::FareFolder, fares.path());
    frmCtl& panel = app.Panel();
    Form1& board = app.Board();
    // A key of the panel, as its shortcut takes it from any window of the program.
    const auto press = [&panel](Qt::Key key) {
        int found = 0;
        for (QShortcut* s : panel.findChildren<QShortcut*>())
            if (s->key() == QKeySequence(key) && s->context() == Qt::ApplicationShortcut) {
                emit s->activated();
                ++found;
            }
        return found == 1;
    };

    QVERIFY(press(Qt::Key_I));
    RouteImporter& importer = app.RouteImport();
    QVERIFY(importer.isVisible());
    importer.close();
    QVERIFY(!importer.isVisible());
    QVERIFY(press(Qt::Key_I)); // the same window again
    QCOMPARE(&app.RouteImport(), &importer);
    QVERIFY(importer.isVisible());
    QCOMPARE(static_cast<QLineEdit*>(importer.Control(ImportControl::Folder))->text(), fares.path() + u'/');

    // A feed's route written to another folder and set on the board from there.
    QSignalSpy ended(&importer, &RouteImporter::ReadingEnded);
    importer.OpenFeed(QStringLiteral(N47_GTFS_FEEDS "/gtfs.1034.uenomura_com.zip"));
    QVERIFY(ended.wait(60000));
    QVERIFY(ended.takeFirst().at(0).toBool());
    QVERIFY(importer.SelectPattern(0));
    static_cast<QLineEdit*>(importer.Control(ImportControl::Folder))->setText(elsewhere.path());
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(importer.ImportSelected());
    const FareReadResult written = DataIo::ReadFareFile(elsewhere.path(), 1, 1);
    QVERIFY2(written.ok(), qPrintable(written.error().message));
    QCOMPARE(app.Controller().Data().RouteText, QStringLiteral("1"));
    QCOMPARE(int(app.Controller().Data().RecordCount), int(written.value().size()));
    QCOMPARE(app.Controller().Data().Row(1).StopName, written.value()[0].StopName);
    QCOMPARE(app.Tape().Tape().LastPath(), elsewhere.filePath(QStringLiteral("1tp.csv")));
    QVERIFY(Widgets(panel).Command2(1)->isEnabled());
    Widgets(panel).Command2(1)->click();
    QCOMPARE(app.Controller().Data().CurrentIndex, qint16(1));
    QCOMPARE(app.Settings().Text(Setting::FareFolder), fares.path());

    // The editor on route 12 of the options' folder.
    QVERIFY(press(Qt::Key_E));
    RouteEditor& editor = app.RouteEdit();
    QVERIFY(editor.isVisible());
    QVERIFY(editor.OpenRoute(12));
    // Plain keys typed in its tables stay there (the panel's Right, digits,
    // Return would take them); Ctrl keys and function keys go on.
    for (QWidget* w :
        { static_cast<QWidget*>(editor.StopsView()), static_cast<QWidget*>(importer.PatternView()) })
        for (const auto& [key, mods, kept] : { std::tuple { Qt::Key_Right, Qt::NoModifier, true },
                 std::tuple { Qt::Key_5, Qt::NoModifier, true },
                 std::tuple { Qt::Key_Return, Qt::NoModifier, true },
                 std::tuple { Qt::Key_S, Qt::ControlModifier, false },
                 std::tuple { Qt::Key_F5, Qt::NoModifier, false },
                 std::tuple { Qt::Key_Escape, Qt::NoModifier, false } }) {
            QKeyEvent over(QEvent::ShortcutOverride, key, mods);
            over.ignore();
            QApplication::sendEvent(w, &over);
            QCOMPARE(over.isAccepted(), kept);
        }

    // An edit tried at the second stop, not saved.
    QVERIFY(editor.MatrixModel().setData(
        editor.MatrixModel().index(1, editor.MatrixModel().ColumnOf(RouteField::FirstColumn)), QVariant(999),
        Qt::EditRole));
    editor.StopsView()->setCurrentIndex(editor.StopsModel().index(1, 0));
    auto* tryButton = static_cast<QPushButton*>(editor.Control(EditorControl::TryOnBoard));
    QVERIFY(tryButton->isEnabled());
    tryButton->click();
    QCOMPARE(app.Controller().Data().RouteText, QStringLiteral("1"));
    QCOMPARE(app.Controller().Data().RecordCount, qint16(3));
    QCOMPARE(app.Controller().Data().CurrentIndex, qint16(1));
    QCOMPARE(board.Degit[1]->Value().toInt(), 999);

    // Closed (its edit discarded): the imported route at its stop again.
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(editor.close());
    QCOMPARE(int(app.Controller().Data().RecordCount), int(written.value().size()));
    QCOMPARE(app.Controller().Data().CurrentIndex, qint16(1));
    QCOMPARE(app.Controller().Data().Row(2).StopName, written.value()[1].StopName);
    const FareReadResult kept = DataIo::ReadFareFile(fares.path(), 12, 1);
    QCOMPARE(kept.value().at(1).Values[1], qint16(201));
    QVERIFY(press(Qt::Key_E));
    QCOMPARE(&app.RouteEdit(), &editor);
    QVERIFY(editor.isVisible());
}

void TestAppFrame::waylandPrefersXcb_data()
{
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Wayland, nothing chosen") << QByteArray("wayland-0") << QByteArray() << QByteArray("xcb");
    QTest::newRow("Wayland, platform chosen")
        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("wayland");
    // A null array stands for a variable that is not set; here the platform variable must stay
    // unset.
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray();
}

void TestAppFrame::waylandPrefersXcb()
{
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, expected);
    // Both variables belong to the whole process, so they are saved now and put back before the
    // comparison. A failed QCOMPARE leaves the function and would skip any clean-up after it.
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray savedPlatform = qgetenv("QT_QPA_PLATFORM");
    auto set = [](const char* name, const QByteArray& value) {
        // isNull() separates "not set" from "set to nothing", which isEmpty() would treat alike.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("WAYLAND_DISPLAY", wayland);
    set("QT_QPA_PLATFORM", platform);
    PreferXcbOnWayland();
    // Read before the old values return, or the comparison would see those.
    const QByteArray got = qgetenv("QT_QPA_PLATFORM");
    set("WAYLAND_DISPLAY", savedWayland.isEmpty() ? QByteArray() : savedWayland);
    set("QT_QPA_PLATFORM", savedPlatform.isEmpty() ? QByteArray() : savedPlatform);
    QCOMPARE(got, expected);
}

QTEST_MAIN(TestAppFrame)
#include "TestAppFrame.moc"
