#pragma once
// The editor's edits as undo commands on a RouteDocument. Each one is made
// only for an edit already checked, so redo and undo always succeed.
#include "routes/core/RouteDocument.h"

#include <QUndoCommand>

namespace RouteCommands {

// One field of one stop.
QUndoCommand* SetField(RouteDocument& doc, int stop, int field, const QString& text);
// A fill or a paste worked out by the document.
QUndoCommand* RunPlan(RouteDocument& doc, EditPlan plan, const QString& what);
// Empty stops at `at` (ticket numbers of their places).
QUndoCommand* InsertStops(RouteDocument& doc, int at, int count);
QUndoCommand* RemoveStops(RouteDocument& doc, int at, int count);
QUndoCommand* MoveStop(RouteDocument& doc, int from, int to);
// A language of the names, last, with no names yet.
QUndoCommand* AddLanguage(RouteDocument& doc, const QString& tag);

} // namespace RouteCommands
