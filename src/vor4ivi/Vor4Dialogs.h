#pragma once
// The resource library's dialogs, in C++: the C entry points decode their
// arguments and call these.
#include "vor4ivi/VOR4Ivi.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace Vor4Dialogs {

// Modal information box with the given text.
void Message(QWidget* owner, const QString& text);
// Date picker starting at `date` (when valid); true when a date was chosen,
// which then replaces `date` (time fields 0).
bool PickDate(QWidget* owner, Vor4Date& date);
// Qt's own open-file dialog on `filters` ("description (patterns)"); the
// path, empty when cancelled or refused (see Picked).
QString OpenFile(QWidget* owner, const QString& title, const QString& initial, const QStringList& filters);
// Folder picker; empty when cancelled or refused.
QString PickFolder(QWidget* owner, const QString& prompt);
// Colour picker on 0x00BBGGRR colours; `custColors`, when given, holds the
// user colour table whose first 16 entries the picker shows and updates.
bool ChooseColor(QWidget* owner, int32_t& color, int32_t* custColors);
// Per-cell settings of a digit cell with `keta` positions; true when confirmed.
bool CellSettings(QWidget* owner, int keta, int16_t& zeroMode, int16_t& shift, int16_t& fillZero);

} // namespace Vor4Dialogs
