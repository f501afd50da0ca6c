#pragma once
// The options dialog's ticket-preview page as the plug-in side sees it.
#include "ticket/model/mdlSeiriken.h"

class frmOption;
class SettingsStore;

class OptionPreviewPage : public IPreviewPage {
public:
    // Connects the page's "..." and clearing buttons to `seiriken`.
    OptionPreviewPage(frmOption& dialog, SettingsStore& settings, mdlSeiriken& seiriken);

    QString PlgPath() const override;
    void SetPlgPath(const QString& path) override;
    void SetList1(const QStringList& lines) override;
    Vor4Hwnd CommentBox() override;
    void ClearComment() override;
    void SetPluginFramesShown(bool shown) override;
    void SetLabel10(const QString& text) override;
    QString Label10() const override;
    QString PickFile(const QString& filterName, const QString& pattern, const QString& title) override;
    bool PickDate(QDate& date) override;
    void ShowError(const QString& title, const QString& text) override;

private:
    frmOption& dialog_;
    SettingsStore& settings_;
};
