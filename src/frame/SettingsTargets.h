#pragma once
// The settings file's view of the real windows: cells, clock cells and
// scroller of the board, the panel's record and the board's position.
#include "settings/mdlIniIo.h"

#include <functional>

class Form1;
class frmCtl;

class SettingsTargets : public ISettingsTargets {
public:
    SettingsTargets(Form1& board, frmCtl& panel);

    // Installed by the frame; a no-op while empty.
    std::function<void()> setProp;
    // The options dialog's own loading of blocks A-F; while empty the blocks
    // go straight into the store, then the backlight and setPlgin follow.
    std::function<void(const std::function<void(char block)>& fillBlock)> setOptionInfo;
    // The ticket plug-in applied again; returns its error number (0 = none).
    std::function<int()> setPlgin;

    DegitCellInfo GetCell(int k) const override;
    void SetCell(int k, const DegitCellInfo& info, quint32 back, quint32 base, quint32 lit) override;
    void SetClockColors(quint32 back, quint32 base, quint32 lit) override;
    void SetScrollerColors(quint32 back, quint32 fore) override;
    void SetOptionInfo(const std::function<void(char block)>& fillBlock) override;
    // Without the dialog: every block into the store, then the backlight and
    // the plug-in.
    void LoadOptionsDirectly(const std::function<void(char block)>& fillBlock);
    CtrlDataInfo GetCtrlDataInfo() const override;
    void SetCtrlDataInfo(const CtrlDataInfo& info) override;
    FormInfo GetFormInfo() const override;
    void SetFormInfo(const FormInfo& info) override;
    void SetProp() override;
    void ShowError(const QString& text) override;

private:
    Form1& board_;
    frmCtl& panel_;
};
