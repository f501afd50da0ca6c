#pragma once
// The operation panel's preview area as the ticket model sees it: the picture
// box with its backing image and the company list Combo1. Also gives the box
// its right-click menu "コピー(&C)".
#include "ticket/model/mdlSeiriken.h"

#include <QImage>
#include <functional>

class QComboBox;
class QMenu;
class QWidget;

class PanelPreview : public IPreviewPanel {
public:
    // `image` is the box's backing image, painted by the box.
    PanelPreview(QWidget* box, std::function<QImage&()> image, QComboBox* combo);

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

    QWidget* box_;
    std::function<QImage&()> image_;
    QComboBox* combo_;
    QMenu* menu_ = nullptr;
};
