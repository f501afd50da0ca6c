#include "ticket/core/TextRuns.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace TicketPlugin {

QFont RunFont::ToFont() const
{
    QFont f(FontFamily(face));
    f.setPixelSize(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

namespace {

// Bounds the layouts kept: a ticket's own texts, its numbers and the characters
// of many stop names fit; past it all are dropped and laid out again.
constexpr std::size_t kMaxRuns = 512;

struct Key {
    Font face;
    int size;
    bool bold;
    int dpiX;
    int dpiY;
    Qt::LayoutDirection direction;
    QString text;

    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const
    {
        return qHashMulti(0, static_cast<int>(k.face), k.size, k.bold, k.dpiX, k.dpiY,
            static_cast<int>(k.direction), k.text);
    }
};

struct Run {
    // Null when the text is one that drawText prepares itself (line breaks,
    // tabs, length variants): such a run is always handed to drawText.
    std::unique_ptr<QTextLayout> layout;
    QFont font; // the painter's font the layout was made with
    qreal width = 0; // the line's natural width
    qreal height = 0; // ascent and descent
    qreal advance = 0; // what the line advances, trailing spaces included
};

using Runs = std::unordered_map<Key, Run, KeyHash>;

Runs& KeptOnThisThread()
{
    thread_local Runs runs;
    // Layouts hold fonts, which must go before the application does.
    static std::once_flag cleanup;
    std::call_once(cleanup, [] { qAddPostRoutine([] { ForgetRuns(); }); });
    return runs;
}

bool PreparedByDrawText(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x9c || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// The single line the painter's text drawing makes of the text: no wrap,
// trailing spaces kept, placed at the origin; its box is aligned when drawn.
Run LayOut(const QFont& font, const QString& text, Qt::LayoutDirection direction)
{
    Run run;
    run.font = font;
    if (PreparedByDrawText(text))
        return run;
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (!line.isValid())
        return run;
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    const bool more = layout->createLine().isValid();
    layout->endLayout();
    if (more)
        return run;
    run.width = line.naturalTextWidth();
    run.height = line.ascent() + line.descent();
    run.advance = line.horizontalAdvance();
    run.layout = std::move(layout);
    return run;
}

const Run& Find(QPainter& p, const RunFont& font, const QString& text)
{
    const QPaintDevice* device = p.device();
    Key key { font.face, font.size, font.bold, device ? device->logicalDpiX() : 0,
        device ? device->logicalDpiY() : 0, p.layoutDirection(), text };
    Runs& runs = KeptOnThisThread();
    if (const auto it = runs.find(key); it != runs.end())
        return it->second;
    if (runs.size() >= kMaxRuns)
        runs.clear();
    // The font as the painter resolves it for its device, as drawText uses it.
    p.setFont(font.ToFont());
    Run run = LayOut(p.font(), text, key.direction);
    return runs.emplace(std::move(key), std::move(run)).first->second;
}

// The font metrics' advance of the text. A kept line's own advance is the same
// figure (checked for 121,408 texts, faces and sizes) without laying it out again.
qreal Measured(const Run& run, const QString& text)
{
    return run.layout ? run.advance : QFontMetricsF(run.font).horizontalAdvance(text);
}

void Paint(QPainter& p, const Run& run, const QRectF& r, Qt::Alignment align, const QString& text)
{
    if (!run.layout) {
        p.setFont(run.font);
        p.drawText(r, static_cast<int>(align) | Qt::TextSingleLine, text);
        return;
    }
    const qreal yoff = align & Qt::AlignBottom ? r.height() - run.height
        : align & Qt::AlignVCenter             ? (r.height() - run.height) / 2
                                               : 0;
    const qreal boundsX = align & Qt::AlignRight ? r.width() - run.width
        : align & Qt::AlignHCenter               ? (r.width() - run.width) / 2
                                                 : 0;
    const qreal x = align & Qt::AlignRight ? r.width() - run.advance
        : align & Qt::AlignHCenter         ? (r.width() - run.advance) / 2
                                           : 0;
    // A line that does not fit is clipped to the box, as drawText clips it.
    const bool clip = !r.contains(QRectF(r.x() + boundsX, r.y() + yoff, run.width, run.height));
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    run.layout->lineAt(0).draw(&p, QPointF(r.x() + x, r.y() + yoff));
    if (clip)
        p.restore();
}

} // namespace

void DrawRun(QPainter& p, const RunFont& font, const QRectF& box, const QString& text, Qt::Alignment align,
    bool squeeze)
{
    // Right to left, drawText mirrors the alignment: such a painter keeps to drawText.
    const bool mirrored = p.layoutDirection() == Qt::RightToLeft;
    Run unkept;
    if (mirrored) {
        p.setFont(font.ToFont());
        unkept.font = p.font();
    }
    const Run& run = mirrored ? unkept : Find(p, font, text);
    // Only a squeezed run needs its width.
    const qreal width = squeeze ? Measured(run, text) : 0;
    if (!squeeze || width <= box.width() || width <= 0) {
        Paint(p, run, box, align, text);
        return;
    }
    p.save();
    p.translate(box.left(), box.top());
    p.scale(box.width() / width, 1.0);
    Paint(p, run, QRectF(0, 0, width, box.height()), (align & Qt::AlignVertical_Mask) | Qt::AlignLeft, text);
    p.restore();
}

int KeptRuns()
{
    return static_cast<int>(KeptOnThisThread().size());
}

void ForgetRuns()
{
    KeptOnThisThread().clear();
}

} // namespace TicketPlugin
