// The operation panel drawn in several states, compared pixel for pixel with
// pictures kept in the fixtures. N47_WRITE_PANEL_PICTURES=1 writes them anew.
// The pictures hold for the toolkit, style and fonts named in setup.txt beside
// them; elsewhere the comparison is skipped.
#include "PanelWidgets.h"
#include "frame/AppFrame.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "platform/Typefaces.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QStyle>
#include <QtTest>
#include <functional>

namespace {
// Draws the panel in a set of named states and compares each drawing with a stored picture, or
// stores it when writing is switched on. initTestCase() runs first and settles whether a
// comparison makes sense here, by holding the present toolkit, style and fonts against the
// recorded ones. pictures() then builds a new fixture for each data row, so no state leaks from
// one picture into the next, applies the row's function to the shown panel and grabs it.
struct PanelFixture {
    SettingsStore settings;
    Form1 board;
    // Must stay below settings and board: members are built in order of declaration, and the panel
    // is given both.
    frmCtl panel { settings, board };
    PanelFixture() { panel.Load(NoAnnouncements()); }
};

using Setup = std::function<void(frmCtl&)>;

QString PicturePath(const QString& name)
{
    return QStringLiteral(N47_FIXTURES "/panel/%1.png").arg(name);
}

// What the drawing depends on besides the panel itself.
QByteArray DrawingSetup()
{
    QByteArray out
        = "Qt " + QByteArray(qVersion()) + "\nstyle " + QApplication::style()->name().toUtf8() + "\n";
    // QFontInfo reports the family the system really chose, so a substituted font changes this
    // text.
    for (const char* family : { "ＭＳ Ｐゴシック", "ＭＳ ゴシック" })
        out += QByteArray(family) + " -> " + QFontInfo(QFont(QString::fromUtf8(family))).family().toUtf8()
            + "\n";
    return out;
}

bool Writing()
{
    // Being set is what counts: an empty value or 0 also switches writing on.
    return qEnvironmentVariableIsSet("N47_WRITE_PANEL_PICTURES");
}
} // namespace

Q_DECLARE_METATYPE(Setup)

class TestPanelPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
};

void TestPanelPictures::initTestCase()
{
    // Has to precede DrawingSetup(), whose font lookup depends on the installed faces.
    Typefaces::Install(); // the program's own faces
    QFile setup(PicturePath(QStringLiteral("setup")).replace(QStringLiteral(".png"), QStringLiteral(".txt")));
    // Rewriting the record in the same run keeps it in step with the pictures written after it.
    if (Writing()) {
        QVERIFY(setup.open(QIODevice::WriteOnly));
        setup.write(DrawingSetup());
        return;
    }
    QVERIFY(setup.open(QIODevice::ReadOnly));
    const QByteArray made = setup.readAll();
    // A skip in initTestCase() skips the whole class, while a missing setup.txt has already failed
    // above.
    if (made != DrawingSetup())
        QSKIP(qPrintable(QStringLiteral("pictures made under\n%1drawn here under\n%2")
                             .arg(QString::fromUtf8(made), QString::fromUtf8(DrawingSetup()))));
}

void TestPanelPictures::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Setup>("setup");
    // The lambda is wrapped in Setup because the type streamed in must match the column's type
    // exactly.
    QTest::newRow("start, lists in front") << "start" << Setup([](frmCtl&) {});
    QTest::newRow("keypad in front") << "keypad" << Setup([](frmCtl& p) { p.Frame1DblClick(0); });
    QTest::newRow("preview open") << "open"
                                  << Setup([](frmCtl& p) { Widgets(p).Check4()->setChecked(true); });
    QTest::newRow("running: steps, clear, tape on; ON2; late night") << "running" << Setup([](frmCtl& p) {
        p.Frame1DblClick(0);
        p.SetStepButtonsEnabled(true);
        p.SetClearEnabled(true);
        p.SetTapeGroupEnabled(true);
        p.Option4_Click(2);
        Widgets(p).Check2()->setChecked(true);
        p.SetOptionsEnabled(true);
    });
    QTest::newRow("display cleared: frames and bars dead") << "cleared" << Setup([](frmCtl& p) {
        p.SetClearEnabled(true);
        Widgets(p).Check1()->setChecked(true);
        p.SetInputFramesEnabled(false);
        p.SetFrame6Enabled(false);
        Widgets(p).HScroll1(0)->SetValue(1000);
        Widgets(p).HScroll1(1)->SetValue(3000);
        Widgets(p).Check4()->setChecked(true);
    });
}

void TestPanelPictures::pictures()
{
    QFETCH(QString, name);
    QFETCH(Setup, setup);
    PanelFixture f;
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    setup(f.panel);
    // Lets repaints and layout changes caused by the setup finish before the grab.
    QCoreApplication::processEvents();
    // Both pictures are brought to one format, so that pixel() compares colours and not
    // differences in storage or alpha.
    const QImage shot = f.panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (Writing()) {
        QVERIFY(shot.save(PicturePath(name)));
        return;
    }
    QImage want(PicturePath(name));
    QVERIFY2(!want.isNull(), qPrintable(PicturePath(name)));
    want = want.convertToFormat(QImage::Format_RGB32);
    // Equal sizes are a precondition of the loop, which uses the drawing's coordinates to read the
    // stored picture.
    QCOMPARE(shot.size(), want.size());
    int differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != want.pixel(x, y)) {
                // The old count is tested, so first keeps the first differing pixel in reading
                // order: topmost, then leftmost.
                if (differ++ == 0)
                    first = QPoint(x, y);
            }
    // Saved before the check below, which leaves the function on failure. The state "keypad" goes
    // to panel-keypad.png.
    if (differ)
        shot.save(QDir::temp().filePath(QStringLiteral("panel-%1.png").arg(name)));
    QVERIFY2(differ == 0,
        qPrintable(QStringLiteral("%1 pixels differ, first at %2,%3; picture in %4")
                       .arg(differ)
                       .arg(first.x())
                       .arg(first.y())
                       .arg(QDir::tempPath())));
}

QTEST_MAIN(TestPanelPictures)
#include "TestPanelPictures.moc"
