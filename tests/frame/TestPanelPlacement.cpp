// The panel's place against fake screens and frame extents: the corner of the
// free area by the outer frame, framed or with the frame still to come, a
// restored place kept on its screen when the preview is open, what counts as
// on a screen, and a frame announced anew.
#include "controls/widgets/M_Degit.h"
#include "frame/Form1.h"
#include "frame/PanelPlacement.h"
#include "frame/frmCtl.h"
#include "settings/SettingsStore.h"

#include <QTest>

namespace {

// Two screens side by side, the first with a 40 px dock at the bottom.
struct FakeDesk : IDesk {
    std::vector<DeskScreen> screens { { QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 984) },
        { QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768) } };
    int panelScreen = 0; // the screen ScreenOf answers
    QMargins frame; // what the window manager announced
    mutable std::function<void()> announce; // the watch's call, while one lives

    struct FakeWatch : Watch {
        const FakeDesk& desk;
        explicit FakeWatch(const FakeDesk& d)
            : desk(d)
        {
        }
        ~FakeWatch() override { desk.announce = nullptr; }
    };

    std::vector<DeskScreen> Screens() const override { return screens; }
    std::optional<DeskScreen> ScreenOf(const QWidget&) const override
    {
        return screens.at(static_cast<size_t>(panelScreen));
    }
    QMargins AnnouncedFrame(const QWidget&) const override { return frame; }
    QMargins AwaitFrame(const QWidget&, std::chrono::milliseconds) const override { return frame; }
    std::unique_ptr<Watch> WatchFrame(const QWidget&, std::function<void()> changed) const override
    {
        announce = std::move(changed);
        return std::make_unique<FakeWatch>(*this);
    }
};

struct Fixture {
    SettingsStore settings;
    Form1 board;
    frmCtl panel { settings, board };
    FakeDesk desk;
    PanelPlacement placement { panel, desk };
};

} // namespace

class TestPanelPlacement : public QObject {
    Q_OBJECT
private slots:
    void corner_data();
    void corner();
    void openPlaceStaysOnScreen_data();
    void openPlaceStaysOnScreen();
    void onSomeScreen_data();
    void onSomeScreen();
    void frameAnnouncedAnew();
};

void TestPanelPlacement::corner_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("outerTopLeft"); // less the panel's size
    QTest::newRow("no window manager: above the dock") << 0 << QMargins() << QPoint(1280, 984);
    QTest::newRow("frame to come: the outer frame in the corner")
        << 0 << QMargins(4, 20, 4, 4) << QPoint(1280 - 8, 984 - 24);
    QTest::newRow("second screen, no dock") << 1 << QMargins(2, 2, 2, 2) << QPoint(1280 + 1024 - 4, 768 - 4);
}

void TestPanelPlacement::corner()
{
    QFETCH(int, screen);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, outerTopLeft);
    Fixture f;
    f.desk.panelScreen = screen;
    f.desk.frame = frame;
    f.placement.AwaitFrame(std::chrono::milliseconds(0));
    f.placement.PlaceAtCorner();
    // Not framed yet: the client sits where the frame will leave it.
    const QPoint outer = outerTopLeft - QPoint(f.panel.width(), f.panel.height());
    QCOMPARE(f.panel.geometry().topLeft(), outer + QPoint(frame.left(), frame.top()));
}

void TestPanelPlacement::openPlaceStaysOnScreen_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("screen"); // the panel's own, for a place on no screen
    QTest::addColumn<int>("rightEdge"); // of the screen the place is kept on; 0: the place kept
    QTest::newRow("folded: kept as saved") << false << 1200 << 0 << 0;
    QTest::newRow("open, room to the right: kept") << true << 100 << 0 << 0;
    QTest::newRow("open at the right edge: moved left") << true << 1200 << 0 << 1280;
    QTest::newRow("open on the second screen") << true << 2200 << 0 << 2304;
    QTest::newRow("open on no screen: the panel's own") << true << 5000 << 1 << 2304;
}

void TestPanelPlacement::openPlaceStaysOnScreen()
{
    QFETCH(bool, open);
    QFETCH(int, x);
    QFETCH(int, screen);
    QFETCH(int, rightEdge);
    Fixture f;
    f.desk.panelScreen = screen;
    f.desk.frame = QMargins(3, 20, 3, 3);
    f.panel.SetPreviewOpen(open);
    const QPoint kept = f.placement.OpenOnScreen(QPoint(x, 200));
    QCOMPARE(kept.y(), 200);
    QCOMPARE(kept.x(), rightEdge == 0 ? x : rightEdge - (f.panel.width() + 6));
}

void TestPanelPlacement::onSomeScreen_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("on");
    QTest::newRow("inside") << QRect(100, 100, 300, 200) << true;
    QTest::newRow("32 x 16 on the left screen") << QRect(1248, 1008, 300, 200) << true;
    QTest::newRow("31 wide") << QRect(1249, 100, 31, 200) << false;
    // Each screen on its own must hold enough of it.
    QTest::newRow("20 px on each screen") << QRect(1260, 100, 40, 200) << false;
    QTest::newRow("15 high") << QRect(100, 1009, 300, 200) << false;
    QTest::newRow("far right") << QRect(5000, 100, 300, 200) << false;
}

void TestPanelPlacement::onSomeScreen()
{
    QFETCH(QRect, window);
    QFETCH(bool, on);
    Fixture f;
    QCOMPARE(f.placement.OnSomeScreen(window), on);
}

// The frame announced before the panel was framed is read once; the window
// manager's new announcement is read again, and the kept place taken anew.
void TestPanelPlacement::frameAnnouncedAnew()
{
    Fixture f;
    f.desk.frame = QMargins(4, 20, 4, 4);
    f.placement.AwaitFrame(std::chrono::milliseconds(0));
    f.placement.KeepPlaced([&f] { f.placement.PlaceAtCorner(); });
    const QPoint first = f.panel.pos();
    QVERIFY(f.desk.announce);
    f.desk.frame = QMargins(8, 30, 8, 8);
    QCOMPARE(f.placement.Frame(), QMargins(4, 20, 4, 4)); // read once
    f.desk.announce();
    QCOMPARE(f.placement.Frame(), QMargins(8, 30, 8, 8));
    f.placement.PlaceAtCorner();
    QCOMPARE(f.panel.pos(), first + QPoint(8 - 4, 30 - 20) - QPoint(16 - 8, 38 - 24));
}

QTEST_MAIN(TestPanelPlacement)
#include "TestPanelPlacement.moc"
