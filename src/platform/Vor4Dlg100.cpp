// Per-cell settings dialog of a digit cell.
#include "platform/VOR4Ivi.h"

extern "C" int32_t Call_dlg100(Vor4Hwnd /*owner*/, int16_t /*keta*/, int16_t* /*zeroMode*/,
                               int16_t* /*shift*/, int16_t* /*fillZero*/)
{
    return 0; // replaced by the real dialog
}
