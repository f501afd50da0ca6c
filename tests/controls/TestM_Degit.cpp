// The painted cell, ResetDegit, the settings dialog and the double-click.
#include "controls/core/DegitPaint.h"
#include "controls/core/M_DegitModel.h"
#include "controls/widgets/M_Degit.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace {

// Takes an expected colour through the same DegitPaint::FromBgr the painted cell is judged by and
// returns an opaque QRgb, the form in which QImage::pixel() reports RGB32 pixels.
QRgb Bgr(quint32 c)
{
    return DegitPaint::FromBgr(c).rgb();
}

// Three different colours, so one sampled pixel tells an unlit segment (kBase), a lit one (kLit)
// and the ground (kBack) apart. Making two of them equal would let wrong pictures pass.
constexpr quint32 kBase = 0x202020, kLit = 0x00FF00, kBack = 0x800000;

// A cell with distinct colours, shown so that grab() paints it.
struct Cell {
    M_Degit w;
    Cell()
    {
        w.SetBaseForeColor(kBase);
        w.SetDegitForeColor(kLit);
        w.SetBackColor(kBack);
        w.SetKeta(4);
    }
    // Renders the whole widget again for each sample, so the pixel reflects the current state even
    // if the cell was never shown on screen. The grab sends a paint event, which matters where
    // paints are counted.
    QRgb At(QPoint p) { return w.grab().toImage().pixel(p); }
    // Positions count from the left: with Keta 4 the rightmost is 3. Style and size are read from
    // the widget at the time of the call, so the sampled point follows a changed look.
    QRgb Segment(int pos, DegitPaint::Segment s)
    {
        return At(DegitPaint::SegmentCentre(w.DegitStyle(), w.DegitSize(), pos, s));
    }
};

// Accepts (or rejects) the next modal dialog, after setting its spin boxes.
void AnswerNextDialog(bool accept, int zeroMode, int shift, int fillZero)
{
    auto* timer = new QTimer;
    // Captures by value: the function has returned, and its parameters are gone, by the time the
    // timer fires.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A tick that comes before the dialog is up does nothing, and the next one, 5 ms later,
        // looks again.
        if (!dlg)
            return;
        // Stopped first, so that no later tick can answer another dialog. The timer is deleted
        // through the event loop because this code runs inside its own signal.
        timer->stop();
        timer->deleteLater();
        // The spin boxes are found by object name, so these three strings must match the names the
        // dialog gives them. QSpinBox::setValue holds a number to the box's range, so callers
        // should pass values the dialog offers.
        dlg->findChild<QSpinBox*>(QStringLiteral("zeroMode"))->setValue(zeroMode);
        dlg->findChild<QSpinBox*>(QStringLiteral("shift"))->setValue(shift);
        dlg->findChild<QSpinBox*>(QStringLiteral("fillZero"))->setValue(fillZero);
        accept ? dlg->accept() : dlg->reject();
    });
    timer->start(5);
}

} // namespace

class TestM_Degit : public QObject {
    Q_OBJECT
private slots:
    void paintsDarkEightsLitTextAndBackground_data();
    void paintsDarkEightsLitTextAndBackground();
    void everyStyleAndSizeLightsOnTheEights_data();
    void everyStyleAndSizeLightsOnTheEights();
    void nothingOutsideTheCell();
    void copiedGlyphsMatchSegmentDrawing_data();
    void copiedGlyphsMatchSegmentDrawing();
    void sameTextPaintsNothing();
    void cellsOfOneLookShowTheirOwnPicture_data();
    void cellsOfOneLookShowTheirOwnPicture();
    void fillZeroAloneDoesNotRepaint();
    void resetDegit();
    void settersResizeAndNotify();
    void layoutLoadsWithoutRedrawOrResize();
    void showSetDlgOk();
    void showSetDlgCancel();
    void settingsDialogRanges();
    void doubleClick();
};

// Lit segments of the value "1" at the rightmost position: b and c lit, a dark.
void TestM_Degit::paintsDarkEightsLitTextAndBackground_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("litPositions"); // one character per position: L lit "1", D dark
    QTest::newRow("1") << QVariant(1) << 0 << QStringLiteral("DDDL");
    // Shift counts from the right: 1 moves the digit from position 3 to position 2.
    QTest::newRow("1 shift 1") << QVariant(1) << 1 << QStringLiteral("DDLD");
    QTest::newRow("111") << QVariant(111) << 0 << QStringLiteral("DLLL");
    // With zero mode left at its default, a plain 0 lights nothing.
    QTest::newRow("zero dark") << QVariant(0) << 0 << QStringLiteral("DDDD");
}

void TestM_Degit::paintsDarkEightsLitTextAndBackground()
{
    QFETCH(QVariant, value);
    QFETCH(int, shift);
    QFETCH(QString, litPositions);
    Cell c;
    // Set before the value, since SetShift alone does not redraw; the SetValue that follows
    // composes the text with it.
    c.w.SetShift(qint16(shift));
    c.w.SetValue(value);
    // Four positions, matching both SetKeta(4) in Cell and the length of the litPositions strings.
    for (int pos = 0; pos < 4; ++pos) {
        const bool lit = litPositions.at(pos) == QLatin1Char('L');
        QCOMPARE(c.Segment(pos, DegitPaint::B), Bgr(lit ? kLit : kBase));
        QCOMPARE(c.Segment(pos, DegitPaint::C), Bgr(lit ? kLit : kBase));
        QCOMPARE(c.Segment(pos, DegitPaint::A), Bgr(kBase)); // "1" leaves the top bar dark
        // At the default size a position is 13 pixels wide and 20 high, so y 19 is its last row;
        // position 2, for example, is sampled at (26, 19).
        QCOMPARE(c.At(QPoint(pos * 13, 19)), Bgr(kBack)); // bottom-left corner of the position
    }
}

void TestM_Degit::everyStyleAndSizeLightsOnTheEights_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("size");
    // Three styles by four sizes give 12 rows, each run on a new cell.
    for (int style = 0; style < 3; ++style)
        for (int size = 0; size < 4; ++size)
            QTest::addRow("style %d size %d", style, size) << style << size;
}

void TestM_Degit::everyStyleAndSizeLightsOnTheEights()
{
    QFETCH(int, style);
    QFETCH(int, size);
    Cell c;
    c.w.SetDegitStyle(qint16(style));
    c.w.SetDegitSize(qint16(size));
    // The minus sign is the handy probe: it lights the middle bar G alone, at the rightmost
    // position 3, so the other six segments there and G of position 2 must stay dark.
    c.w.SetValue(QStringLiteral("-"));
    using S = DegitPaint::Segment;
    for (S s : { S::A, S::B, S::C, S::D, S::E, S::F })
        QCOMPARE(c.Segment(3, s), Bgr(kBase));
    QCOMPARE(c.Segment(3, S::G), Bgr(kLit));
    QCOMPARE(c.Segment(2, S::G), Bgr(kBase));
    // A lit "8" covers exactly the pixels of the dark one.
    c.w.SetValue(QString());
    const QImage dark = c.w.grab().toImage();
    c.w.SetValue(QStringLiteral("8888"));
    const QImage lit = c.w.grab().toImage();
    // Compares two yes/no answers at each pixel, so it fails both ways: when a lit pixel falls
    // outside the dark "8" and when a dark pixel is left showing inside the lit one.
    for (int y = 0; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x)
            QCOMPARE(lit.pixel(x, y) == Bgr(kLit), dark.pixel(x, y) == Bgr(kBase));
}

void TestM_Degit::nothingOutsideTheCell()
{
    QWidget host;
    host.resize(200, 60);
    // A plain white host makes a stray pixel from the cell show up in the scan below.
    host.setStyleSheet(QStringLiteral("background: white"));
    host.setAutoFillBackground(true);
    auto* cell = new M_Degit(&host);
    // Leaves host on all four sides of the 52 by 20 cell, so drawing that spills over in any
    // direction lands in the grabbed image.
    cell->move(40, 20);
    cell->SetBackColor(kBack);
    cell->SetValue(QStringLiteral("8888"));
    // Damaged layout values: a huge Keta on a four-position window.
    cell->LoadLayout({ { QStringLiteral("Keta"), 3000 }, { QStringLiteral("FillZero"), 3000 },
        { QStringLiteral("BackColor"), kBack } });
    // Loading a layout does not draw the text; this value does, now with the damaged Keta and
    // FillZero in force.
    cell->SetValue(5);
    const QImage img = host.grab().toImage();
    // Four positions of 13 pixels: the window keeps its size although the loaded Keta says 3000.
    const QRect inside(40, 20, 52, 20);
    QCOMPARE(cell->size(), QSize(52, 20));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!inside.contains(x, y))
                QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
    QVERIFY(cell->Model().TextToShow().endsWith(QStringLiteral("0005")));

    // Keta 0 from a layout draws no "8" at all.
    cell->LoadLayout({ { QStringLiteral("Keta"), 0 }, { QStringLiteral("BackColor"), kBack } });
    // Forces a drawing with no positions. The picture still has the window's size, so it must be
    // filled with the background throughout.
    cell->SetValue(5);
    const QImage blank = cell->Picture();
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            QCOMPARE(blank.pixel(x, y), Bgr(kBack));
}

void TestM_Degit::copiedGlyphsMatchSegmentDrawing_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("text");
    // 51 characters, among them a space and some that are not ASCII. Cut by 15 they make rows from
    // 0, 15, 30 and 45, the last holding six characters on a 15-position cell.
    const QString all = QStringLiteral("0123456789-_=.,'\"[]()AbCcdEFGHhIJLnOoPqrSTUuYZ? \u30fc\uff11\u6f22");
    for (qsizetype i = 0; i < all.size(); i += 15)
        QTest::addRow("glyphs from %d", int(i)) << 15 << QSize(0, 0) << all.mid(i, 15);
    // An empty picture size asks the test to work the size out from Keta and the size of one
    // position.
    QTest::newRow("lamp") << 4 << QSize(0, 0) << QStringLiteral("8888");
    QTest::newRow("fare") << 4 << QSize(0, 0) << QStringLiteral(" 170");
    QTest::newRow("text wider than the picture") << 4 << QSize(0, 0) << QStringLiteral("12345678");
    QTest::newRow("narrow picture") << 4 << QSize(23, 11) << QStringLiteral("-1.5");
    QTest::newRow("wide picture") << 2 << QSize(90, 40) << QStringLiteral("79");
    // Needs a picture size of its own, since zero positions would give a width of zero. The huge
    // Keta below has one too, as 3000 positions of 13 pixels would be 39000 wide.
    QTest::newRow("no positions") << 0 << QSize(52, 20) << QStringLiteral("5");
    QTest::newRow("huge Keta") << 3000 << QSize(52, 20) << QStringLiteral("0005");
}

void TestM_Degit::copiedGlyphsMatchSegmentDrawing()
{
    // The quick drawing copies glyph masks; it must give the very pixels of
    // drawing every segment, in every style, size and place.
    QFETCH(int, keta);
    QFETCH(QSize, picture);
    QFETCH(QString, text);
    // Each look in turn with another: pictures kept for one look never show in another.
    struct Colours {
        quint32 base, lit, back;
    };
    // Each row is drawn in 48 looks: three styles, four sizes and four colour sets. The third set
    // differs from the first only in its background and the fourth only in its dark segments, so a
    // kept picture chosen without regard to either colour would show.
    for (qint16 style = 0; style < 3; ++style)
        for (qint16 size = 0; size < 4; ++size)
            for (const Colours c : { Colours { kBase, kLit, kBack }, Colours { 0x0000C0, 0xFFFFFF, 0x101010 },
                     Colours { kBase, kLit, 0x004000 }, Colours { 0x303030, kLit, kBack } }) {
                M_DegitModel m;
                m.SetBaseForeColor(c.base);
                m.SetDegitForeColor(c.lit);
                m.SetBackColor(c.back);
                m.SetDegitStyle(style);
                m.SetDegitSize(size);
                // Keta goes in through the layout because rows use values such as 0 and 3000,
                // which a layout can carry.
                m.LoadLayout({ { QStringLiteral("Keta"), keta }, { QStringLiteral("DegitStyle"), style },
                    { QStringLiteral("DegitSize"), size }, { QStringLiteral("BaseForeColor"), c.base },
                    { QStringLiteral("DegitForeColor"), c.lit }, { QStringLiteral("BackColor"), c.back } });
                const QSize px = picture.isEmpty() ? QSize(M_DegitModel::PositionPx(size).width() * keta,
                                     M_DegitModel::PositionPx(size).height())
                                                   : picture;
                // Neither image is filled beforehand and new QImage pixels are undefined, so both
                // drawings have to write the whole picture, also where no position lies.
                QImage quick(px, QImage::Format_RGB32), reference(px, QImage::Format_RGB32);
                DegitPaint::Draw(quick, m, text);
                DegitPaint::DrawReference(reference, m, text);
                // The message names style and size because the data row does not tell them.
                QVERIFY2(
                    quick == reference, qPrintable(QStringLiteral("style %1 size %2").arg(style).arg(size)));
            }
}

void TestM_Degit::sameTextPaintsNothing()
{
    // A composition that leaves a cell's text as it is costs no repaint.
    struct PaintCounter : QObject {
        int paints = 0;
        // Returns false so that the widget still handles its events; the filter only counts.
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    Cell c;
    c.w.SetValue(170);
    c.w.show();
    // The filter goes in after the window is exposed, which keeps the first paint out of the
    // count.
    QVERIFY(QTest::qWaitForWindowExposed(&c.w));
    c.w.installEventFilter(&counter);
    // Reads Picture() rather than grab(), because a grab would itself send a paint event through
    // the filter.
    const QImage before = c.w.Picture();
    c.w.SetValue(170);
    c.w.SetValue(QStringLiteral("170")); // the same text from a text value
    // Repaints asked for with update() wait in the event queue. Without this call the count would
    // be zero whether or not one had been requested.
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    QCOMPARE(c.w.Picture(), before);
    c.w.SetValue(180);
    // Waits for this paint before the colour changes; otherwise Qt could merge the two repaints
    // into one.
    QTRY_COMPARE(counter.paints, 1);
    c.w.SetDegitForeColor(0x0000FF); // same text, new colour
    QTRY_COMPARE(counter.paints, 2);
    // Sampled last, since it grabs the widget and so adds a paint. The last digit of 180 is 0,
    // which lights the top bar.
    QCOMPARE(c.Segment(3, DegitPaint::A), Bgr(0x0000FF));
}

void TestM_Degit::cellsOfOneLookShowTheirOwnPicture_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    for (const auto& [name, v] : std::initializer_list<std::pair<const char*, int>> {
             { "DegitForeColor", 0x0000FF }, { "BaseForeColor", 0x404040 }, { "BackColor", 0x004000 },
             { "Keta", 3 }, { "DegitStyle", 1 }, { "DegitSize", 2 }, { "Value", 171 } })
        QTest::newRow(name) << QString::fromLatin1(name) << v;
}

void TestM_Degit::cellsOfOneLookShowTheirOwnPicture()
{
    // Cells showing the same look share one drawing; a cell that differs in
    // one property, or that has shown many other values since, still shows
    // exactly its own picture, and the other cell is left as it was.
    QFETCH(QString, property);
    QFETCH(int, value);
    // Draws the expected picture segment by segment from the widget's own model, so it does not
    // depend on the drawings that cells share.
    const auto reference = [](const M_Degit& w) {
        QImage image(w.size(), QImage::Format_RGB32);
        DegitPaint::DrawReference(image, w.Model(), w.Model().TextToShow());
        return image;
    };
    Cell a, b;
    a.w.SetValue(170);
    b.w.SetValue(170);
    QCOMPARE(b.w.Picture(), a.w.Picture());
    // Ties each row's property name to its setter. The names must match those of the data
    // function: at() throws on an unknown one.
    const std::map<QString, std::function<void(M_Degit&)>> set {
        { QStringLiteral("DegitForeColor"), [&](M_Degit& w) { w.SetDegitForeColor(quint32(value)); } },
        { QStringLiteral("BaseForeColor"), [&](M_Degit& w) { w.SetBaseForeColor(quint32(value)); } },
        { QStringLiteral("BackColor"), [&](M_Degit& w) { w.SetBackColor(quint32(value)); } },
        { QStringLiteral("Keta"), [&](M_Degit& w) { w.SetKeta(qint16(value)); } },
        { QStringLiteral("DegitStyle"), [&](M_Degit& w) { w.SetDegitStyle(qint16(value)); } },
        { QStringLiteral("DegitSize"), [&](M_Degit& w) { w.SetDegitSize(qint16(value)); } },
        { QStringLiteral("Value"), [&](M_Degit& w) { w.SetValue(value); } },
    };
    set.at(property)(b.w);
    QCOMPARE(b.w.Picture(), reference(b.w));
    QCOMPARE(a.w.Picture(), reference(a.w));
    // Guards the test itself: if the changed property made no visible difference, the comparisons
    // above would prove little.
    QVERIFY(a.w.Picture() != b.w.Picture());
    // Picture() is asked for at each of the 400 values so that each is really drawn, pushing out
    // the drawings kept for 170.
    for (int v = 1000; v < 1400; ++v) { // far more drawings than are kept
        a.w.SetValue(v);
        (void)a.w.Picture();
    }
    QCOMPARE(a.w.Picture(), reference(a.w));
    // Back to a text shown long before: whether its drawing is still kept or made anew, the result
    // must be the same.
    a.w.SetValue(170);
    QCOMPARE(a.w.Picture(), reference(a.w));
    QCOMPARE(b.w.Picture(), reference(b.w));
    // A loaded layout clears one cell's picture only.
    const QImage shown = a.w.Picture();
    b.w.LoadLayout({ { QStringLiteral("BackColor"), 0x000080 } });
    QCOMPARE(b.w.Picture().pixel(0, 0), Bgr(0x000080));
    QCOMPARE(a.w.Picture(), shown);
}

void TestM_Degit::fillZeroAloneDoesNotRepaint()
{
    Cell c;
    c.w.SetValue(7);
    const QImage before = c.w.Picture();
    // These three setters store their values without redrawing, unlike the colour, style, size and
    // Keta setters.
    c.w.SetFillZero(3);
    c.w.SetShift(0);
    c.w.SetZeroMode(1);
    QCOMPARE(c.w.Picture(), before);
    // Setting the cell's own value again composes the text with the stored settings: 7 filled to
    // three digits is 007, on positions 1 to 3, which leaves position 0 dark.
    c.w.SetValue(c.w.Value());
    QVERIFY(c.w.Picture() != before);
    QCOMPARE(c.Segment(1, DegitPaint::A), Bgr(kLit)); // 0 lights its top bar
    QCOMPARE(c.Segment(0, DegitPaint::A), Bgr(kBase));
}

void TestM_Degit::resetDegit()
{
    Cell c;
    c.w.SetFillZero(2);
    c.w.SetZeroMode(3);
    c.w.SetShift(1);
    // Attached after the setters, so the seven signals counted below come from ResetDegit(true)
    // alone.
    QSignalSpy changed(&c.w, &M_Degit::PropertyChanged);
    c.w.ResetDegit(true);
    QCOMPARE(c.w.Value(), QVariant(QStringLiteral("8888")));
    QCOMPARE(int(c.w.FillZero()), 2);
    QCOMPARE(int(c.w.ZeroMode()), 3);
    QCOMPARE(int(c.w.Shift()), 1);
    QCOMPARE(changed.size(), 7);
    using S = DegitPaint::Segment;
    // The kept Shift of 1 must not move the lamp test: all 28 segments light, seven in each of
    // four positions.
    for (int pos = 0; pos < 4; ++pos)
        for (S s : { S::A, S::B, S::C, S::D, S::E, S::F, S::G })
            QCOMPARE(c.Segment(pos, s), Bgr(kLit));

    c.w.ResetDegit(false);
    QCOMPARE(c.w.Value(), QVariant(QString()));
    for (int pos = 0; pos < 4; ++pos)
        QCOMPARE(c.Segment(pos, S::G), Bgr(kBase)); // dark even with ZeroMode 3 kept
}

void TestM_Degit::settersResizeAndNotify()
{
    M_Degit w;
    QSignalSpy changed(&w, &M_Degit::PropertyChanged);
    w.SetKeta(2);
    QCOMPARE(w.size(), QSize(26, 20));
    w.SetDegitSize(1);
    // Size 1 has positions of 17 by 26 pixels, so two of them are 34 wide.
    QCOMPARE(w.size(), QSize(34, 26));
    w.SetKeta(16);
    // Keta 16 ends up with the width of four positions, 4 x 17 = 68, not 16 x 17 = 272. The call
    // still sends its signal, the third of the four counted below.
    QCOMPARE(w.size(), QSize(68, 26));
    w.SetUserSet(false);
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Keta"));
    QCOMPARE(changed.at(3).at(0).toString(), QStringLiteral("UserSet"));
}

void TestM_Degit::layoutLoadsWithoutRedrawOrResize()
{
    M_Degit w;
    w.SetValue(12);
    QSignalSpy changed(&w, &M_Degit::PropertyChanged);
    w.LoadLayout({ { QStringLiteral("Keta"), 2 }, { QStringLiteral("Value"), 99 },
        { QStringLiteral("BackColor"), kBack } });
    // Still four positions wide although Keta is now 2: a layout stores its values but leaves the
    // window's size alone.
    QCOMPARE(w.size(), QSize(52, 20));
    // Only the background shows: no "8"s, no digits, until a redrawing setter.
    QImage blank(w.size(), QImage::Format_RGB32);
    blank.fill(DegitPaint::FromBgr(kBack));
    QCOMPARE(w.Picture(), blank);
    QCOMPARE(int(w.Keta()), 2);
    QCOMPARE(w.Value(), QVariant(99));
    QCOMPARE(changed.size(), 0);
}

void TestM_Degit::showSetDlgOk()
{
    M_Degit w;
    w.SetKeta(5);
    w.SetValue(7);
    QSignalSpy changed(&w, &M_Degit::PropertyChanged);
    // Armed before ShowSetDlg, which does not return until the dialog is closed. With Keta 5 the
    // shift of 2 and zero fill of 4 lie within the offered ranges.
    AnswerNextDialog(true, 3, 2, 4);
    QCOMPARE(w.ShowSetDlg(), 1);
    QCOMPARE(int(w.ZeroMode()), 3);
    QCOMPARE(int(w.Shift()), 2);
    QCOMPARE(int(w.FillZero()), 4);
    // Values taken over from the dialog send no PropertyChanged, unlike those given to the
    // setters.
    QCOMPARE(changed.size(), 0);
    // 7 filled to four digits is 0007; two blanks on the right leave room for three of them in
    // five positions, giving 007 and two blanks.
    QCOMPARE(w.Model().TextToShow(), QStringLiteral("007  "));
}

void TestM_Degit::showSetDlgCancel()
{
    M_Degit w;
    // Out-of-range values from a layout come back as they were on cancel.
    w.LoadLayout({ { QStringLiteral("Shift"), 9 }, { QStringLiteral("FillZero"), -2 },
        { QStringLiteral("ZeroMode"), -1 } });
    // The boxes are set to 1 before the dialog is rejected, so both a leaked edit and a value
    // squeezed into the box's range, such as -2 turned into 0, would be noticed.
    AnswerNextDialog(false, 1, 1, 1);
    QCOMPARE(w.ShowSetDlg(), 0);
    QCOMPARE(int(w.Shift()), 9);
    QCOMPARE(int(w.FillZero()), -2);
    QCOMPARE(int(w.ZeroMode()), -1);
}

// The dialog offers zero mode 0..3, shift 0..Keta-1 and zero fill 0..Keta.
void TestM_Degit::settingsDialogRanges()
{
    int16_t zm = 1, sh = 0, fz = 0;
    // A missing pointer has to return 0 without opening the dialog. No timer is running yet to
    // close one, so an opened dialog would hang the test.
    QCOMPARE(Call_dlg100(0, 4, nullptr, &sh, &fz), 0);

    QList<int> ranges;
    auto* timer = new QTimer;
    // Capturing by reference works here because Call_dlg100 below keeps this function, and so its
    // locals, alive until the dialog is closed.
    QObject::connect(timer, &QTimer::timeout, timer, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        timer->stop();
        timer->deleteLater();
        for (const char* name : { "zeroMode", "shift", "fillZero" }) {
            auto* spin = dlg->findChild<QSpinBox*>(QLatin1String(name));
            // Adds minimum then maximum for each box, so the list reads as three pairs in the
            // order of the names.
            ranges << spin->minimum() << spin->maximum();
        }
        dlg->accept();
    });
    timer->start(5);
    zm = 9; // out of range values come in from a damaged layout
    sh = 12;
    fz = -3;
    QCOMPARE(Call_dlg100(0, 4, &zm, &sh, &fz), 1);
    QCOMPARE(ranges, (QList<int> { 0, 3, 0, 3, 0, 4 }));
    // Accepted unchanged, they come back within the offered ranges.
    QCOMPARE(int(zm), 3);
    // Too large a shift is cut to Keta - 1, here 12 to 3, while the zero fill of -3 rises to 0.
    QCOMPARE(int(sh), 3);
    QCOMPARE(int(fz), 0);
}

void TestM_Degit::doubleClick()
{
    M_Degit w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy dbl(&w, &M_Degit::DblClick);
    QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(5, 5));
    // The simulated double-click also brings ordinary presses and releases, which must not raise
    // the signal again.
    QCOMPARE(dbl.size(), 1);
}

// Starts a QApplication, which the widgets and dialogs here need.
QTEST_MAIN(TestM_Degit)
#include "TestM_Degit.moc"
