// The timetable ride in the whole window set: started as --ride starts it on
// the sample route 1 and its timetable (07:05:00 at stop 1), the clock cells'
// pixels, the stop-name window, the late-night box and the driver's moves.
#include "PanelWidgets.h"
#include "RecordingEnds.h"
#include "controls/widgets/M_Degit.h"
#include "fare/FareController.h"
#include "frame/AppFrame.h"
#include "frame/AppFrameRide.h"
#include "frame/Form1.h"
#include "frame/StopNameWindow.h"
#include "frame/TapePanel.h"
#include "frame/frmCtl.h"
#include "platform/widgets/MessageBox.h"
#include "ride/core/RideOptions.h"
#include "sound/mdlM_Tape.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestFrameRide : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void clockCellsShowTheRideTime_data();
    void clockCellsShowTheRideTime();
    void clockCellsAtTheBoardsZoom_data();
    void clockCellsAtTheBoardsZoom();
    void stopNameWindowShowsNextStopAndTime();
    void announcesTheNextStopAtEachDeparture_data();
    void announcesTheNextStopAtEachDeparture();
    void lateNightHour_data();
    void lateNightHour();
    void driverMovesPause_data();
    void driverMovesPause();
    void keysDoWhatTheControlsDo();

private:
    // The program as `N47 --ride 1 --speed SPEED` starts it, in the case's folder.
    std::unique_ptr<AppFrame> Start(int speed, int from = 1);

    QTemporaryDir configHome_;
    std::unique_ptr<QTemporaryDir> caseDir_;
    RecordingEnds ends_;
};

void TestFrameRide::initTestCase()
{
    QVERIFY(configHome_.isValid());
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
}

void TestFrameRide::init()
{
    MessageBox::ResetHistory();
    caseDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(caseDir_->isValid());
    for (const char* name : { "1.hy3", "1tp.csv", "1tt.csv" })
        QVERIFY(QFile::copy(
            QStringLiteral(N47_SAMPLE "/") + QLatin1String(name), caseDir_->filePath(QLatin1String(name))));
    // Each case starts from the ride's defaults.
    RideOptions options;
    for (const RideOptionDef& def : RideOptionTable())
        options.Set(def.key, def.defaultValue);
}

std::unique_ptr<AppFrame> TestFrameRide::Start(int speed, int from)
{
    StartOptions options;
    options.settingsFile = caseDir_->filePath(u"N47.in4"_s);
    options.fareFolder = caseDir_->path();
    options.rideRoute = 1;
    options.rideSpeed = speed;
    options.rideFrom = from;
    auto app = std::make_unique<AppFrame>(options, nullptr, &ends_);
    app->StartUp(); // the route set (with its lamp test), the ride started
    return app;
}

// A cell of the same look as clock cell i, drawn on its own with `value` at
// the board's zoom.
static QImage ClockDrawn(const Form1& board, int i, const QVariant& value)
{
    const M_Degit* cell = board.TimeDegit[static_cast<size_t>(i)];
    M_Degit reference;
    reference.LoadLayout(cell->SaveLayout());
    reference.resize(cell->size());
    reference.SetPictureZoom(board.Zoom());
    reference.SetBackColor(cell->BackColor());
    reference.SetBaseForeColor(cell->BaseForeColor());
    reference.SetDegitForeColor(cell->DegitForeColor());
    reference.SetValue(value);
    return reference.Picture().convertToFormat(QImage::Format_RGB32);
}

// A clock cell's pixels on the board against that cell drawn on its own.
static bool CellShows(Form1& board, int i, int value)
{
    const M_Degit* cell = board.TimeDegit[static_cast<size_t>(i)];
    const QImage shown = board.grab(cell->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    return !cell->isHidden() && ClockDrawn(board, i, value) == shown;
}

void TestFrameRide::clockCellsShowTheRideTime_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("minute"); // of 7 a.m., waited for
    QTest::newRow("x1: the timetable's time at the start") << 1 << 5;
    // Two minutes of the ride's clock in two seconds.
    QTest::newRow("x60: the clock runs sixty times as fast") << 60 << 7;
}

void TestFrameRide::clockCellsShowTheRideTime()
{
    QFETCH(int, speed);
    QFETCH(int, minute);
    RideOptions().Set(RideOption::BoardClock, 1);
    const auto app = Start(speed);
    Form1& board = app->Board();
    const Ride& ride = app->RideFrame().TheRide();
    QCOMPARE(ride.State(), RideState::Running);
    QTRY_VERIFY_WITH_TIMEOUT(ride.RideTime() >= 7 * 3600 + minute * 60, 20000);
    // The minute may turn between reading the clock and the pixels: then again.
    bool shows = false;
    for (int attempt = 0; attempt < 5 && !shows; ++attempt) {
        const int before = ride.RideTime() / 60;
        QCoreApplication::processEvents();
        shows = CellShows(board, 0, before / 60) && CellShows(board, 1, before % 60);
        if (ride.RideTime() / 60 != before)
            shows = false;
    }
    QVERIFY(shows);
    QVERIFY(!board.Timer1.isActive()); // the time of day does not write over it

    // Without a ride the cells go back to the time of day.
    app->RideFrame().StopRide();
    QVERIFY(board.Timer1.isActive());
    const QTime now = QTime::currentTime();
    QCOMPARE(board.TimeDegit[1]->Value().toInt(), now.minute());

    // Off: the board as it was, without clock cells.
    app->RideFrame().SetBoardClock(false);
    QVERIFY(board.TimeDegit[0]->isHidden());
    QVERIFY(board.TimeDegit[1]->isHidden());
    QVERIFY(!board.Timer1.isActive());
}

void TestFrameRide::clockCellsAtTheBoardsZoom_data()
{
    QTest::addColumn<double>("zoom"); // 0: full screen, at the zoom that fits
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("300 %") << 3.0;
    QTest::newRow("full screen") << 0.0;
}

void TestFrameRide::clockCellsAtTheBoardsZoom()
{
    // The clock cells sit at their places on the zoomed board, drawn at the
    // zoomed size, on the screen, whether zoomed before or after they show.
    QFETCH(double, zoom);
    const auto app = Start(1);
    Form1& board = app->Board();
    if (zoom > 0)
        board.SetZoom(zoom);
    else
        app->ToggleFullScreen(QString());
    app->RideFrame().SetBoardClock(true);
    QWidget* window = board.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto place
        = [&](int i) { return board.Zoomed(board.TimeDegit[static_cast<size_t>(i)]->geometry()); };
    const auto onScreen = [&](int i) {
        const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
        return screen.convertToFormat(QImage::Format_RGB32)
            .copy(place(i).translated(board.mapTo(window, QPoint())));
    };
    const auto shows = [&](int i) {
        const QVariant value = board.TimeDegit[static_cast<size_t>(i)]->Value();
        const bool same = ClockDrawn(board, i, value) == onScreen(i);
        // (The minute may turn meanwhile: then the next try.)
        return same && board.TimeDegit[static_cast<size_t>(i)]->Value() == value;
    };
    QVERIFY(board.Zoom() != 1.0);
    QTRY_VERIFY(shows(0) && shows(1));
    board.SetZoom(board.Zoom() * 0.9);
    QTRY_VERIFY(shows(0) && shows(1));
    // Off again, their places show the board under them.
    app->RideFrame().SetBoardClock(false);
    QVERIFY(!board.Timer1.isActive());
    const QImage surface = Form1::DrawSurface(board.Surface());
    QTRY_VERIFY(onScreen(0) == surface.copy(place(0)) && onScreen(1) == surface.copy(place(1)));
}

void TestFrameRide::stopNameWindowShowsNextStopAndTime()
{
    const auto app = Start(1);
    StopNameWindow& window = app->StopNames();
    // Stop 1 is left at once (arrival and departure at 07:05:00): the next stop.
    QCOMPARE(window.RideTime(), u"07:05"_s);
    QCOMPARE(window.CurrentName(), u"中央一丁目"_s);
    QCOMPARE(app->Controller().Data().CurrentIndex, qint16(0));
    app->RideFrame().StopRide();
    QCOMPARE(window.RideTime(), QString());
    QCOMPARE(window.CurrentName(), u"駅前"_s);
}

// The sample's table greets (entry 1, no step) and then announces stop k with
// entry k, each stepping with "送り". The ride leaves each stop at once: the
// tape stands at the next stop's entry, and the board was stepped by the
// arrival alone, never by the announcement.
void TestFrameRide::announcesTheNextStopAtEachDeparture_data()
{
    QTest::addColumn<int>("from");
    QTest::newRow("from the first stop") << 1;
    // The tape is put where "送り" speaks stop 11, not at its first entry.
    QTest::newRow("from stop 10") << 10;
}

void TestFrameRide::announcesTheNextStopAtEachDeparture()
{
    QFETCH(int, from);
    const auto app = Start(60, from);
    const mdlM_Tape& tape = app->Tape().Tape();
    FrameRide& ride = app->RideFrame();
    QCOMPARE(ride.CurrentStop(), from);
    QCOMPARE(tape.TapePos(), from + 1);
    QTRY_VERIFY_WITH_TIMEOUT(ride.CurrentStop() >= from + 3, 20000);
    ride.PauseOrResume();
    QCOMPARE(ride.TheRide().State(), RideState::Paused);
    QCOMPARE(tape.TapePos(), ride.CurrentStop() + 1);
    QCOMPARE(ride.TheRide().RideStop(), ride.CurrentStop());
}

void TestFrameRide::lateNightHour_data()
{
    QTest::addColumn<int>("hour"); // -1: none
    QTest::addColumn<bool>("ticked");
    QTest::newRow("none by default") << -1 << false;
    QTest::newRow("passed at the start") << 7 << true;
    QTest::newRow("later than the ride") << 8 << false;
}

void TestFrameRide::lateNightHour()
{
    QFETCH(int, hour);
    QFETCH(bool, ticked);
    RideOptions().Set(RideOption::LateNightHour, hour);
    const auto app = Start(60);
    QCOMPARE(app->Panel().LateNight(), ticked);
}

void TestFrameRide::driverMovesPause_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("stopAfter"); // the board's stop just after the move
    QTest::newRow("データ送り") << u"forward"_s << 5;
    QTest::newRow("データ戻し") << u"back"_s << 3;
    QTest::newRow("リセット") << u"reset"_s << 1;
}

void TestFrameRide::driverMovesPause()
{
    QFETCH(QString, move);
    QFETCH(int, stopAfter);
    const auto app = Start(1, 4);
    frmCtl& panel = app->Panel();
    FrameRide& ride = app->RideFrame();
    QCOMPARE(ride.TheRide().State(), RideState::Running);
    QCOMPARE(ride.CurrentStop(), 4);
    if (move == u"forward")
        PanelWidgets(panel).Command2(1)->click();
    else if (move == u"back")
        PanelWidgets(panel).Command2(0)->click();
    else
        PanelWidgets(panel).Command1(1)->click(); // the keypad still holds route 1, section 1
    QCOMPARE(ride.TheRide().State(), RideState::Paused);
    QCOMPARE(ride.CurrentStop(), stopAfter);
    // Resumed, the ride goes on from the driver's stop, on its arrival time.
    ride.PauseOrResume();
    QCOMPARE(ride.TheRide().State(), RideState::Running);
    QCOMPARE(ride.TheRide().RideStop(), stopAfter);
    QCOMPARE(ride.CurrentStop(), stopAfter);
}

// Each key of the ride is one shortcut of the panel, taken from any window,
// and does what its control in "運行" does, only when that can be clicked.
void TestFrameRide::keysDoWhatTheControlsDo()
{
    const auto app = Start(1);
    frmCtl& panel = app->Panel();
    FrameRide& ride = app->RideFrame();
    const auto press = [&panel](const QKeySequence& key) {
        int found = 0;
        for (QShortcut* s : panel.findChildren<QShortcut*>())
            if (s->key() == key && s->context() == Qt::ApplicationShortcut) {
                emit s->activated();
                ++found;
            }
        return found == 1;
    };
    QVERIFY(press(QKeySequence(Qt::Key_U)));
    RideWindow& window = ride.Window();
    QVERIFY(window.isVisible());
    auto* pause = window.Controls().Get<QPushButton>(RideControl::cmdPause);

    QVERIFY(press(QKeySequence(Qt::Key_P)));
    QCOMPARE(ride.TheRide().State(), RideState::Paused);
    QCOMPARE(pause->text(), u"再開"_s);
    QVERIFY(press(QKeySequence(Qt::Key_P)));
    QCOMPARE(ride.TheRide().State(), RideState::Running);
    QCOMPARE(pause->text(), u"一時停止"_s);

    QVERIFY(press(QKeySequence(Qt::CTRL | Qt::Key_6)));
    QCOMPARE(ride.TheRide().Speed(), 60);
    QVERIFY(window.Controls().Get<QPushButton>(RideControl::optSpeed, 5)->isChecked());
    QVERIFY(press(QKeySequence(Qt::CTRL | Qt::Key_3)));
    QCOMPARE(ride.TheRide().Speed(), 5);

    QVERIFY(press(QKeySequence(Qt::Key_C)));
    QVERIFY(!app->Board().TimeDegit[0]->isHidden());
    QVERIFY(RideOptions().BoardClock()); // kept for the next run
    QVERIFY(press(QKeySequence(Qt::Key_C)));
    QVERIFY(app->Board().TimeDegit[0]->isHidden());

    QVERIFY(press(QKeySequence(Qt::Key_X)));
    QCOMPARE(ride.TheRide().State(), RideState::Idle);
    QVERIFY(!pause->isEnabled());
    QVERIFY(press(QKeySequence(Qt::Key_P))); // "一時停止" cannot be clicked: nothing
    QCOMPARE(ride.TheRide().State(), RideState::Idle);
    window.Controls().Get<QSpinBox>(RideControl::spnFrom)->setValue(3);
    QVERIFY(press(QKeySequence(Qt::Key_G)));
    QCOMPARE(ride.TheRide().State(), RideState::Running);
    QCOMPARE(ride.CurrentStop(), 3);

    // A time typed into a box of the window, and Return, stay the box's: not
    // the keypad's digit nor its "リセット", which would pause the ride.
    auto* interval = window.Controls().Get<QSpinBox>(RideControl::spnInterval);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    interval->setFocus();
    interval->selectAll();
    QTest::keyClicks(interval, u"45"_s);
    QTest::keyClick(interval, Qt::Key_Return);
    QCOMPARE(interval->value(), 45);
    QCOMPARE(RideOptions().StopInterval(), 45);
    QCOMPARE(ride.TheRide().State(), RideState::Running);
    QCOMPARE(app->Controller().RouteDisplay(), u"1"_s);
}

QTEST_MAIN(TestFrameRide)
#include "TestFrameRide.moc"
