#pragma once
// The settings file's view of the real windows: cells, clock cells and
// scroller of the board, the panel's record and the board's position, and
// the appearance applied once a file is loaded.
#include "settings/mdlIniIo.h"

class Form1;
class frmCtl;
class IStoredPlugin;

class SettingsTargets : public ISettingsTargets {
public:
    SettingsTargets(const SettingsStore& settings, Form1& board, frmCtl& panel, IStoredPlugin& plugin);

    DegitCellInfo GetCell(int k) const override;
    void SetCell(int k, const DegitCellInfo& info, quint32 back, quint32 base, quint32 lit) override;
    void SetClockColors(quint32 back, quint32 base, quint32 lit) override;
    void SetScrollerColors(quint32 back, quint32 fore) override;
    CtrlDataInfo GetCtrlDataInfo() const override;
    void SetCtrlDataInfo(const CtrlDataInfo& info) override;
    FormInfo GetFormInfo() const override;
    void SetFormInfo(const FormInfo& info) override;
    void ApplyAppearance() override;
    void ShowError(const QString& text) override;

private:
    const SettingsStore& settings_;
    Form1& board_;
    frmCtl& panel_;
    IStoredPlugin& plugin_;
};
