#pragma once
// The options page "整理券プレビュー" as the ticket model sees it: the plug-in
// path (held by the store, which the page's box shows), the capability list
// List1, the remarks box txtPlginComment, the file picker and the error box. Connects
// the page's "..." and clearing buttons to the model.
#include "ticket/model/mdlSeiriken.h"

class SettingsStore;
class frmOption;

class OptionPreviewPage : public IPreviewPage {
public:
    OptionPreviewPage(frmOption& dialog, SettingsStore& settings, mdlSeiriken& model);

    QString PlgPath() const override;
    void SetPlgPath(const QString& path) override;
    void SetList1(const QStringList& lines) override;
    Vor4Hwnd CommentBox() override;
    void ClearComment() override;
    QString PickFile(const QString& filterName, const QString& pattern, const QString& title) override;
    void ShowError(const QString& title, const QString& text) override;

private:
    frmOption& dialog_;
    SettingsStore& settings_;
};
