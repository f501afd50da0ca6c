#pragma once
// The options dialog as a control table: the six page selectors, the six
// stacked page frames, OK, and every control of the pages.
#include "platform/widgets/ControlTable.h"

#include <array>

struct OptionPage {
    QString selector; // caption of Option1(i)
    QString frame; // caption of Frame1(i)
};

const std::array<OptionPage, 6>& OptionPages();

ControlTable frmOptionTable();
