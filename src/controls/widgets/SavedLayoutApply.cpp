/*
 * Looks up the properties saved under a form and control name and passes them to the control's
 * LoadLayout; a null control skips the lookup too.
 */
#include "controls/widgets/SavedLayoutApply.h"

#include "controls/core/SavedLayout.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"

namespace SavedLayout {

void Apply(const QString& form, const QString& control, M_Degit* cell)
{
    if (cell)
        cell->LoadLayout(Properties(form, control));
}

void Apply(const QString& form, const QString& control, ChimeiCtl_B* scroller)
{
    if (scroller)
        scroller->LoadLayout(Properties(form, control));
}

} // namespace SavedLayout
