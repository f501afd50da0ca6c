// The renderer's picture against the board of the program itself, set and
// stepped through its own controller, pixel for pixel.
#include "../frame/PanelWidgets.h"
#include "render/BoardRender.h"

#include "fare/FareController.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "platform/Typefaces.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"
#include "settings/widgets/frmOption.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs initTestCase once, before the other slots. The comparisons build an AppFrame and
// call BoardRender in the same process, so both draw with the same style and fonts.
class TestBoardRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsTheProgram_data();
    void sameAsTheProgram();
    void panelAndOptions();
    void refusals_data();
    void refusals();
};

void TestBoardRender::initTestCase()
{
    // The factory returns null for a style it does not have; the default style then stays, for
    // both sides alike.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    Typefaces::Install();
}

void TestBoardRender::sameAsTheProgram_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("stop");
    QTest::addColumn<bool>("lateNight");
    QTest::addColumn<int>("litColour"); // of the cells, through a settings file; -1: no file
    QTest::newRow("route 1, stop 12") << 1 << 1 << 12 << false << -1;
    // Stop 7 from section 3 takes four steps forward. Each row needs a stop above its section,
    // because the test ends by requiring the two pictures to differ.
    QTest::newRow("route 2 from section 3, stop 7, late night") << 2 << 3 << 7 << true << -1;
    QTest::newRow("route 1, stop 5, red cells from a settings file") << 1 << 1 << 5 << false << 0x0000FF;
}

void TestBoardRender::sameAsTheProgram()
{
    QFETCH(int, route);
    QFETCH(int, section);
    QFETCH(int, stop);
    QFETCH(bool, lateNight);
    QFETCH(int, litColour);

    QTemporaryDir dir;
    const QString in4 = dir.filePath(QStringLiteral("board.in4"));
    if (litColour >= 0) {
        // The program writes the settings file at its end.
        StartOptions options;
        options.settingsFile = in4;
        // This first frame only produces the file. It is destroyed at the end of the block, before
        // the frame that gets compared is built.
        AppFrame frame(options);
        frame.StartUp();
        frame.Settings().SetInt(Setting::SegmentOnColour, litColour);
        frame.IniFile().SaveIni();
        // The rest of this row reads the file, so the test stops here if none was written.
        QVERIFY(QFile::exists(in4));
    }

    // Declared outside the block because the picture must outlive the frame it is taken from.
    QImage program;
    {
        StartOptions options;
        options.fareFolder = QStringLiteral(N47_SAMPLE);
        options.settingsFile = in4;
        AppFrame frame(options);
        frame.StartUp();
        Widgets(frame.Panel()).Check2()->setChecked(lateNight);
        FareController& c = frame.Controller();
        // Button 10 comes before the route number and button 11 before the section number. Each
        // number is entered as a single button index, so the rows must keep to one digit: a route
        // of 10 or 11 would press these two buttons instead.
        c.CommandButton1Click(10);
        c.CommandButton1Click(route);
        c.CommandButton1Click(11);
        c.CommandButton1Click(section);
        c.Command1Click(1); // with its lamp test
        // One press for each stop after the section: from 3 to 7, n runs over 3, 4, 5 and 6.
        for (int n = section; n < stop; ++n)
            c.Command2Click(1);
        // CurrentIndex counts from 0, so stop 7 is index 6. This proves the program got there
        // before its picture is used as the reference.
        QCOMPARE(c.Data().CurrentIndex + 1, stop);
        // Handles events still waiting after the clicks, so that the grab does not miss their
        // effects.
        QCoreApplication::processEvents();
        program = frame.Board().grab().toImage();
    }

    RenderRequest request;
    request.routeFile = QStringLiteral(N47_SAMPLE "/%1.hy3").arg(route);
    request.section = section;
    request.stop = stop;
    request.lateNight = lateNight;
    // Without a settings file the request leaves the field unset and does not name a file that was
    // never written.
    if (litColour >= 0)
        request.settingsFile = in4;
    const IoResult<QImage> r = BoardRender::Render(request);
    QVERIFY2(r.ok(), qPrintable(r.error().message));
    QCOMPARE(r.value().size(), program.size());
    // QImage equality also depends on the pixel format, so both sides are brought to one format
    // first. RGB32 has no alpha, which leaves only the visible colours to compare.
    QCOMPARE(r.value().convertToFormat(QImage::Format_RGB32), program.convertToFormat(QImage::Format_RGB32));

    // And the picture shows the stop: the starting stop looks otherwise.
    request.stop = section;
    const IoResult<QImage> start = BoardRender::Render(request);
    QVERIFY(start.ok());
    QVERIFY(
        start.value().convertToFormat(QImage::Format_RGB32) != program.convertToFormat(QImage::Format_RGB32));
}

void TestBoardRender::panelAndOptions()
{
    // These three are filled inside the block and used after it, when the frame and its widgets
    // are gone.
    QImage options;
    QRect display; // the keypad's route and section display, on the panel
    QSize panelSize;
    {
        AppFrame frame;
        frame.StartUp();
        options = frame.OptionDialog()->grab().toImage();
        panelSize = frame.Panel().size();
        const QLabel* route = Widgets(frame.Panel()).Label2(0);
        const QLabel* section = Widgets(frame.Panel()).Label2(2);
        // Each label's corner is mapped to panel coordinates, since a label's own position is
        // relative to its direct parent. The united rectangle covers both labels and whatever lies
        // between them.
        display = QRect(route->mapTo(&frame.Panel(), QPoint()), route->size())
                      .united(QRect(section->mapTo(&frame.Panel(), QPoint()), section->size()));
    }
    auto render = [](int route, RenderWindow window) {
        RenderRequest request;
        request.routeFile = QStringLiteral(N47_SAMPLE "/%1.hy3").arg(route);
        request.window = window;
        const IoResult<QImage> r = BoardRender::Render(request);
        // QVERIFY2 leaves its function with a plain return, which a lambda returning QImage cannot
        // contain, hence the inner lambda. A failure is recorded, but the outer lambda goes on and
        // returns a null image.
        [&] { QVERIFY2(r.ok(), qPrintable(r.error().message)); }();
        return r ? r.value().convertToFormat(QImage::Format_RGB32) : QImage();
    };
    // The options dialog as the program makes it.
    QCOMPARE(render(1, RenderWindow::Options), options.convertToFormat(QImage::Format_RGB32));
    // The panel with the keypad in front, its display showing the route typed.
    const QImage one = render(1, RenderWindow::Panel), two = render(2, RenderWindow::Panel);
    QCOMPARE(one.size(), panelSize);
    QVERIFY(one.copy(display) != two.copy(display));
    // Below the display the two routes must look the same. QRect's bottom is its last row, so the
    // strip starts one further down: with a bottom of 49 in an image 300 high, it starts at row 50
    // and has 250 rows.
    QCOMPARE(one.copy(QRect(0, display.bottom() + 1, one.width(), one.height() - display.bottom() - 1)),
        two.copy(QRect(0, display.bottom() + 1, one.width(), one.height() - display.bottom() - 1)));
}

void TestBoardRender::refusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QByteArray>("settings"); // bytes of a settings file, or empty for none
    QTest::addColumn<QString>("error"); // start of the error
    QTest::newRow("no file") << QStringLiteral("/nonexistent/5.hy3") << 1 << 0 << QByteArray()
                             << QStringLiteral("/nonexistent/5.hy3: no such fare file");
    // Route 2 has 12 stops, as the later rows show, yet 12 is already too big as a section.
    QTest::newRow("section too big") << QStringLiteral(N47_SAMPLE "/2.hy3") << 12 << 0 << QByteArray()
                                     << QStringLiteral(
                                            N47_SAMPLE "/2.hy3: 指定した区間はデータの数よりも多いです...");
    QTest::newRow("stop before the section")
        << QStringLiteral(N47_SAMPLE "/2.hy3") << 5 << 4 << QByteArray()
        << QStringLiteral("the stop must be from the section (5) to the last stop (12)");
    QTest::newRow("stop past the end")
        << QStringLiteral(N47_SAMPLE "/2.hy3") << 1 << 13 << QByteArray()
        << QStringLiteral("the stop must be from the section (1) to the last stop (12)");
    // Route and section are valid here, so the refusal has to come from the ten-byte settings
    // file.
    QTest::newRow("cut settings file") << QStringLiteral(N47_SAMPLE "/2.hy3") << 1 << 0
                                       << QByteArray(10, '\0') << QStringLiteral("エラー Code:62");
}

void TestBoardRender::refusals()
{
    QFETCH(QString, file);
    QFETCH(int, section);
    QFETCH(int, stop);
    QFETCH(QByteArray, settings);
    QFETCH(QString, error);
    QTemporaryDir dir;
    RenderRequest request;
    request.routeFile = file;
    request.section = section;
    request.stop = stop;
    // With no bytes the request names no settings file at all, which differs from naming an empty
    // one. The braces matter: f is flushed and closed when it leaves the block, before Render
    // reads the file.
    if (!settings.isEmpty()) {
        request.settingsFile = dir.filePath(QStringLiteral("cut.in4"));
        QFile f(request.settingsFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    const IoResult<QImage> r = BoardRender::Render(request);
    QVERIFY(!r.ok());
    QCOMPARE(r.error().code, BoardRender::kRefused);
    // The expected text may stand anywhere in the message, so a row need not give the whole of it.
    QVERIFY2(r.error().message.contains(error), qPrintable(r.error().message));
}

// Unlike the guiless variant, this main creates a QApplication, which the widgets and their grabs
// need.
QTEST_MAIN(TestBoardRender)
#include "TestBoardRender.moc"
