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

// The dialog's controls, as its table names them; arrays share one id.
enum class OptionControl {
    Option1,
    Frame1,
    Command4,
    Label3,
    Text2,
    Command3,
    Command10,
    Frame6,
    Option3,
    txtSelectPanel,
    Command6,
    Check1,
    Frame3,
    Label4,
    lblCommand5,
    Command5,
    Combo2,
    Check2,
    Label15,
    Frame4,
    Label12,
    Label5,
    Frame5,
    lblCommand8,
    Command8,
    lblPreview,
    M_Degit1,
    Check3,
    Combo4,
    lblCombo4,
    Label7,
    lblCommand9,
    Command9,
    lblCombo3,
    Combo3,
    Check4,
    lblSound,
    txtSelectSound,
    cmdSelectSound,
    Frame2,
    Frame8,
    Frame9,
    Option6,
    Option7,
    Option2,
    Option5,
    Label1,
    Combo1,
    chkUseSeiriPrev,
    Frame10,
    txtSeiriPlgDir,
    Command1,
    Command11,
    lblPlginProperty,
    List1,
    lblPlginComment,
    txtPlginComment,
    Frame7,
    Option4,
    Label10,
    Command7,
};

// The control's name in the table (and its object name).
QString OptionControlName(OptionControl id);

// Every row carries its OptionControl id.
ControlTable frmOptionTable();
