#pragma once
// Loads a control's saved layout from its window's built-in layout file.
#include <QString>

class M_Degit;
class ChimeiCtl_B;

namespace SavedLayout {

// E.g. Apply(QStringLiteral("Form1"), QStringLiteral("TimeDegit(0)"), cell).
// A control without saved properties takes all defaults.
void Apply(const QString& form, const QString& control, M_Degit* cell);
void Apply(const QString& form, const QString& control, ChimeiCtl_B* scroller);

} // namespace SavedLayout
