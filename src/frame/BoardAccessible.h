#pragma once
// The fare board as screen readers see it. The board paints its 126 cells and
// their ticket-number labels itself (the widgets lie in hidden layers), so
// the toolkit's own view of it is empty: these interfaces give it a table of
// 7 rows of 18 cells, each named by its ticket number and what it shows
// ("12番 210円"), the labels with their texts, and the current stop, each
// with its place on the screen.
#include <QString>
#include <QVariant>

class Form1;

namespace BoardAccessible {

// Registers the interfaces with the toolkit; once is enough, more is harmless.
void Install();

// What a cell says: `ticket` the text its label shows, `shown` the cell's
// characters (TextToShow), `lampTest` whether every segment is lit.
QString CellName(const QString& ticket, const QString& shown, bool lampTest);
// The ticket number as read out: "12番" for a label showing 12 (or １２),
// the label's own text for a word ("無 券"), "番号なし" for an empty label.
QString TicketName(const QString& label);

} // namespace BoardAccessible
