#pragma once
// The operation panel as a control table: every control's kind, name, index,
// parent, twip box, caption, font, colours and tooltip.
#include "platform/widgets/ControlTable.h"

ControlTable frmCtlTable();
