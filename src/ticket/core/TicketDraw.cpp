// Drawing a ticket from its description.
#include "ticket/core/Barcode.h"
#include "ticket/core/TextRuns.h"
#include "ticket/core/TicketPlugin.h"

#include <QPainter>

namespace TicketPlugin {

namespace {

// Draws one text element if the painting area left allows it. A text that is too costly is skipped
// without reducing areaLeft, so a smaller one later in the list may still be drawn.
void DrawText(QPainter& p, const Element& e, const QString& text, qint64& areaLeft)
{
    if (text.isEmpty() || e.w <= 0 || e.h <= 0)
        return;
    // The cost is characters times size squared: 10 characters at 24 pixels cost 5760. Fixed text
    // counts no more characters than its cells. The 64-bit count comes first so that the product
    // is worked out in 64 bits.
    const qint64 glyphs
        = e.fit == Fit::Fixed && e.cells > 0 ? std::min<qint64>(e.cells, text.size()) : text.size();
    const qint64 area = glyphs * e.size * e.size;
    if (area > areaLeft)
        return;
    areaLeft -= area;
    const RunFont font { e.font, e.size, e.bold };
    p.setPen(QColor(e.color));
    const QRectF box(e.x, e.y, e.w, e.h);
    Qt::Alignment v = e.valign == VAlign::Top ? Qt::AlignTop
        : e.valign == VAlign::Bottom          ? Qt::AlignBottom
                                              : Qt::AlignVCenter;
    Qt::Alignment h = e.align == Align::Center ? Qt::AlignHCenter
        : e.align == Align::Right              ? Qt::AlignRight
                                               : Qt::AlignLeft;
    if (e.fit != Fit::Fixed) {
        DrawRun(p, font, box, text, h | v, e.fit == Fit::Condense);
        return;
    }
    // Fixed: equal cells across the box, one character each.
    const QList<uint> chars = text.toUcs4();
    // Characters are counted as code points, so a surrogate pair takes one cell. The text is not
    // empty here, so n is at least 1 and the division below is sound.
    const int n = e.cells > 0 ? e.cells : static_cast<int>(chars.size());
    const qreal cell = box.width() / n;
    const int shown = std::min<int>(n, static_cast<int>(chars.size()));
    // Fewer characters than cells: the run is placed by the alignment.
    const int freeCells = n - shown;
    // With 5 characters in 8 cells, 3 are free: the run starts at cell 0 on the left, 1 when
    // centred, 3 on the right.
    const int first = e.align == Align::Center ? freeCells / 2 : e.align == Align::Right ? freeCells : 0;
    for (int i = 0; i < shown; ++i) {
        const char32_t ch = chars[i];
        // Squeezing narrows a character wider than its cell instead of clipping it.
        DrawRun(p, font, QRectF(box.left() + (first + i) * cell, box.top(), cell, box.height()),
            QString::fromUcs4(&ch, 1), Qt::AlignHCenter | v, true);
    }
}

void DrawBarcode(QPainter& p, const Element& e, const QString& data)
{
    const auto encoded = EncodeBarcode(e.symbology, data);
    if (!encoded)
        return; // the area stays as the paper
    const BarcodeMatrix& m = encoded.value();
    const bool square = e.symbology == Symbology::Qr;
    // Modules are whole pixels so that bars keep their proportions: 101 columns in a width of 300
    // get 2 pixels each, and the 98 left over are split into margins of 49.
    const int module = square ? std::min(e.w, e.h) / m.cols : e.w / m.cols;
    if (module < 1 || (square && module * m.rows > e.h))
        return; // too small to read: nothing rather than a wrong symbol
    const int x0 = e.x + (e.w - module * m.cols) / 2;
    const int y0 = square ? e.y + (e.h - module * m.rows) / 2 : e.y;
    const int rowHeight = square ? module : e.h;
    const QColor dark(e.color);
    for (int r = 0; r < m.rows; ++r) {
        for (int c = 0; c < m.cols;) {
            if (!m.At(r, c)) {
                ++c;
                continue;
            }
            // Neighbouring dark modules are filled as one rectangle; end is one past the run's
            // last column.
            int end = c;
            while (end < m.cols && m.At(r, end))
                ++end;
            p.fillRect(x0 + c * module, y0 + r * rowHeight, (end - c) * module, rowHeight, dark);
            c = end;
        }
        if (!square)
            break; // a linear symbol is one row across the whole height
    }
}

} // namespace

// Elements are painted in list order, so later ones cover earlier ones. The painter's state is
// saved first and restored at the end, because the clip, pens and fonts are changed on the way.
void Draw(const Plugin& plugin, const Fields& fields, QPainter& p)
{
    const Record& rec = plugin.record;
    p.save();
    p.setClipRect(0, 0, rec.PrevWidth, rec.PrevHeight, Qt::IntersectClip);
    p.fillRect(0, 0, rec.PrevWidth, rec.PrevHeight, QColor(plugin.paper));
    // A ticket or route outside the plug-in's range loses its barcodes, while the other elements
    // are still drawn.
    const bool barcodes = BarcodeInRange(plugin, fields);
    // One budget shared by the text elements of this drawing.
    qint64 textArea = kMaxTextArea;
    for (const Element& e : plugin.elements) {
        switch (e.kind) {
        case Element::Kind::Fill:
            p.fillRect(e.x, e.y, e.w, e.h, QColor(e.color));
            break;
        case Element::Kind::Box: {
            // The frame lies inside the rectangle.
            const int lw = std::min({ e.lineWidth, (e.w + 1) / 2, (e.h + 1) / 2 });
            // A side of 0 ends here, as (0 + 1) / 2 is 0. A side of 3 allows at most 2, so
            // opposite edges may overlap but never leave the rectangle.
            if (lw <= 0)
                break;
            const QColor c(e.color);
            p.fillRect(e.x, e.y, e.w, lw, c);
            p.fillRect(e.x, e.y + e.h - lw, e.w, lw, c);
            p.fillRect(e.x, e.y, lw, e.h, c);
            p.fillRect(e.x + e.w - lw, e.y, lw, e.h, c);
            break;
        }
        case Element::Kind::Line: {
            QPen pen(QColor(e.color));
            pen.setWidth(e.lineWidth);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            // For a line, w and h are the distance to its end point and may be negative.
            p.drawLine(e.x, e.y, e.x + e.w, e.y + e.h);
            break;
        }
        case Element::Kind::Text:
            DrawText(p, e, Expand(e.text, plugin, fields), textArea);
            break;
        case Element::Kind::Barcode:
            if (barcodes)
                DrawBarcode(p, e, Expand(e.text, plugin, fields));
            break;
        }
    }
    p.restore();
}

} // namespace TicketPlugin
