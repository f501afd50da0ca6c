// The scroller widget: painted dots, its timer, hidden running, and setters.
#include "controls/core/ChimeiEngine.h"
#include "controls/core/DegitPaint.h"
#include "controls/widgets/ChimeiCtl_B.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
QString U(const char16_t* s)
{
    return QString::fromUtf16(s);
}
const QString kLong = QString::fromUtf16(u"一二三四五六七八九");
} // namespace

class TestChimeiCtl_B : public QObject {
    Q_OBJECT
private slots:
    void paintsTheDots();
    void scrollsOnItsTimerWithoutBlocking();
    void hiddenControlStillAdvances();
    void settersNotifyAndAppearanceResizes();
};

void TestChimeiCtl_B::paintsTheDots()
{
    ChimeiCtl_B w;
    w.LoadLayout({ { QStringLiteral("BackColor"), 0x000000 }, { QStringLiteral("ForeColor"), 0x00FF00 },
        { QStringLiteral("Appearance"), 0 } });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SetChimei(U(u"中"));
    const QImage shown = w.grab().toImage();
    const QImage& strip = w.Engine().Strip();
    int dots = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 35; ++x) {
            QCOMPARE(shown.pixel(x, y), strip.pixel(x, y)); // strip at top 0
            if (shown.pixel(x, y) == qRgb(0, 255, 0))
                ++dots;
        }
    QVERIFY(dots > 20);
    QCOMPARE(shown.pixel(0, 0), qRgb(0, 0, 0));
}

void TestChimeiCtl_B::scrollsOnItsTimerWithoutBlocking()
{
    ChimeiCtl_B w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SetSpeed(2000);
    w.SetScrollStartWait(0);
    w.SetChimei(kLong); // returns while its scroll runs
    QVERIFY(w.Engine().Scrolling());
    QCOMPARE(w.Engine().StripTop(), 192.0);
    // The timer moves the strip without anyone asking.
    QTRY_VERIFY_WITH_TIMEOUT(w.Engine().StripTop() < 150.0, 2000);

    // A short name stops it at the top.
    w.SetChimei(U(u"中央"));
    QCOMPARE(w.StripTop(), 0.0);
    QTest::qWait(50);
    QCOMPARE(w.Engine().StripTop(), 0.0);
}

void TestChimeiCtl_B::hiddenControlStillAdvances()
{
    QWidget board;
    auto* w = new ChimeiCtl_B(&board);
    board.show();
    w->hide(); // the board's instance is hidden but fed
    w->SetSpeed(2000);
    w->SetScrollStartWait(0);
    w->SetChimei(kLong);
    QTest::qWait(30);
    QVERIFY(w->Engine().StripTop() == 192.0); // nothing ticks while hidden...
    QVERIFY(w->StripTop() < 192.0); // ...but the position follows the clock
    w->show();
    const double top = w->Engine().StripTop();
    QTRY_VERIFY_WITH_TIMEOUT(w->Engine().StripTop() != top, 2000);
}

void TestChimeiCtl_B::settersNotifyAndAppearanceResizes()
{
    ChimeiCtl_B w;
    QSignalSpy changed(&w, &ChimeiCtl_B::PropertyChanged);
    w.SetBackColor(1);
    w.SetForeColor(2);
    w.SetSpeed(3);
    w.SetScrollStartWait(4);
    w.SetMode(5);
    w.SetAppearance(0);
    w.SetFontMode(1);
    w.SetFontBold(true);
    QCOMPARE(changed.size(), 8);
    QCOMPARE(w.size(), QSize(35, 192));
    QCOMPARE(w.Engine().Viewport(), QSize(35, 185));
    // Speed 0 becomes 1 when a scroll starts, through the setter.
    w.SetSpeed(0);
    w.SetChimei(kLong);
    QCOMPARE(int(w.Speed()), 1);
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("Speed"));
}

QTEST_MAIN(TestChimeiCtl_B)
#include "TestChimeiCtl_B.moc"
