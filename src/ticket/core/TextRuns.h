#pragma once
// One line of ticket text drawn into a box as QPainter::drawText(box, align |
// Qt::TextSingleLine, text) draws it, from a layout kept by font and text: a
// text that comes again (most of a ticket, from one step to the next) is not
// shaped again.
#include "ticket/core/TicketPlugin.h"

#include <QFont>
#include <QRectF>

namespace TicketPlugin {

struct RunFont {
    Font face = Font::Gothic;
    int size = 12; // pixels
    bool bold = false;

    QFont ToFont() const;
};

// Squeezed horizontally to the box's width when `squeeze` is set and the text is
// wider; otherwise placed by `align` and clipped as drawText clips.
void DrawRun(QPainter& p, const RunFont& font, const QRectF& box, const QString& text, Qt::Alignment align,
    bool squeeze);

// The number of layouts kept on this thread, and forgetting them.
int KeptRuns();
void ForgetRuns();

} // namespace TicketPlugin
