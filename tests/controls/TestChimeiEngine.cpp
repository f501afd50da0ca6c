// The scroller's cell layout, its 16-dot characters and its scroll on a test clock.
#include "controls/core/ChimeiEngine.h"
#include "controls/core/DegitPaint.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

namespace {

QString U(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// A clock the test moves by hand.
struct TestClock {
    double now = 1000;
    ChimeiEngine::Clock Fn()
    {
        return [this] { return now; };
    }
};

constexpr quint32 kBack = 0x000000, kFore = 0x00FFFF;

// Bounding box of the dots in rows [top, bottom) of the strip.
QRect Dots(const QImage& strip, int top = 0, int bottom = -1)
{
    if (bottom < 0)
        bottom = strip.height();
    const QRgb back = DegitPaint::FromBgr(kBack).rgb();
    QRect box;
    for (int y = std::max(top, 0); y < std::min(bottom, strip.height()); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) != back)
                box |= QRect(x, y, 1, 1);
    return box;
}

struct Engine {
    TestClock clock;
    QStringList changed; // the persisted properties a setter changed
    ChimeiEngine e { clock.Fn(), [this](const QString& n) { changed << n; } };
    Engine()
    {
        e.LoadLayout({ { QStringLiteral("BackColor"), kBack }, { QStringLiteral("ForeColor"), kFore } });
    }
    QImage Draw(const QString& name)
    {
        e.SetChimei(name);
        return e.Strip();
    }
};

} // namespace

class TestChimeiEngine : public QObject {
    Q_OBJECT
private slots:
    void layoutTable_data();
    void layoutTable();
    void cellsOnTheStrip_data();
    void cellsOnTheStrip();
    void dotsArePitchedSinglePixels();
    void substitutionsAndVerticalForms();
    void everyVerticalForm();
    void smallPunctuationUpperRight();
    void shiftOfShinAndYama();
    void faceRule_data();
    void faceRule();
    void facesDiffer();
    void halfWidthPieces();
    void scrollTiming();
    void speedZeroBecomesOneAndDamagedValues();
    void emptyNameKeepsScrollShortNameStops();
    void longIdleCatchesUpAtOnce();
    void longNameDrawnAsItPasses();
    void layoutAndSetters();
    void otherScriptsCutByCharacter_data();
    void otherScriptsCutByCharacter();
    void otherScriptsInTheirOwnFaces();
    void passLasts();
};

void TestChimeiEngine::layoutTable_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("0") << 0 << 2 << 0 << 0 << 192 << false;
    QTest::newRow("1 byte") << 1 << 2 << 0 << 0 << 192 << false;
    QTest::newRow("1") << 2 << 2 << 80 << 0 << 192 << false;
    QTest::newRow("3 bytes") << 3 << 2 << 80 << 0 << 192 << false;
    QTest::newRow("2 mode 2") << 4 << 2 << 48 << 64 << 192 << false;
    QTest::newRow("2 mode 0") << 4 << 0 << 32 << 96 << 192 << false;
    QTest::newRow("2 mode 1") << 4 << 1 << 32 << 96 << 192 << false;
    QTest::newRow("3") << 6 << 0 << 16 << 64 << 192 << false;
    QTest::newRow("4") << 8 << 2 << 8 << 48 << 192 << false;
    QTest::newRow("5") << 10 << 2 << 4 << 38 << 192 << false;
    QTest::newRow("6") << 12 << 2 << 0 << 32 << 192 << false;
    QTest::newRow("7") << 14 << 2 << 0 << 32 << 224 << true;
    QTest::newRow("20") << 40 << 0 << 0 << 32 << 640 << true;
}

void TestChimeiEngine::layoutTable()
{
    QFETCH(int, bytes);
    QFETCH(int, mode);
    QFETCH(int, first);
    QFETCH(int, pitch);
    QFETCH(int, height);
    QFETCH(bool, scrolls);
    const ChimeiLayout l = ChimeiEngine::LayoutFor(bytes, qint16(mode));
    QCOMPARE(l.firstOffset, first);
    QCOMPARE(l.pitch, pitch);
    QCOMPARE(l.stripHeight, height);
    QCOMPARE(l.scrolls, scrolls);
}

// Each cell of a full-width name holds dots only inside its 31 rows.
void TestChimeiEngine::cellsOnTheStrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("tops");
    QTest::newRow("1") << U(u"中") << 2 << QList<int> { 80 };
    QTest::newRow("2 mode 2") << U(u"中中") << 2 << QList<int> { 48, 112 };
    QTest::newRow("2 mode 0") << U(u"中中") << 0 << QList<int> { 32, 128 };
    QTest::newRow("3") << U(u"中中中") << 2 << QList<int> { 16, 80, 144 };
    QTest::newRow("4") << U(u"中中中中") << 2 << QList<int> { 8, 56, 104, 152 };
    QTest::newRow("route selection") << U(u"系統選別中") << 2 << QList<int> { 4, 42, 80, 118, 156 };
    QTest::newRow("6") << U(u"中中中中中中") << 2 << QList<int> { 0, 32, 64, 96, 128, 160 };
    QTest::newRow("7") << U(u"中中中中中中中") << 2 << QList<int> { 0, 32, 64, 96, 128, 160, 192 };
}

void TestChimeiEngine::cellsOnTheStrip()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QList<int>, tops);
    Engine t;
    t.e.SetMode(qint16(mode));
    const QImage strip = t.Draw(name);
    QCOMPARE(strip.height(), tops.size() >= 7 ? 32 * int(tops.size()) : 192);
    QCOMPARE(t.e.Scrolling(), tops.size() >= 7);
    QCOMPARE(t.e.StripTop(), tops.size() >= 7 ? 192.0 : 0.0);
    QRect all;
    for (int top : tops) {
        const QRect cell = Dots(strip, top, top + 31);
        QVERIFY2(!cell.isEmpty(), qPrintable(QString::number(top)));
        all |= cell;
    }
    QCOMPARE(Dots(strip), all); // nothing between or outside the cells
    if (tops.size() == 1) { // a lone character occupies rows 80 to 110
        QVERIFY(all.top() >= 80 && all.bottom() <= 110);
    }
}

void TestChimeiEngine::dotsArePitchedSinglePixels()
{
    Engine t;
    const QImage strip = t.Draw(U(u"中"));
    const QRgb fore = DegitPaint::FromBgr(kFore).rgb();
    int dots = 0, centreColumn = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            if (strip.pixel(x, y) == DegitPaint::FromBgr(kBack).rgb())
                continue;
            QCOMPARE(strip.pixel(x, y), fore);
            QVERIFY(x % 2 == 0 && x >= 2 && x <= 32);
            QVERIFY(y % 2 == 0 && y >= 80 && y <= 110);
            ++dots;
            if (x == 16 || x == 18)
                ++centreColumn;
        }
    QVERIFY(dots > 20);
    QVERIFY(centreColumn >= 10); // the vertical stroke of 中
}

void TestChimeiEngine::substitutionsAndVerticalForms()
{
    Engine t;
    // The long-vowel mark becomes a vertical stroke, and the caller's text too.
    QString text = U(u"ー");
    t.e.DrawDot16(2, 80, text);
    QCOMPARE(text, U(u"丨"));
    const QRect bar = Dots(t.Draw(U(u"ー")));
    QVERIFY2(bar.height() > 3 * bar.width(),
        qPrintable(QStringLiteral("%1x%2").arg(bar.width()).arg(bar.height())));
    QCOMPARE(t.Draw(U(u"ー")), t.Draw(U(u"丨")));

    // A tall bracket lies on its side, a wide arrow stands up.
    const QRect paren = Dots(t.Draw(U(u"（")));
    QVERIFY(paren.width() > paren.height());
    const QRect arrow = Dots(t.Draw(U(u"→")));
    QVERIFY(arrow.height() > arrow.width());
    // The same glyph untransposed would be wide: compare with the plain arrow of a half-width piece.
    QCOMPARE(ChimeiEngine::PlanDot16(U(u"→"), 0).transposed, true);
    QCOMPARE(ChimeiEngine::PlanDot16(U(u"→→"), 0).transposed, false); // the whole piece is compared
}

void TestChimeiEngine::everyVerticalForm()
{
    // Each of these lies on its side, drawn as itself at no offset; others stand.
    const QString turned = U(u"（）『』〔〕「」［］＜＞｛｝〈〉《》【】～＝→←⇒⇔");
    for (const QChar ch : turned) {
        const DotPlan plan = ChimeiEngine::PlanDot16(QString(ch), 0);
        QVERIFY2(plan.transposed, qPrintable(QString(ch)));
        QCOMPARE(plan.text, QString(ch));
        QCOMPARE(QPoint(plan.dx, plan.dy), QPoint(0, 0));
    }
    for (const QChar ch : U(u"中ー。、＋－・"))
        QVERIFY2(!ChimeiEngine::PlanDot16(QString(ch), 0).transposed, qPrintable(QString(ch)));
    // Drawn on its side: the two bars of ＝ stand upright.
    Engine t;
    const QRect equals = Dots(t.Draw(U(u"＝")));
    QVERIFY2(equals.height() > equals.width(),
        qPrintable(QStringLiteral("%1x%2").arg(equals.width()).arg(equals.height())));
}

void TestChimeiEngine::smallPunctuationUpperRight()
{
    Engine t;
    for (const QString& mark : { U(u"。"), U(u"、") }) {
        const QRect box = Dots(t.Draw(mark)); // the lone cell starts at row 80
        QVERIFY2(!box.isEmpty(), qPrintable(mark));
        QVERIFY2(box.left() >= 2 + 2 * 8 && box.bottom() <= 80 + 2 * 8, qPrintable(mark));
    }
}

void TestChimeiEngine::shiftOfShinAndYama()
{
    for (const QString& ch : { U(u"申"), U(u"山") }) {
        Engine shifted, plain;
        shifted.e.SetFontMode(0);
        plain.e.SetFontMode(-1); // Gothic as well, without the shift
        const QImage a = shifted.Draw(ch), b = plain.Draw(ch);
        QCOMPARE(Dots(a), Dots(b).translated(2, 0));
        QCOMPARE(ChimeiEngine::PlanDot16(ch, 2).dx, 1);
        QCOMPARE(ChimeiEngine::PlanDot16(ch, 1).dx, 0);
        QCOMPARE(ChimeiEngine::PlanDot16(ch, 4).dx, 0);
    }
}

void TestChimeiEngine::faceRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<bool>("mincho");
    const QString kana = U(u"あ"), kanji = U(u"漢"), wideA = U(u"Ａ"), wide0 = U(u"０"), z = U(u"ｚ"),
                  a = QStringLiteral("A");
    QTest::newRow("0 kana") << kana << 0 << false;
    QTest::newRow("-1 kanji") << kanji << -1 << false;
    QTest::newRow("9 kana") << kana << 9 << false;
    QTest::newRow("1 ascii") << a << 1 << true;
    QTest::newRow("2 kana") << kana << 2 << true;
    QTest::newRow("2 kanji") << kanji << 2 << false;
    QTest::newRow("2 first kanji 亜") << U(u"亜") << 2 << false; // 0x889F
    QTest::newRow("2 ascii") << a << 2 << false;
    QTest::newRow("3 kana") << kana << 3 << false;
    QTest::newRow("3 kanji") << kanji << 3 << true;
    QTest::newRow("3 ascii") << a << 3 << true;
    QTest::newRow("4 wide A") << wideA << 4 << false;
    QTest::newRow("4 wide 0") << wide0 << 4 << false;
    QTest::newRow("4 wide z") << z << 4 << false; // 0x829A
    QTest::newRow("4 kana") << kana << 4 << true;
    QTest::newRow("4 ascii") << a << 4 << true;
    QTest::newRow("4 long vowel as stroke") << U(u"ー") << 2 << false; // judged as 丨, a kanji
}

void TestChimeiEngine::faceRule()
{
    QFETCH(QString, text);
    QFETCH(int, fontMode);
    QFETCH(bool, mincho);
    QCOMPARE(ChimeiEngine::PlanDot16(text, qint16(fontMode)).face == DotFace::Mincho, mincho);
}

void TestChimeiEngine::facesDiffer()
{
    Engine gothic, mincho, bold;
    mincho.e.SetFontMode(1);
    bold.e.SetFontBold(true);
    const QImage g = gothic.Draw(U(u"駅"));
    QVERIFY(g != mincho.Draw(U(u"駅")));
    QVERIFY(g != bold.Draw(U(u"駅")));
}

void TestChimeiEngine::halfWidthPieces()
{
    Engine t;
    // Two letters side by side in one cell.
    const QImage ab = t.Draw(QStringLiteral("AB"));
    QVERIFY(!Dots(ab, 80, 111).isEmpty());
    QVERIFY(Dots(ab, 80, 111).left() < 2 + 2 * 8 && Dots(ab, 80, 111).right() > 2 + 2 * 8);
    QCOMPARE(Dots(ab), Dots(ab, 80, 111));
    // A third letter lands on the same cell (pitch 0).
    const QImage abc = t.Draw(QStringLiteral("ABC"));
    QCOMPARE(Dots(abc), Dots(abc, 80, 111));
    QVERIFY(abc != ab);
    // Fifteen letters: seven cells, and the odd last byte falls past the strip's end.
    const QImage longer = t.Draw(QStringLiteral("ABCDEFGHIJKLMNO"));
    QCOMPARE(longer.height(), 224);
    QVERIFY(t.e.Scrolling());
}

void TestChimeiEngine::scrollTiming()
{
    Engine t;
    t.e.SetSpeed(2000); // 10 pixels per millisecond
    t.e.SetChimei(U(u"一二三四五六七")); // 224 high
    QVERIFY(t.e.Scrolling());
    QCOMPARE(t.e.StripTop(), 192.0);
    t.clock.now += 1499; // the pause before the pass
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 192.0);
    QVERIFY(t.e.Pausing());
    t.clock.now += 1 + 1;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 182.0);
    t.clock.now += 30;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), -118.0);
    // 608 pixels end the pass: one viewport height after the last character.
    t.clock.now += 29.7; // 607 pixels moved
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), -415.0);
    QVERIFY(!t.e.Pausing());
    t.clock.now += 0.2; // the pass ends: back below the viewport, then the pause
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 192.0);
    QVERIFY(t.e.Pausing());
    t.clock.now += 1500;
    t.e.Advance();
    QVERIFY(t.e.StripTop() < 192.0);

    // Speed 1 moves 1/200 pixel per millisecond; a change applies from then on.
    t.e.SetSpeed(1);
    const double top = t.e.StripTop();
    t.clock.now += 200;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), top - 1.0);
}

void TestChimeiEngine::speedZeroBecomesOneAndDamagedValues()
{
    Engine t;
    QStringList& changed = t.changed;
    t.e.SetSpeed(0);
    t.e.SetScrollStartWait(0);
    t.e.SetChimei(U(u"一二三四五六七"));
    QCOMPARE(int(t.e.Speed()), 1);
    QCOMPARE(changed, QStringList { QStringLiteral("Speed") });

    // A negative speed moves as 1; a huge pause is held to 3000 ms, a negative one to 0.
    t.e.SetSpeed(-40);
    t.e.SetScrollStartWait(1000000);
    t.e.SetChimei(U(u"一二三四五六七"));
    t.clock.now += 3000 + 200;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 191.0);
    t.e.SetScrollStartWait(-500);
    t.e.SetChimei(U(u"一二三四五六七"));
    t.clock.now += 200;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 191.0);
    QCOMPARE(int(t.e.Speed()), -40); // stored as assigned
}

void TestChimeiEngine::emptyNameKeepsScrollShortNameStops()
{
    Engine t;
    t.e.SetSpeed(2000);
    t.e.SetScrollStartWait(0);
    t.e.SetChimei(U(u"一二三四五六七"));
    t.clock.now += 10;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 92.0);

    t.e.SetChimei(QString());
    QCOMPARE(t.e.StripTop(), 0.0);
    QVERIFY(Dots(t.e.Strip()).isEmpty());
    QVERIFY(t.e.Scrolling());
    t.clock.now += 1;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 82.0); // the running pass goes on over the empty strip

    t.e.SetChimei(U(u"中"));
    QVERIFY(!t.e.Scrolling());
    QCOMPARE(t.e.StripTop(), 0.0);
    t.clock.now += 100;
    t.e.Advance();
    QCOMPARE(t.e.StripTop(), 0.0);

    // A newer long name starts its own pass from below, after the pause.
    t.e.SetScrollStartWait(50);
    t.e.SetChimei(U(u"一二三四五六七八"));
    QCOMPARE(t.e.StripTop(), 192.0);
    QCOMPARE(t.e.Strip().height(), 256);
}

void TestChimeiEngine::longIdleCatchesUpAtOnce()
{
    Engine t;
    t.e.SetSpeed(2000);
    t.e.SetScrollStartWait(0);
    t.e.SetChimei(U(u"一二三四五六七"));
    t.clock.now += 10.0 * 3600 * 1000; // ten hours unobserved
    t.e.Advance();
    // One pass is 608 px at 10 px/ms = 60.8 ms; ten hours end 16 ms into a pass.
    QVERIFY2(qAbs(t.e.StripTop() - 32.0) < 1e-3, qPrintable(QString::number(t.e.StripTop())));
    QVERIFY(!t.e.Pausing());
}

void TestChimeiEngine::longNameDrawnAsItPasses()
{
    // Blank cells around one 中 at cell 41 (strip rows 1280 to 1310): the
    // strip is drawn a window at a time, so the name's length costs nothing
    // while the 中 is still far below.
    const QString blank = U(u"　");
    for (const int cells : { 81, 32767 }) {
        Engine t;
        t.e.SetSpeed(1000); // 5 px/ms
        t.e.SetScrollStartWait(0);
        t.e.SetChimei(blank.repeated(40) + U(u"中") + blank.repeated(cells - 41));
        QCOMPARE(t.e.Layout().stripHeight, 32 * cells);
        QVERIFY(t.e.Strip().height() <= ChimeiEngine::kWindowRows);
        QVERIFY(Dots(t.e.Strip()).isEmpty());

        // Strip row r is at the viewport's top when the strip top is -r.
        for (const int row : { 0, 900, 1200, 1280, 1400, 2300 }) {
            t.clock.now += (t.e.StripTop() + row) / 5.0;
            t.e.Advance();
            QCOMPARE(t.e.StripTop(), double(-row));
            t.e.DrawVisibleRows();
            const int origin = t.e.StripOrigin();
            QVERIFY(origin <= row && row + 192 <= origin + t.e.Strip().height());
            const QRect seen = Dots(t.e.Strip(), row - origin, row - origin + 192).translated(0, origin);
            const bool showsIt = row + 192 > 1280 && row < 1311;
            QCOMPARE(seen.isEmpty(), !showsIt);
            if (showsIt)
                QVERIFY2(
                    seen.top() >= 1280 && seen.bottom() <= 1310, qPrintable(QString::number(seen.top())));
        }
    }
}

void TestChimeiEngine::layoutAndSetters()
{
    ChimeiEngine fresh;
    // A newly placed control keeps its design colours until they are set.
    QCOMPARE(fresh.SaveLayout(),
        (QVariantMap {
            { QStringLiteral("BackColor"), 4210752u }, { QStringLiteral("ForeColor"), 8438015u } }));
    QCOMPARE(fresh.Viewport(), QSize(36, 192));

    ChimeiEngine e;
    e.LoadLayout({ { QStringLiteral("ForeColor"), 8438015 }, { QStringLiteral("Appearance"), 0 } });
    QCOMPARE(e.BackColor(), 8421504u);
    QCOMPARE(int(e.Appearance()), 0);
    QCOMPARE(e.Viewport(), QSize(36, 192)); // loading does not resize
    QCOMPARE(int(e.Speed()), 5);
    QCOMPARE(e.ScrollStartWait(), 1500);
    QCOMPARE(e.SaveLayout(),
        (QVariantMap { { QStringLiteral("ForeColor"), 8438015u }, { QStringLiteral("Appearance"), 0 } }));

    e.SetAppearance(0);
    QCOMPARE(e.Viewport(), QSize(35, 185));
    e.SetAppearance(1);
    QCOMPARE(e.Viewport(), QSize(37, 195));

    // BackColor erases the name; ForeColor only affects later drawing.
    e.SetChimei(U(u"中"));
    e.SetForeColor(0x0000FF);
    QVERIFY(e.Strip().pixelColor(0, 0) != DegitPaint::FromBgr(0x0000FF));
    e.SetBackColor(0x123456);
    for (int y = 0; y < e.Strip().height(); ++y)
        for (int x = 0; x < e.Strip().width(); ++x)
            QCOMPARE(e.Strip().pixel(x, y), DegitPaint::FromBgr(0x123456).rgb());
}

void TestChimeiEngine::otherScriptsCutByCharacter_data()
{
    // Cells of a name in Chinese or Korean: one per character, two
    // half-width ones to a cell, where code page 932 has no bytes for them.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("Hangul") << U(u"도야마역") << 4 << false;
    QTest::newRow("simplified Chinese") << U(u"富山站") << 3 << false;
    QTest::newRow("digits pair up") << U(u"2号站") << 3 << false; // "2" alone, 号, 站
    QTest::newRow("seven characters scroll") << U(u"구레하역앞정류") << 7 << true;
}

void TestChimeiEngine::otherScriptsCutByCharacter()
{
    QFETCH(QString, name);
    QFETCH(int, cells);
    QFETCH(bool, scrolls);
    Engine t;
    t.e.SetChimei(name, DotScript::Korean);
    QCOMPARE(t.e.Layout().n, cells);
    QCOMPARE(t.e.Scrolling(), scrolls);
    QCOMPARE(t.e.Script(), DotScript::Korean);
    // Every cell is drawn: none is a "?" of a failed conversion.
    const QImage strip = t.e.Strip();
    for (int k = 0; k < std::min(cells, 6); ++k) {
        const int top = t.e.Layout().firstOffset + t.e.Layout().pitch * k;
        QVERIFY2(!Dots(strip, top, top + 31).isEmpty(), qPrintable(QString::number(k)));
    }
    // Japanese again after it: cut by code page 932 as before.
    t.e.SetChimei(U(u"市役所前"));
    QCOMPARE(t.e.Script(), DotScript::Japanese);
    QCOMPARE(t.e.Layout().n, 4);
}

void TestChimeiEngine::otherScriptsInTheirOwnFaces()
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK KR")))
        QSKIP("fonts-noto-cjk is not installed");
    // A Hangul syllable's dots are the face's own 16-pixel glyph, not a box.
    Engine t;
    t.e.SetChimei(U(u"한"), DotScript::Korean);
    const QImage strip = t.e.Strip();
    QFont font(ChimeiEngine::Families(DotFace::Gothic, DotScript::Korean).first());
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    QImage own(16, 16, QImage::Format_RGB32);
    own.fill(Qt::white);
    {
        QPainter p(&own);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(0, 14), U(u"한"));
    }
    // The whole syllable is in the cell: nothing of its foot is cut off.
    QImage tall(16, 24, QImage::Format_RGB32);
    tall.fill(Qt::white);
    {
        QPainter p(&tall);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(0, 14), U(u"한"));
    }
    for (int y = 16; y < 24; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(tall.pixel(x, y), qRgb(255, 255, 255));
    const QRgb back = DegitPaint::FromBgr(kBack).rgb();
    int dots = 0;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const bool inked = own.pixel(i, j) == qRgb(0, 0, 0);
            dots += inked;
            QCOMPARE(strip.pixel(2 + 2 * i, 80 + 2 * j) != back, inked);
        }
    QVERIFY(dots > 20);
    // The Japanese faces draw the same syllable differently, if at all.
    t.e.SetChimei(U(u"한"));
    QVERIFY(t.e.Strip() != strip);
}

void TestChimeiEngine::passLasts()
{
    Engine t;
    t.e.SetChimei(U(u"市役所前"));
    QCOMPARE(t.e.PassMs(), 0.0); // stands still
    t.e.SetSpeed(200); // 1 pixel per millisecond
    t.e.SetScrollStartWait(1000);
    t.e.SetChimei(U(u"一二三四五六七")); // 224 high in a 192 viewport
    QCOMPARE(t.e.PassMs(), 1000.0 + 2 * 192 + 224);
}

QTEST_MAIN(TestChimeiEngine)
#include "TestChimeiEngine.moc"
