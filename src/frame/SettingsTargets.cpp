/*
 * Passes what the settings file loads and saves on to the windows and keeps no copy. The board
 * holds the cells, clock and scroller colours and its position; the panel holds the operation
 * record. Both are held by reference and must outlive this object. The hooks may stay empty:
 * options then load directly, and the other two steps are skipped.
 */
#include "frame/SettingsTargets.h"

#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "platform/widgets/MessageBox.h"

SettingsTargets::SettingsTargets(Form1& board, frmCtl& panel)
    : board_(board)
    , panel_(panel)
{
}

DegitCellInfo SettingsTargets::GetCell(int k) const
{
    return board_.GetCellInfo(k);
}

void SettingsTargets::SetCell(int k, const DegitCellInfo& info, quint32 back, quint32 base, quint32 lit)
{
    board_.SetCellInfo(k, info, back, base, lit);
}

void SettingsTargets::SetClockColors(quint32 back, quint32 base, quint32 lit)
{
    board_.SetClockColors(back, base, lit);
}

void SettingsTargets::SetScrollerColors(quint32 back, quint32 fore)
{
    board_.SetScrollerColors(back, fore);
}

void SettingsTargets::SetOptionInfo(const std::function<void(char block)>& fillBlock)
{
    // An installed hook takes over the whole load, so the backlight and plug-in steps of
    // LoadOptionsDirectly are then left to it.
    if (setOptionInfo)
        setOptionInfo(fillBlock);
    else
        LoadOptionsDirectly(fillBlock);
}

void SettingsTargets::LoadOptionsDirectly(const std::function<void(char block)>& fillBlock)
{
    // In the dialog's order: the loaded picture choices and label colours
    // take effect for the lit backlight before the digit colours are read.
    fillBlock('A');
    fillBlock('B');
    // The current index is handed back, so the choice itself stays as it was.
    panel_.Option4_Click(panel_.BacklightIndex());
    for (char block : { 'C', 'D', 'E', 'F' })
        fillBlock(block);
    // Comes last, so the plug-in is applied with all six blocks filled.
    if (setPlgin)
        setPlgin();
}

CtrlDataInfo SettingsTargets::GetCtrlDataInfo() const
{
    return panel_.GetCtrlDataInfo();
}

void SettingsTargets::SetCtrlDataInfo(const CtrlDataInfo& info)
{
    panel_.SetCtrlDataInfo(info);
}

FormInfo SettingsTargets::GetFormInfo() const
{
    return board_.GetFormInfo();
}

void SettingsTargets::SetFormInfo(const FormInfo& info)
{
    board_.SetFormInfo(info);
}

void SettingsTargets::SetProp()
{
    if (setProp)
        setProp();
}

void SettingsTargets::ShowError(const QString& text)
{
    MessageBox::Show(&panel_, QMessageBox::NoIcon, MessageBox::AppTitle(), text, QMessageBox::Ok);
}
