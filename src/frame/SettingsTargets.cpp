/*
 * Forwards each read and write of the settings code to the window concerned: cells, colours and
 * the form record to the board, the control record to the panel. No values are copied into this
 * object, so a getter returns what the window reports at that moment. Only references are held, so
 * the store, both windows and the plugin must outlive it.
 */
#include "frame/SettingsTargets.h"

#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "platform/widgets/MessageBox.h"
#include "settings/SetProp.h"

SettingsTargets::SettingsTargets(
    const SettingsStore& settings, Form1& board, frmCtl& panel, IStoredPlugin& plugin)
    : settings_(settings)
    , board_(board)
    , panel_(panel)
    , plugin_(plugin)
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

void SettingsTargets::ApplyAppearance()
{
    // The one step that passes on the store and the plugin, and the one that touches both windows
    // in a single call.
    ApplyLoadedAppearance(settings_, board_, panel_, plugin_);
}

void SettingsTargets::ShowError(const QString& text)
{
    MessageBox::Show(&panel_, QMessageBox::NoIcon, MessageBox::AppTitle(), text, QMessageBox::Ok);
}
