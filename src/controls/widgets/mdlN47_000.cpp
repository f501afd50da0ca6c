// Placeholder until the real header lands.
#include "controls/widgets/mdlN47_000.h"

#include "controls/widgets/M_Degit.h"

namespace mdlN47_000 {
void InitDegitCells(const Cells& degit)
{
    for (int i = 1; i <= 126; ++i)
        if (degit[static_cast<size_t>(i)])
            degit[static_cast<size_t>(i)]->ResetDegit(false);
}
void SeirikenNumSet(const Labels&, short, short) {}
} // namespace mdlN47_000
