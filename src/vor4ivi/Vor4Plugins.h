#pragma once
// Ticket plug-ins as the resource library serves them: the description file
// read once while it is unchanged, and the four calls on it.
#include "ticket/core/TicketPlugin.h"
#include "vor4ivi/VOR4Ivi.h"

#include <memory>

class QPaintDevice;
class QWidget;

namespace Vor4Plugins {

// The plug-in at `file`, from the cache while the file is unchanged.
std::shared_ptr<const TicketPlugin::ReadResult> Read(const QString& file);

// Fills `info` (when given) from a valid plug-in; false for a refused one.
bool Info(const QString& file, Vor4PlgInfo* info);
// The plug-in's comment into a QPlainTextEdit, QTextEdit or QLineEdit.
bool ShowComment(const QString& file, QWidget* textBox);
// The plug-in's company names added to a QComboBox; how many, or 0.
int AddCompanies(const QString& file, QWidget* comboBox);
// Draws the ticket on `device`; false when nothing was drawn.
bool Draw(const QString& file, QPaintDevice* device, const TicketPlugin::Fields& fields);

} // namespace Vor4Plugins
