// Kept text layouts must draw exactly what the painter's own text drawing
// draws: the same pixels for every face, size, box, alignment and squeeze, on
// the first drawing of a text and on every later one.
#include "ticket/core/TextRuns.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace TicketPlugin;

namespace {

// Every box in the tests lies inside this area; the widest ends at x 234 and y 74.
constexpr QSize kCanvas(240, 80);

// What a ticket text looked like before layouts were kept: drawText into the
// box, squeezed by a scale when it is wider.
void Reference(QPainter& p, const RunFont& font, const QRectF& box, const QString& text, Qt::Alignment align,
    bool squeeze)
{
    p.setFont(font.ToFont());
    const qreal width = QFontMetricsF(p.font()).horizontalAdvance(text);
    // A width of 0, as for an empty text, must not reach the division below; such text takes the
    // plain path.
    if (!squeeze || width <= box.width() || width <= 0) {
        // Without Qt::TextDontClip, drawText cuts off what does not fit the box, so a kept layout
        // has to be cut at the same pixels.
        p.drawText(box, static_cast<int>(align) | Qt::TextSingleLine, text);
        return;
    }
    // Moving first and scaling second keeps the left edge in place. A text 100 wide in the box at
    // x 30 with width 25 is scaled by 0.25 and covers x 30 to 55. The painter is left transformed,
    // which is fine because Drawn() makes a new one for each picture.
    p.translate(box.left(), box.top());
    p.scale(box.width() / width, 1.0);
    // The rectangle is as wide as the unscaled text, so horizontal alignment has no room to act
    // and only the vertical part is passed on.
    p.drawText(QRectF(0, 0, width, box.height()),
        static_cast<int>(align & Qt::AlignVertical_Mask) | Qt::AlignLeft | Qt::TextSingleLine, text);
}

// Each call has its own image and painter, so nothing but the kept layouts can carry over from one
// drawing to the next.
template <typename Paint> QImage Drawn(Qt::LayoutDirection direction, Paint paint)
{
    QImage img(kCanvas, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setLayoutDirection(direction);
    p.setPen(QColor(0x20, 0x30, 0x90));
    paint(p);
    return img;
}

} // namespace

class TestTextRuns : public QObject {
    Q_OBJECT
private slots:
    void sameAsDrawText_data();
    void sameAsDrawText();
    void keptLayoutsAreBounded();
};

void TestTextRuns::sameAsDrawText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("kanji") << QStringLiteral("整理券");
    QTest::newRow("date") << QStringLiteral("2008.12.24");
    QTest::newRow("time") << QStringLiteral("08:15");
    QTest::newRow("number") << QStringLiteral("17");
    QTest::newRow("one character") << QStringLiteral("市");
    QTest::newRow("mixed") << QStringLiteral("系統 012 から乗車");
    QTest::newRow("trailing spaces") << QStringLiteral("前  ");
    QTest::newRow("leading spaces") << QStringLiteral("  後");
    // The accent is a separate code unit that belongs to the e before it: five units, four visible
    // characters.
    QTest::newRow("combining mark") << QStringLiteral("Cafe\u0301");
    // The first character takes two UTF-16 units, so three characters make a string of length 4,
    // and cutting by index could split the pair.
    QTest::newRow("outside the BMP") << QStringLiteral("\U00020BB7野家");
    QTest::newRow("right to left") << QStringLiteral("abc \u0627\u0644\u0639\u0631\u0628\u064a\u0629");
    QTest::newRow("long") << QStringLiteral("市民病院前北口循環線ターミナル行き");
    // Texts that drawText prepares itself are handed to it.
    QTest::newRow("tab") << QStringLiteral("a\tb");
    // Under Qt::TextSingleLine drawText treats the break as a blank and stays on one line.
    QTest::newRow("line break") << QStringLiteral("上\n下");
    QTest::newRow("carriage return") << QStringLiteral("上\r下");
    QTest::newRow("line separator") << QStringLiteral("上\u2028下");
    // U+009C separates alternative wordings of one text, from which drawText picks by the
    // available width.
    QTest::newRow("length variants") << QStringLiteral("長い\u009c短");
}

void TestTextRuns::sameAsDrawText()
{
    QFETCH(QString, text);
    const QList<RunFont> fonts { { Font::Gothic, 13, false }, { Font::PGothic, 18, true },
        { Font::Mincho, 11, false }, { Font::PMincho, 46, true } };
    // Wide, fitting, narrow, fractional (as the fixed cells are) and too low.
    const QList<QRectF> boxes { { 4, 4, 230, 70 }, { 10, 20, 92, 16 }, { 30, 10, 25, 60 },
        { 72.5, 40, 18.5, 20 }, { 6, 30, 200, 7 } };
    const QList<Qt::Alignment> aligns { Qt::AlignLeft | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignBottom, Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignHCenter | Qt::AlignBottom };
    // 3 directions, 4 fonts, 5 boxes, 5 alignments and squeeze on or off make 600 cases per text,
    // each drawn once by Reference() and twice by DrawRun(). Direction matters because drawText
    // swaps left and right alignment for right-to-left layout.
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::LayoutDirectionAuto, Qt::RightToLeft })
        for (const RunFont& font : fonts)
            for (const QRectF& box : boxes)
                for (const Qt::Alignment align : aligns)
                    for (const bool squeeze : { false, true }) {
                        const QImage want = Drawn(
                            direction, [&](QPainter& p) { Reference(p, font, box, text, align, squeeze); });
                        // Emptying the store forces the "first" pass to build its layout. The
                        // "kept" pass then repeats the call on a new painter, so a layout tied to
                        // the earlier painter would show up as a difference.
                        ForgetRuns();
                        for (const char* when : { "first", "kept" }) {
                            const QImage got = Drawn(
                                direction, [&](QPainter& p) { DrawRun(p, font, box, text, align, squeeze); });
                            // Stops at the first difference and names the whole combination, since
                            // the row name gives only the text.
                            if (got != want)
                                QFAIL(
                                    qPrintable(QStringLiteral("%1 drawing differs: face %2 size %3 box %4,%5 "
                                                              "%6x%7 align %8 squeeze %9 direction %10")
                                                   .arg(QLatin1String(when))
                                                   .arg(static_cast<int>(font.face))
                                                   .arg(font.size)
                                                   .arg(box.x())
                                                   .arg(box.y())
                                                   .arg(box.width())
                                                   .arg(box.height())
                                                   .arg(static_cast<int>(align))
                                                   .arg(squeeze)
                                                   .arg(static_cast<int>(direction))));
                        }
                    }
}

void TestTextRuns::keptLayoutsAreBounded()
{
    ForgetRuns();
    const RunFont font { Font::Gothic, 12, false };
    const QRectF box(0, 0, 120, 40);
    // The peak is tracked because the count may fall when old layouts are dropped; the final count
    // alone could hide an overrun.
    int most = 0;
    for (int i = 0; i < 3000; ++i) {
        // Every number is a new text, so 3000 different layouts are asked of a store that may hold
        // 512.
        const QString text = QString::number(i);
        Drawn(Qt::LeftToRight, [&](QPainter& p) { DrawRun(p, font, box, text, Qt::AlignLeft, false); });
        most = std::max(most, KeptRuns());
    }
    // The lower bound shows that layouts are really kept. A store that kept nothing would pass the
    // upper bound.
    QVERIFY(most > 100);
    QVERIFY2(most <= 512, qPrintable(QString::number(most)));
    // After the turnover, a text still draws as drawText draws it.
    const QString text = QStringLiteral("2999");
    // "2999" is the last text of the loop, drawn again here after many others have passed through
    // the store.
    QCOMPARE(Drawn(Qt::LeftToRight, [&](QPainter& p) { DrawRun(p, font, box, text, Qt::AlignLeft, false); }),
        Drawn(Qt::LeftToRight, [&](QPainter& p) { Reference(p, font, box, text, Qt::AlignLeft, false); }));
    ForgetRuns();
    QCOMPARE(KeptRuns(), 0);
}

QTEST_MAIN(TestTextRuns)
#include "TestTextRuns.moc"
