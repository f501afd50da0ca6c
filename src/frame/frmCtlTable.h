#pragma once
// The operation panel as a control table: every control's kind, name, index,
// parent, twip box, caption, font, colours and tooltip.
#include "platform/widgets/ControlTable.h"

// The panel's controls, as its table names them; arrays share one id.
enum class PanelControl {
    Frame1,
    Label9,
    Label2,
    CommandButton1,
    Command1,
    Label5,
    Label6,
    Label7,
    List2,
    Picture1,
    List3,
    Check1,
    Command2,
    grpM_Tape,
    cmdTapeBack,
    cmdTapeNext,
    cmdTapeStop,
    cmdTapeSet,
    Frame2,
    Option4,
    Frame6,
    Label3,
    HScroll1,
    Label1,
    Check2,
    Command4,
    Command8,
    Check4,
    Label4,
    picSeirikenPrev,
    Combo1,
};

// The control's name in the table (and its object name).
QString PanelControlName(PanelControl id);

ControlTable frmCtlTable();
