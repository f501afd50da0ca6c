#pragma once
// The operation panel's preview area as the ticket model sees it: the picture
// box with its backing image and the company list Combo1. Also gives the box
// its right-click menu "コピー(&C)".
#include "ticket/model/mdlSeiriken.h"

#include <QImage>

class QComboBox;
class QMenu;
class QWidget;

// The picture box the preview is drawn in: its widget and the backing image
// the widget paints.
class IPreviewBox {
public:
    virtual ~IPreviewBox() = default;
    virtual QWidget& Widget() = 0;
    virtual QImage& Image() = 0;
};

class PanelPreview : public IPreviewPanel {
public:
    PanelPreview(IPreviewBox& box, QComboBox* combo);

    void ClearCompanies() override;
    Vor4Hwnd CompanyList() override;
    int CompanyIndex() const override;
    void SetPreviewSize(int width, int height) override;
    void ClearPreview() override;
    intptr_t PreviewSurface() override;
    void RefreshPreview() override;

    // "コピー(&C)": the picture onto the clipboard as an image.
    void CopyToClipboard();
    // The right-click menu, built on first use (for tests).
    QMenu* ContextMenu();

private:
    QImage& Image();

    IPreviewBox& preview_;
    QWidget* box_;
    QComboBox* combo_;
    QMenu* menu_ = nullptr;
};
