/*
 * Keeps the preview picture and the widget showing it in step. Drawing goes to a backing image
 * that Image() fits to the box's current size. A drawing pass takes PreviewSurface, draws there
 * and ends with RefreshPreview, since drawing on the image alone schedules no repaint.
 */
#include "ticket/widgets/PanelPreview.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

PanelPreview::PanelPreview(IPreviewBox& box, QComboBox* combo)
    : preview_(box)
    , box_(&box.Widget())
    , combo_(combo)
{
    box_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box_, &QWidget::customContextMenuRequested, box_,
        [this](const QPoint& at) { ContextMenu()->popup(box_->mapToGlobal(at)); });
}

QMenu* PanelPreview::ContextMenu()
{
    if (!menu_) {
        menu_ = new QMenu(box_);
        QAction* copy = menu_->addAction(QStringLiteral("コピー(&C)"));
        QObject::connect(copy, &QAction::triggered, box_, [this] { CopyToClipboard(); });
    }
    return menu_;
}

void PanelPreview::CopyToClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(Image());
}

void PanelPreview::ClearCompanies()
{
    combo_->clear();
}

Vor4Hwnd PanelPreview::CompanyList()
{
    // The cast to QWidget* comes first because the library turns the handle back into a QWidget*,
    // not a QComboBox*.
    return reinterpret_cast<Vor4Hwnd>(static_cast<QWidget*>(combo_));
}

int PanelPreview::CompanyIndex() const
{
    return combo_->currentIndex();
}

void PanelPreview::SetPreviewSize(int width, int height)
{
    // Resized before clearing, since ClearPreview fits the image to the box. A request for -5 by
    // 200 becomes 0 by 200.
    box_->resize(std::max(width, 0), std::max(height, 0));
    ClearPreview();
}

// The backing image always has the box's size, also before the box was shown.
QImage& PanelPreview::Image()
{
    QImage& image = preview_.Image();
    // A new size replaces the image, so the earlier drawing is lost and the area starts white.
    if (image.size() != box_->size()) {
        image = QImage(box_->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    return image;
}

void PanelPreview::ClearPreview()
{
    Image().fill(Qt::white);
    box_->update();
}

intptr_t PanelPreview::PreviewSurface()
{
    // LM4_DrawSeiriken reads this number back as a QPaintDevice*, so the cast to that base must
    // come first.
    return reinterpret_cast<intptr_t>(static_cast<QPaintDevice*>(&Image()));
}

void PanelPreview::RefreshPreview()
{
    box_->update(); // painted with the board's cells in the same pass
}
