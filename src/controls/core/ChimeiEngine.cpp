/*
 * Turns a stop name into a vertical strip of enlarged 16-dot characters and moves that strip past
 * a viewport. SetChimei encodes the name, chooses the cell layout and marks the strip stale, and
 * DrawWindow paints it when Strip, DrawVisibleRows or DrawDot16 first needs it. Names of seven or
 * more cells scroll: Advance computes the position from elapsed clock time, so uneven calls do not
 * change the speed. The owner calls Advance, then DrawVisibleRows for tall strips, and uses
 * NextChangeAt to time its next call. Colour and font settings are copied per name, so a later
 * redraw looks the same.
 */
#include "controls/core/ChimeiEngine.h"

#include "controls/core/DegitPaint.h"
#include "controls/core/M_DegitModel.h"
#include "platform/Cp932.h"
#include "platform/Typefaces.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Brackets, dashes and arrows that PlanDot16 marks for drawing with rows and columns swapped,
// which turns them for vertical writing. The list is built once, on first use.
const QStringList& TransposedSigns()
{
    static const QStringList signs = [] {
        QStringList list;
        for (const char16_t* s :
            { u"（", u"）", u"『", u"』", u"〔", u"〕", u"「", u"」", u"［", u"］", u"＜", u"＞", u"｛",
                u"｝", u"〈", u"〉", u"《", u"》", u"【", u"】", u"～", u"＝", u"→", u"←", u"⇒", u"⇔" })
            list << QString::fromUtf16(s);
        return list;
    }();
    return signs;
}

// Time zero is the first call, and one timer serves every engine that has no clock of its own.
// Nanoseconds are divided down so that fractions of a millisecond survive.
double SteadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

ChimeiEngine::ChimeiEngine(Clock clock, PropertyChanged propertyChanged)
    : propertyChanged_(std::move(propertyChanged))
    , clock_(std::move(clock))
{
    // Calling an empty std::function throws, so a missing clock is replaced before Now can use it.
    if (!clock_)
        clock_ = SteadyMs;
    strip_ = QImage(kStripWidth, 192, QImage::Format_RGB32);
    scratch_ = QImage(16, 16, QImage::Format_RGB32);
    scratch_.fill(Qt::white);
    ClearStrip();
}

// A cell is 32 pixels tall, and up to six cells are centred in 192 rows. Two cells in mode 2 start
// at 48 and 112 and end at 144, leaving 48 rows at each end. From seven cells on, the strip grows
// instead: 14 bytes give 7 cells and 224 rows.
ChimeiLayout ChimeiEngine::LayoutFor(int bytes, qint16 mode)
{
    ChimeiLayout l;
    l.n = bytes / 2;
    switch (l.n) {
    case 1:
        l.firstOffset = 80;
        break;
    case 2:
        l.firstOffset = mode == 2 ? 48 : 32;
        l.pitch = mode == 2 ? 64 : 96;
        break;
    case 3:
        l.firstOffset = 16;
        l.pitch = 64;
        break;
    case 4:
        l.firstOffset = 8;
        l.pitch = 48;
        break;
    case 5:
        l.firstOffset = 4;
        l.pitch = 38;
        break;
    case 6:
        l.pitch = 32;
        break;
    default:
        if (l.n >= 7) {
            l.pitch = 32;
            l.stripHeight = 32 * l.n;
            l.scrolls = true;
        }
        break;
    }
    return l;
}

DotFace ChimeiEngine::FaceFor(qint16 code, qint16 fontMode)
{
    // Codes are compared as signed 16-bit numbers, so double-byte codes from 0x8000 up are
    // negative. 0x8140 is -32448 and lies below this bound, while a positive single-byte code such
    // as 65 lies above it and takes the same branch as kanji.
    constexpr qint16 kKanjiFrom = qint16(-30561); // 0x889F
    constexpr qint16 kAlnumFrom = qint16(-32177), kAlnumTo = qint16(-32102); // 0x824F..0x829A
    switch (fontMode) {
    case 1:
        return DotFace::Mincho;
    case 2:
        return code < kKanjiFrom ? DotFace::Mincho : DotFace::Gothic;
    case 3:
        return code < kKanjiFrom ? DotFace::Gothic : DotFace::Mincho;
    case 4:
        return code >= kAlnumFrom && code <= kAlnumTo ? DotFace::Gothic : DotFace::Mincho;
    default:
        return DotFace::Gothic;
    }
}

// Offsets are in scratch dots, each worth two strip pixels. The full stop and comma move 10 dots
// right and 10 up, into the upper right corner where vertical writing puts them.
DotPlan ChimeiEngine::PlanDot16(const QString& text, qint16 fontMode)
{
    DotPlan p;
    p.text = text;
    if (text == u"ー") {
        p.text = QString::fromUtf16(u"丨");
    } else if (text == u"申" || text == u"山") {
        if (fontMode == 0 || fontMode == 2)
            p.dx = 1;
    } else if (TransposedSigns().contains(text)) {
        p.transposed = true;
    } else if (text == u"。" || text == u"、") {
        p.dx = 10;
        p.dy = -10;
    }
    // The face is chosen after the substitution, so the replacement bar is judged by its own code
    // and not by that of the long mark.
    p.face = FaceFor(Cp932::FirstCharCode(p.text), fontMode);
    return p;
}

QStringList ChimeiEngine::Families(DotFace face)
{
    if (face == DotFace::Mincho)
        return { Typefaces::Face(QStringLiteral("ＭＳ 明朝")) };
    return { Typefaces::Face(QStringLiteral("ＭＳ ゴシック")) };
}

// Japanese leaves the switch and uses the overload that asks Typefaces; the other scripts name
// their families directly.
QStringList ChimeiEngine::Families(DotFace face, DotScript script)
{
    const bool serif = face == DotFace::Mincho;
    switch (script) {
    case DotScript::Japanese:
        break;
    case DotScript::SimplifiedChinese:
        return { serif ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Noto Sans CJK SC") };
    case DotScript::TraditionalChinese:
        return { serif ? QStringLiteral("Noto Serif CJK TC") : QStringLiteral("Noto Sans CJK TC") };
    case DotScript::Korean:
        return { serif ? QStringLiteral("Noto Serif CJK KR") : QStringLiteral("Noto Sans CJK KR") };
    }
    return Families(face);
}

namespace {

// One cell per full-width character, two half-width ones (ASCII and
// half-width kana) to a cell, as the code page 932 cut gives them.
QStringList CharacterPieces(const QString& name)
{
    QStringList pieces;
    QString half;
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is kept together as one character, since cutting between its halves
        // would leave two undrawable pieces.
        const qsizetype len = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString c = name.mid(i, len);
        i += len;
        const char32_t u = c.toUcs4().value(0);
        const bool narrow = u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F);
        if (narrow) {
            half += c;
            if (half.size() == 2) {
                pieces << half;
                half.clear();
            }
            continue;
        }
        // Flushing before the wide character keeps the order: "ABC" followed by a Hangul syllable
        // gives "AB", "C" and the syllable.
        if (!half.isEmpty()) // a lone half-width character takes a cell of its own
            pieces << std::exchange(half, QString());
        pieces << c;
    }
    if (!half.isEmpty())
        pieces << half;
    return pieces;
}

} // namespace

void ChimeiEngine::ClearStrip()
{
    strip_.fill(DegitPaint::FromBgr(backColor_));
}

// Leaves layout_, top_ and the scroll state alone, so a running scroll keeps its timing. Clearing
// stale_ prevents a later EnsureDrawn from drawing a forgotten name.
void ChimeiEngine::EraseName()
{
    name_.clear();
    stale_ = false;
    ClearStrip();
}

// DrawWindow clears stale_, so repeated calls cost nothing until the next name is set.
void ChimeiEngine::EnsureDrawn()
{
    if (stale_)
        DrawWindow(origin_);
}

const QImage& ChimeiEngine::Strip()
{
    EnsureDrawn();
    return strip_;
}

// The strip's pixels already hold the old background, so the name is dropped and must be set again
// to reappear.
void ChimeiEngine::SetBackColor(quint32 c)
{
    backColor_ = c;
    EraseName();
}

void ChimeiEngine::SetForeColor(quint32 c)
{
    foreColor_ = c;
}
// Rate is read at each Advance, so a change during a scroll also applies to the time since the
// last step.
void ChimeiEngine::SetSpeed(qint16 v)
{
    speed_ = v;
}
// A pause already under way keeps its end time; the new value counts from the next pause.
void ChimeiEngine::SetScrollStartWait(qint32 v)
{
    wait_ = v;
}
// Read only when SetChimei lays out a name, so the name on the strip keeps its cells.
void ChimeiEngine::SetMode(qint16 v)
{
    mode_ = v;
}
void ChimeiEngine::SetFontMode(qint16 v)
{
    fontMode_ = v;
}
void ChimeiEngine::SetFontBold(bool v)
{
    fontBold_ = v;
}

// The viewport height also sets where a scroll starts and ends, so a running scroll uses the new
// height from its next step.
void ChimeiEngine::SetAppearance(qint16 v)
{
    appearance_ = v;
    EraseName();
    viewport_ = v == 0 ? QSize(35, 185) : QSize(37, 195);
}

// Only values that differ from the defaults are stored, so the defaults here must equal the
// fallbacks in LoadLayout. The colours of a newly placed control differ from those defaults and
// are therefore written even if nobody changed them.
QVariantMap ChimeiEngine::SaveLayout() const
{
    QVariantMap m;
    if (backColor_ != kDefaultBackColor)
        m.insert(QStringLiteral("BackColor"), backColor_);
    if (foreColor_ != kDefaultForeColor)
        m.insert(QStringLiteral("ForeColor"), foreColor_);
    if (speed_ != 5)
        m.insert(QStringLiteral("Speed"), int(speed_));
    if (wait_ != 1500)
        m.insert(QStringLiteral("ScrollStartWait"), wait_);
    if (mode_ != 2)
        m.insert(QStringLiteral("Mode"), int(mode_));
    if (appearance_ != 1)
        m.insert(QStringLiteral("Appearance"), int(appearance_));
    if (fontMode_ != 0)
        m.insert(QStringLiteral("FontMode"), int(fontMode_));
    if (fontBold_)
        m.insert(QStringLiteral("FontBold"), true);
    return m;
}

void ChimeiEngine::LoadLayout(const QVariantMap& l)
{
    using namespace LayoutValue;
    backColor_ = Colour(l.value(QStringLiteral("BackColor")), kDefaultBackColor);
    // Comes after the back colour is loaded, because erasing fills the strip with it.
    EraseName();
    foreColor_ = Colour(l.value(QStringLiteral("ForeColor")), kDefaultForeColor);
    speed_ = Int16(l.value(QStringLiteral("Speed")), 5);
    wait_ = Int32(l.value(QStringLiteral("ScrollStartWait")), 1500);
    mode_ = Int16(l.value(QStringLiteral("Mode")), 2);
    appearance_ = Int16(l.value(QStringLiteral("Appearance")), 1);
    fontMode_ = Int16(l.value(QStringLiteral("FontMode")), 0);
    fontBold_ = Bool(l.value(QStringLiteral("FontBold")), false);
}

void ChimeiEngine::SetChimei(const QString& name)
{
    SetChimei(name, DotScript::Japanese);
}

void ChimeiEngine::SetChimei(const QString& name, DotScript script)
{
    EraseName();
    script_ = script;
    pieces_.clear();
    if (name.isEmpty()) {
        top_ = 0; // a running scroll goes on over the empty strip
        return;
    }
    if (script == DotScript::Japanese) {
        name_ = Cp932::Encode(name);
    } else {
        // Two bytes a cell stand for the pieces, for the layout.
        pieces_ = CharacterPieces(name);
        name_ = QByteArray(2 * pieces_.size(), ' ');
    }
    // DrawWindow may run much later, or again for another window, so the look is fixed here
    // against setters called in between.
    nameFore_ = foreColor_;
    nameFontMode_ = fontMode_;
    nameBold_ = fontBold_;
    layout_ = LayoutFor(int(name_.size()), mode_);
    // A scrolling name starts just below the viewport, out of sight.
    top_ = layout_.scrolls ? viewport_.height() : 0;
    strip_ = QImage(kStripWidth, std::min(layout_.stripHeight, kWindowRows), QImage::Format_RGB32);
    // Drawn when first looked at: the board's scroller is never shown, yet
    // gets every stop name.
    origin_ = 0;
    // The new image has undefined pixels until DrawWindow clears it, so this flag must be set
    // whenever strip_ is replaced here.
    stale_ = true;

    scrolling_ = false;
    if (layout_.scrolls)
        StartScroll();
}

void ChimeiEngine::DrawWindow(int origin)
{
    origin_ = origin;
    stale_ = false;
    ClearStrip();
    // Consecutive two-byte pieces: one full-width or two half-width
    // characters; only those that reach into the window are drawn.
    const int pieces = int((name_.size() + 1) / 2);
    int first = 1, last = pieces;
    if (layout_.pitch > 0) {
        // The range may include one cell too many at each end, which DrawPiece clips. With origin
        // 96, pitch 32 and 1024 rows, it runs from cell 3 to cell 36, though only 4 to 35 are
        // visible.
        first = std::max(1, (origin - layout_.firstOffset) / layout_.pitch);
        last = std::min(pieces, (origin + strip_.height() - layout_.firstOffset) / layout_.pitch + 1);
    }
    // DrawPiece reads the live members, so the name's own look is swapped in for the loop and the
    // current settings are put back afterwards.
    const quint32 fore = foreColor_;
    const qint16 fontMode = fontMode_;
    const bool bold = fontBold_;
    foreColor_ = nameFore_;
    fontMode_ = nameFontMode_;
    fontBold_ = nameBold_;
    for (int k = first; k <= last; ++k) {
        QString piece = script_ == DotScript::Japanese ? Cp932::Decode(Cp932::MidBBytes(name_, 2 * k - 1, 2))
                                                       : pieces_.value(k - 1);
        DrawPiece(2, layout_.firstOffset + layout_.pitch * (k - 1), piece);
    }
    foreColor_ = fore;
    fontMode_ = fontMode;
    fontBold_ = bold;
}

// Call after Advance, since the rows wanted follow from top_. For 100 cells (3200 rows) and a
// viewport of 192, top_ = -833 needs rows 833 to 1024, one past the first window, so the window is
// redrawn from row 832. Rounding down to 32 starts it on a cell's top edge, and the clamp keeps it
// inside the strip.
void ChimeiEngine::DrawVisibleRows()
{
    EnsureDrawn();
    const int total = layout_.stripHeight;
    if (name_.isEmpty() || total <= strip_.height())
        return;
    const int from = std::max(0, -int(std::floor(top_)));
    const int to = std::min(total, from + viewport_.height());
    if (from >= to || (from >= origin_ && to <= origin_ + strip_.height()))
        return;
    DrawWindow(std::clamp(from / 32 * 32, 0, total - strip_.height()));
}

void ChimeiEngine::DrawDot16(int x, int y, QString& text)
{
    // A pending name is drawn first, because drawing it later would clear the strip and wipe this
    // piece.
    EnsureDrawn();
    DrawPiece(x, y, text);
}

// Draws the piece small in scratch_, then copies each black dot to every second strip pixel, so
// the dots stay separate. A 16-dot cell thus spans 32 pixels.
void ChimeiEngine::DrawPiece(int x, int y, QString& text)
{
    scratch_.fill(Qt::white);
    if (text.isEmpty())
        return;
    const DotPlan plan = PlanDot16(text, fontMode_);
    // Hands the substituted text back to the caller.
    text = plan.text;

    QFont font;
    font.setFamilies(Families(plan.face, script_));
    font.setPixelSize(16);
    font.setBold(fontBold_);
    // Smoothing must stay off: only pure black pixels are copied below, so grey edges would be
    // lost.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    {
        // The painter ends with this block, before the pixels are read.
        QPainter p(&scratch_);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::black);
        // The Chinese and Korean faces have a tall ascent: their baseline
        // goes where their ideographic em box (0.88 above it, 0.12 below)
        // fills the 16-pixel cell, or the glyph's foot would be cut off.
        const qreal baseline = script_ == DotScript::Japanese ? QFontMetrics(font).ascent() : 14;
        p.drawText(QPointF(plan.dx, plan.dy + baseline), plan.text);
    }

    const QRgb black = qRgb(0, 0, 0);
    const QRgb dot = DegitPaint::FromBgr(foreColor_).rgb();
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            if (scratch_.pixel(i, j) != black)
                continue;
            // Swapping i and j mirrors the glyph across its diagonal: dot (3, 10) lands at x + 20,
            // y + 6 instead of x + 6, y + 20.
            const int px = plan.transposed ? x + 2 * j : x + 2 * i;
            const int py = (plan.transposed ? y + 2 * i : y + 2 * j) - origin_;
            if (strip_.rect().contains(px, py))
                strip_.setPixel(px, py, dot);
        }
}

double ChimeiEngine::Now() const
{
    return clock_();
}

// Speed 5 gives 0.025 pixels per millisecond, or one pixel every 40 ms. The result is never zero,
// so callers can divide by it.
double ChimeiEngine::Rate() const
{
    // A speed below 1 (set during a scroll, or from damaged settings) moves as 1.
    return std::max<int>(speed_, 1) / 200.0;
}

int ChimeiEngine::Wait() const
{
    return std::clamp<qint32>(wait_, 0, 3000);
}

void ChimeiEngine::StartScroll()
{
    // Speed 0 is stored as 1 and reported, because the saved property changes. The callback runs
    // inside SetChimei, before the scroll state is set.
    if (speed_ == 0) {
        speed_ = 1;
        if (propertyChanged_)
            propertyChanged_(QStringLiteral("Speed"));
    }
    scrolling_ = true;
    pausing_ = true;
    pauseEnd_ = Now() + Wait();
    pos_ = viewport_.height();
}

// Works through pauses and passes until it reaches the present, so a late call ends at the same
// position as many small ones, provided the settings stay the same.
void ChimeiEngine::Advance()
{
    if (!scrolling_)
        return;
    const double now = Now();
    const double vh = viewport_.height();
    for (;;) {
        if (pausing_) {
            if (now < pauseEnd_)
                return;
            pausing_ = false;
            pos_ = vh;
            // Movement counts from the end of the pause, not from this call, so a late call loses
            // no distance.
            last_ = pauseEnd_;
        }
        const double rate = Rate();
        if (now > last_) {
            pos_ -= rate * (now - last_);
            last_ = now;
            top_ = pos_;
        }
        // The pass ends one viewport height after the last character has left.
        const double endTop = -vh - layout_.stripHeight;
        if (pos_ > endTop)
            return;
        // Works back to the moment the pass ended: 5 pixels too far at 0.025 per millisecond means
        // it ended 200 ms ago. The next pause is timed from there, so lateness does not add up.
        const double endedAt = now - (endTop - pos_) / rate;
        top_ = pos_ = vh;
        pausing_ = true;
        pauseEnd_ = endedAt + Wait();
        // Passes that lie wholly in the past (a hidden control) are skipped at once.
        const double cycle = (vh - endTop) / rate + Wait();
        // Whole cycles are added, which keeps the phase of the scroll.
        if (cycle > 0 && now - pauseEnd_ > cycle)
            pauseEnd_ += std::floor((now - pauseEnd_) / cycle) * cycle;
    }
}

// Must match the cycle in Advance. With the default speed and wait, a viewport of 192 and 224
// rows, it is 1500 + 608 / 0.025 = 25820 ms.
double ChimeiEngine::PassMs() const
{
    if (!layout_.scrolls || name_.isEmpty())
        return 0;
    return Wait() + (2.0 * viewport_.height() + layout_.stripHeight) / Rate();
}

double ChimeiEngine::NextChangeAt() const
{
    if (!scrolling_)
        return Now();
    if (pausing_)
        return pauseEnd_;
    // When the strip reaches its next whole pixel.
    const double frac = pos_ - std::floor(pos_);
    // Counted from the last step, so Advance should come first. At 10.25 and speed 5, the next
    // whole pixel is 0.25 away, 10 ms after last_; from a whole position a full pixel remains.
    return last_ + (frac > 0 ? frac : 1.0) / Rate();
}
