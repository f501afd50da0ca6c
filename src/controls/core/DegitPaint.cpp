#include "controls/core/DegitPaint.h"

#include "controls/core/M_DegitModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace DegitPaint {

namespace {

// Frame of the digit inside one position, in pixels (before the one-pixel lift).
struct Frame {
    double left, right, top, bottom, mid, thick, slant;
};

Frame FrameFor(int style, QSizeF pos)
{
    const double w = pos.width();
    const double h = pos.height();
    switch (style) {
    case 0: // slanted, thin
        return { w * 0.24, w * 0.72, h * 0.12, h * 0.88, h * 0.5, std::max(2.0, h * 0.085), 0.14 };
    case 2: // rounded, bold
        return { w * 0.18, w * 0.80, h * 0.12, h * 0.88, h * 0.5, std::max(2.0, h * 0.14), 0.0 };
    default: // classic
        return { w * 0.20, w * 0.78, h * 0.12, h * 0.88, h * 0.5, std::max(2.0, h * 0.11), 0.0 };
    }
}

// Folds unknown styles to 0, which keeps the index inside the three-style caches and agrees with
// FaceName.
int StyleIndex(qint16 degitStyle)
{
    return degitStyle == 1 ? 1 : degitStyle == 2 ? 2 : 0;
}

// Ends of a segment's axis.
void Axis(const Frame& f, int bit, QPointF& p1, QPointF& p2)
{
    // Bits 0 to 5 run clockwise from the top bar and the default is the middle bar. Horizontal
    // axes go left to right and vertical ones downwards; SegmentPath needs that order for positive
    // lengths, and tells the two kinds apart by equal y values.
    switch (bit) {
    case 0:
        p1 = { f.left, f.top };
        p2 = { f.right, f.top };
        break;
    case 1:
        p1 = { f.right, f.top };
        p2 = { f.right, f.mid };
        break;
    case 2:
        p1 = { f.right, f.mid };
        p2 = { f.right, f.bottom };
        break;
    case 3:
        p1 = { f.left, f.bottom };
        p2 = { f.right, f.bottom };
        break;
    case 4:
        p1 = { f.left, f.mid };
        p2 = { f.left, f.bottom };
        break;
    case 5:
        p1 = { f.left, f.top };
        p2 = { f.left, f.mid };
        break;
    default:
        p1 = { f.left, f.mid };
        p2 = { f.right, f.mid };
        break;
    }
}

// Shears about the middle bar: with mid 16 and slant 0.14, a point at y = 4 moves 1.68 to the
// right, one at y = 28 as far to the left, and the middle bar stays put.
QPointF Slanted(const Frame& f, QPointF p)
{
    return { p.x() + (f.mid - p.y()) * f.slant, p.y() };
}

QPainterPath SegmentPath(int style, const Frame& f, int bit)
{
    QPainterPath path;
    const double h = f.thick / 2;
    if (bit == 7) { // the point, right of the bottom bar
        // Starts half a stroke plus 0.5 beyond the right side, so the point can reach past its
        // position: in the classic 20 x 32 frame it spans 17.86 to 21.38. It is not slanted.
        const double x = f.right + h + 0.5;
        path.addRect(QRectF(x, f.bottom - h, f.thick, f.thick));
        return path;
    }
    QPointF p1, p2;
    Axis(f, bit, p1, p2);
    const bool horizontal = p1.y() == p2.y();
    const double gap = 0.6;
    if (style == 2) {
        // The rounded style returns before the slanting step, so it relies on FrameFor giving it a
        // slant of 0.
        const double cut = h * 0.5 + gap;
        QRectF r = horizontal ? QRectF(p1.x() + cut, p1.y() - h, p2.x() - p1.x() - 2 * cut, f.thick)
                              : QRectF(p1.x() - h, p1.y() + cut, f.thick, p2.y() - p1.y() - 2 * cut);
        path.addRoundedRect(r, h, h);
        return path;
    }
    QPolygonF poly;
    if (horizontal) {
        // A flat hexagon pointed at both ends: the tips stop 0.6 short of the corners and the
        // bevels run at 45 degrees, so segments that meet there stay apart.
        const double x1 = p1.x() + gap, x2 = p2.x() - gap, y = p1.y();
        poly << QPointF(x1, y) << QPointF(x1 + h, y - h) << QPointF(x2 - h, y - h) << QPointF(x2, y)
             << QPointF(x2 - h, y + h) << QPointF(x1 + h, y + h);
    } else {
        const double y1 = p1.y() + gap, y2 = p2.y() - gap, x = p1.x();
        poly << QPointF(x, y1) << QPointF(x + h, y1 + h) << QPointF(x + h, y2 - h) << QPointF(x, y2)
             << QPointF(x - h, y2 - h) << QPointF(x - h, y1 + h);
    }
    for (QPointF& p : poly)
        p = Slanted(f, p);
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// Paths of the eight segments for one style and size class, lifted by one pixel.
const std::array<QPainterPath, 8>& Paths(int style, int sizeClass)
{
    static std::array<std::array<std::array<QPainterPath, 8>, 4>, 3> cache;
    static std::array<std::array<bool, 4>, 3> built {};
    // Built at first use. The style must be 0 to 2 and the size class 0 to 3, as both index the
    // arrays directly.
    if (!built[style][sizeClass]) {
        const Frame f = FrameFor(style, M_DegitModel::PositionPx(static_cast<qint16>(sizeClass)));
        for (int bit = 0; bit < 8; ++bit)
            cache[style][sizeClass][bit] = SegmentPath(style, f, bit).translated(0, -1);
        built[style][sizeClass] = true;
    }
    return cache[style][sizeClass];
}

void DrawGlyph(QPainter& p, const std::array<QPainterPath, 8>& paths, quint8 mask, double x)
{
    if (!mask)
        return;
    p.translate(x, 0);
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit))
            p.drawPath(paths[bit]);
    p.translate(-x, 0);
}

// Pixels one glyph covers, relative to its position's origin: the glyph drawn
// with the segment paths once, then copied wherever it is shown. Drawing
// without anti-aliasing at whole-pixel offsets covers the same pixels.
struct Coverage {
    struct Run {
        int y, x, length;
    };
    std::vector<Run> runs; // covered pixels, row by row, left to right
    int left = 0, right = 0; // covered columns: left <= x < right
};

// The covered pixels of a glyph drawn with `paths`, one position `pos` large.
Coverage MakeCoverage(const std::array<QPainterPath, 8>& paths, QSize pos, quint8 mask)
{
    // Room for a glyph reaching into the positions beside it and above or below.
    const QPoint origin(2 * pos.width(), 2 * pos.height());
    QImage canvas(5 * pos.width(), 5 * pos.height(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.translate(0, origin.y());
        DrawGlyph(p, paths, mask, double(origin.x()));
    }
    int x1 = canvas.width(), y1 = canvas.height(), x2 = -1, y2 = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (line[x] != 0xFF000000u) {
                x1 = std::min(x1, x);
                x2 = std::max(x2, x);
                y1 = std::min(y1, y);
                y2 = std::max(y2, y);
            }
    }
    Coverage c;
    if (x2 < 0)
        return c;
    c.left = x1 - origin.x();
    c.right = x2 + 1 - origin.x();
    for (int y = y1; y <= y2; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = x1; x <= x2;) {
            if (line[x] == 0xFF000000u) {
                ++x;
                continue;
            }
            int end = x;
            while (end <= x2 && line[end] != 0xFF000000u)
                ++end;
            c.runs.push_back({ y - origin.y(), x - origin.x(), end - x });
            x = end;
        }
    }
    return c;
}

const Coverage& GlyphCoverage(int style, int sizeClass, quint8 mask)
{
    static std::array<std::array<std::array<std::unique_ptr<Coverage>, 256>, 4>, 3> cache;
    auto& slot = cache[size_t(style)][size_t(sizeClass)][mask];
    if (!slot)
        slot = std::make_unique<Coverage>(MakeCoverage(
            Paths(style, sizeClass), M_DegitModel::PositionPx(static_cast<qint16>(sizeClass)), mask));
    return *slot;
}

// The same glyph drawn at another scale: its segments laid out on the
// scaled position, so that its edges are as sharp as at the usual size.
const Coverage& ZoomedCoverage(int style, int sizeClass, quint8 mask, double zoom)
{
    static std::map<std::tuple<int, int, double>, std::array<QPainterPath, 8>> paths;
    static std::map<std::tuple<int, int, double, quint8>, Coverage> cache;
    const auto key = std::make_tuple(style, sizeClass, zoom, mask);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    const QSizeF pos = QSizeF(M_DegitModel::PositionPx(static_cast<qint16>(sizeClass))) * zoom;
    auto& glyph = paths[std::make_tuple(style, sizeClass, zoom)];
    if (glyph[0].isEmpty()) {
        const Frame f = FrameFor(style, pos);
        for (int bit = 0; bit < 8; ++bit)
            glyph[size_t(bit)] = SegmentPath(style, f, bit).translated(0, -zoom);
    }
    return cache.emplace(key, MakeCoverage(glyph, pos.toSize() + QSize(1, 1), mask)).first->second;
}

// Sets the covered pixels of a glyph placed at x to `colour`, inside the
// picture (`lines` points at its first row, `stride` pixels apart).
void Stamp(QRgb* lines, qsizetype stride, QSize size, const Coverage& c, int x, QRgb colour)
{
    // When the whole glyph fits across the picture, clipping each run by column is skipped.
    // Otherwise a run at 10 of length 6 with x = -12 covers -2 to 3 and is cut to 0 to 3. Rows are
    // checked either way.
    const bool inside = x + c.left >= 0 && x + c.right <= size.width();
    for (const Coverage::Run& run : c.runs) {
        if (run.y < 0 || run.y >= size.height())
            continue;
        int from = x + run.x, to = from + run.length;
        if (!inside) {
            from = std::max(from, 0);
            to = std::min(to, size.width());
            if (from >= to)
                continue;
        }
        std::fill(lines + run.y * stride + from, lines + run.y * stride + to, colour);
    }
}

// The picture before its text: the background and the dark "8"s. Cells of one
// look share it, so a cell's drawing starts from a copy of it. The advance
// between positions follows from the size class, so it is not part of the look.
struct Base {
    int style = 0, sizeClass = 0, eights = 0;
    QRgb back = 0, base = 0;
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    QImage picture;
};

const QImage& BaseFor(int style, int sizeClass, int advance, int eights, QRgb back, QRgb base, QSize size,
    QImage::Format format)
{
    // A few looks are in use at once (the board's cells and the panel's digits).
    static std::array<Base, 8> kept;
    static size_t next = 0;
    for (const Base& b : kept)
        if (!b.picture.isNull() && b.style == style && b.sizeClass == sizeClass && b.eights == eights
            && b.back == back && b.base == base && b.size == size && b.format == format)
            return b.picture;
    // Slots are reused in turn, so a returned picture lasts until eight further looks have been
    // built; Draw copies from it before asking for another.
    Base& b = kept[next];
    next = (next + 1) % kept.size();
    b = Base { style, sizeClass, eights, back, base, size, format, QImage(size, format) };
    b.picture.fill(back);
    auto* lines = reinterpret_cast<QRgb*>(b.picture.bits());
    const qsizetype stride = b.picture.bytesPerLine() / qsizetype(sizeof(QRgb));
    if (eights > 0) {
        const Coverage& eight = GlyphCoverage(style, sizeClass, 0x7F);
        for (int i = 0; i < eights; ++i)
            Stamp(lines, stride, size, eight, i * advance, base);
    }
    return b.picture;
}

} // namespace

// Bit n of the mask is the segment that Axis numbers n, and bit 7 is the point. Full-width forms
// are first moved to ASCII, U+FF11 minus 0xFEE0 giving 0x31, '1', so one table serves both.
// Letters without a case of their own, such as K and M, fall to the three bars.
quint8 Segments(QChar c)
{
    char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) // full-width forms read as their ASCII
        u = static_cast<char16_t>(u - 0xFEE0);
    if (u == 0x3000 || u == ' ')
        return 0;
    static constexpr quint8 kDigits[10] = { 0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F };
    if (u >= '0' && u <= '9')
        return kDigits[u - '0'];
    switch (u) {
    case '-':
    case 0x2212:
    case 0x30FC:
        return G;
    case '_':
        return D;
    case '=':
        return D | G;
    case '.':
    case ',':
        return Point;
    case '\'':
        return F;
    case '"':
        return B | F;
    case '[':
    case '(':
        return A | D | E | F;
    case ']':
    case ')':
        return A | B | C | D;
    case 'A':
    case 'a':
        return 0x77;
    case 'B':
    case 'b':
        return 0x7C;
    case 'C':
        return 0x39;
    case 'c':
        return 0x58;
    case 'D':
    case 'd':
        return 0x5E;
    case 'E':
    case 'e':
        return 0x79;
    case 'F':
    case 'f':
        return 0x71;
    case 'G':
    case 'g':
        return 0x3D;
    case 'H':
        return 0x76;
    case 'h':
        return 0x74;
    case 'I':
    case 'i':
        return E | F;
    case 'J':
    case 'j':
        return 0x1E;
    case 'L':
    case 'l':
        return 0x38;
    case 'N':
    case 'n':
        return 0x54;
    case 'O':
        return 0x3F;
    case 'o':
        return 0x5C;
    case 'P':
    case 'p':
        return 0x73;
    case 'Q':
    case 'q':
        return 0x67;
    case 'R':
    case 'r':
        return 0x50;
    case 'S':
    case 's':
        return 0x6D;
    case 'T':
    case 't':
        return 0x78;
    case 'U':
        return 0x3E;
    case 'u':
        return 0x1C;
    case 'Y':
    case 'y':
        return 0x6E;
    case 'Z':
    case 'z':
        return 0x5B;
    default:
        return A | D | G; // anything else: three bars, never mistaken for a digit
    }
}

QString FaceName(qint16 degitStyle)
{
    if (degitStyle == 1)
        return QStringLiteral("M_DegitB");
    if (degitStyle == 2)
        return QStringLiteral("M_DegitC");
    return QStringLiteral("M_DegitA");
}

// Red is in the lowest byte, then green, then blue, and the top byte is ignored: 48895 is
// 0x00BEFF, so red 255, green 190, blue 0.
QColor FromBgr(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void DrawReference(QImage& image, const M_DegitModel& m, const QString& text)
{
    image.fill(FromBgr(m.BackColor()));
    if (image.isNull())
        return;
    const int style = StyleIndex(m.DegitStyle());
    const int sizeClass = M_DegitModel::SizeClass(m.DegitSize());
    const int advance = M_DegitModel::PositionPx(m.DegitSize()).width();
    const auto& paths = Paths(style, sizeClass);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setClipRect(image.rect());

    // Dark "8"s; positions past the right edge would be clipped anyway.
    const int eights = std::min<int>(m.Keta(), image.width() / advance + 1);
    p.setBrush(FromBgr(m.BaseForeColor()));
    for (int i = 0; i < eights; ++i)
        DrawGlyph(p, paths, 0x7F, double(i) * advance);

    // Lit text, right-aligned; characters left of the edge are clipped.
    const qsizetype n = text.size();
    // 64-bit arithmetic keeps a very long text from overflowing. Three characters at advance 20 in
    // a 100-pixel image start at 40, and they fall on the "8"s because 100 is a multiple of 20.
    const qint64 x0 = qint64(image.width()) - qint64(n) * advance;
    p.setBrush(FromBgr(m.DegitForeColor()));
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = x0 + qint64(i) * advance;
        if (x + advance <= 0 || x >= image.width())
            continue;
        DrawGlyph(p, paths, Segments(text.at(i)), double(x));
    }
}

void Draw(QImage& image, const M_DegitModel& m, const QString& text)
{
    // A null image has neither format, so it takes this branch too, and DrawReference returns
    // without drawing.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
        DrawReference(image, m, text);
        return;
    }
    if (image.isNull())
        return;
    const int style = StyleIndex(m.DegitStyle());
    const int sizeClass = M_DegitModel::SizeClass(m.DegitSize());
    const int advance = M_DegitModel::PositionPx(m.DegitSize()).width();

    // The same glyphs in the same order as the reference drawing, stamped
    // from their coverage masks onto a copy of the background and dark "8"s.
    const QSize size = image.size();
    // One more than the whole positions that fit, to cover a position cut off at the right edge:
    // width 110 and advance 20 allow 6. A count of zero or less draws none.
    const int eights = std::min<int>(m.Keta(), image.width() / advance + 1);
    const QImage& base = BaseFor(style, sizeClass, advance, eights, FromBgr(m.BackColor()).rgb(),
        FromBgr(m.BaseForeColor()).rgb(), size, image.format());
    auto* lines = reinterpret_cast<QRgb*>(image.bits()); // one detach for the whole drawing
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    // Copies the whole buffer at once, which needs the same bytes per line in both images; that is
    // why size and format are part of the look.
    std::memcpy(lines, base.constBits(), static_cast<size_t>(image.sizeInBytes()));
    const qsizetype n = text.size();
    const qint64 x0 = qint64(image.width()) - qint64(n) * advance;
    const QRgb lit = FromBgr(m.DegitForeColor()).rgb();
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = x0 + qint64(i) * advance;
        // Skips characters whose position lies outside the image, by the same test as
        // DrawReference; this also bounds x before the cast to int.
        if (x + advance <= 0 || x >= image.width())
            continue;
        const quint8 mask = Segments(text.at(i));
        if (mask)
            Stamp(lines, stride, size, GlyphCoverage(style, sizeClass, mask), int(x), lit);
    }
}

void DrawZoomed(QImage& image, const M_DegitModel& m, const QString& text, double zoom)
{
    if (zoom == 1.0 || image.isNull() || image.format() != QImage::Format_RGB32) {
        Draw(image, m, text);
        return;
    }
    const int style = StyleIndex(m.DegitStyle());
    const int sizeClass = M_DegitModel::SizeClass(m.DegitSize());
    const double advance = M_DegitModel::PositionPx(m.DegitSize()).width() * zoom;
    const QSize size = image.size();
    // Every glyph starts on a whole pixel: the position's left, rounded.
    const auto at = [](double x) { return int(std::lround(x)); };

    // The background and dark "8"s, shared by the cells of one look as at
    // the usual size; a drawing starts from a copy of it.
    struct ZoomedBase {
        int style = 0, sizeClass = 0, eights = 0;
        double zoom = 0;
        QRgb back = 0, base = 0;
        QSize size;
        QImage picture;
    };
    static std::array<ZoomedBase, 4> kept;
    static size_t next = 0;
    const int eights = std::min<int>(m.Keta(), int(size.width() / advance) + 1);
    const QRgb back = FromBgr(m.BackColor()).rgb(), base = FromBgr(m.BaseForeColor()).rgb();
    const ZoomedBase* found = nullptr;
    for (const ZoomedBase& b : kept)
        if (!b.picture.isNull() && b.style == style && b.sizeClass == sizeClass && b.eights == eights
            && b.zoom == zoom && b.back == back && b.base == base && b.size == size)
            found = &b;
    if (!found) {
        ZoomedBase& b = kept[next];
        next = (next + 1) % kept.size();
        b = ZoomedBase { style, sizeClass, eights, zoom, back, base, size,
            QImage(size, QImage::Format_RGB32) };
        b.picture.fill(back);
        auto* lines = reinterpret_cast<QRgb*>(b.picture.bits());
        const qsizetype stride = b.picture.bytesPerLine() / qsizetype(sizeof(QRgb));
        const Coverage& eight = ZoomedCoverage(style, sizeClass, 0x7F, zoom);
        for (int i = 0; i < eights; ++i)
            Stamp(lines, stride, size, eight, at(i * advance), base);
        found = &b;
    }
    auto* lines = reinterpret_cast<QRgb*>(image.bits()); // one detach for the whole drawing
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::memcpy(lines, found->picture.constBits(), static_cast<size_t>(image.sizeInBytes()));
    const qsizetype n = text.size();
    const double x0 = size.width() - double(n) * advance;
    const QRgb lit = FromBgr(m.DegitForeColor()).rgb();
    for (qsizetype i = 0; i < n; ++i) {
        const double x = x0 + double(i) * advance;
        if (x + advance <= 0 || x >= size.width())
            continue;
        if (const quint8 mask = Segments(text.at(i)))
            Stamp(lines, stride, size, ZoomedCoverage(style, sizeClass, mask, zoom), at(x), lit);
    }
}

QPoint SegmentCentre(qint16 degitStyle, qint16 degitSize, int pos, Segment segment)
{
    const int style = StyleIndex(degitStyle);
    const QSize px = M_DegitModel::PositionPx(degitSize);
    const Frame f = FrameFor(style, px);
    int bit = 0;
    while (bit < 7 && (1u << bit) != segment)
        ++bit;
    QPointF p1, p2;
    Axis(f, bit, p1, p2);
    const QPointF c = Slanted(f, (p1 + p2) / 2);
    // Subtracts the one-pixel lift that Paths applies, then rounds down. In the classic 20 x 32
    // frame the top bar's centre is (9.8, 3.84), so position 3 gives x = 9 + 60 = 69 and y = 2.
    return { int(std::floor(c.x())) + pos * px.width(), int(std::floor(c.y() - 1)) };
}

} // namespace DegitPaint
