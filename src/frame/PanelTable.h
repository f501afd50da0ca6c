#pragma once
// The operation panel's controls as data: every control's kind, name, index,
// parent, twip rectangle, caption, font, colours, tooltip and start state.
#include "platform/widgets/ControlTable.h"

// Parents come before their children; within a parent, later rows lie on top.
ControlTable PanelTable();
