/*
 * Paints check boxes, radio buttons and push buttons with wrapped captions, and a button filled
 * with one colour. For the caption widgets the style draws the indicator or frame from an option
 * without text, and the code then draws the caption itself. SetColour stores a value that the next
 * paint event turns into pixels.
 */
#include "platform/widgets/ControlWidgets.h"

#include "platform/Colour.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <type_traits>

namespace {

// The indicator as the style draws it, then the caption wrapped beside it.
template <class Button>
void PaintWrapped(Button* b, QStyle::ControlElement element, QStyle::SubElement textArea)
{
    QStylePainter p(b);
    QStyleOptionButton option;
    // initFrom sets no caption, so drawControl below paints the indicator alone.
    option.initFrom(b);
    option.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    // QRadioButton has no checkState(); if constexpr drops this branch there, where it would not
    // compile.
    if constexpr (std::is_same_v<Button, WrapCheckBox>) {
        if (b->checkState() == Qt::PartiallyChecked)
            option.state = (option.state & ~QStyle::State_Off) | QStyle::State_NoChange;
    }
    if (b->isDown())
        option.state |= QStyle::State_Sunken;
    p.drawControl(element, option);
    QRect text = b->style()->subElementRect(textArea, &option, b);
    text.setRight(b->rect().right());
    // Uses the full widget height, so that a caption of several lines is centred as a block.
    text.setTop(0);
    text.setBottom(b->rect().bottom());
    p.setPen(
        b->palette().color(b->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, b->text());
}

} // namespace

void WrapCheckBox::paintEvent(QPaintEvent*)
{
    PaintWrapped(this, QStyle::CE_CheckBox, QStyle::SE_CheckBoxContents);
}

void WrapRadioButton::paintEvent(QPaintEvent*)
{
    PaintWrapped(this, QStyle::CE_RadioButton, QStyle::SE_RadioButtonContents);
}

void ColourButton::SetColour(quint32 bgr)
{
    // Drops the top byte: 0xFF0000FF is kept as 0x0000FF, pure red, and Colour() returns that.
    colour_ = bgr & 0xFFFFFF;
    update();
}

void ColourButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, ColorFromBgr(colour_));
    // Raised edge, sunk while pressed; grey frame when disabled.
    const QColor light = isDown() ? QColor(64, 64, 64) : QColor(255, 255, 255);
    const QColor dark = isDown() ? QColor(255, 255, 255) : QColor(64, 64, 64);
    p.setPen(isEnabled() ? light : QColor(160, 160, 160));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(isEnabled() ? dark : QColor(160, 160, 160));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // drawRect paints one pixel past the width, hence -3: on a button 20 wide it covers 2 to
        // 17, two pixels in from each side.
        p.drawRect(r.adjusted(2, 2, -3, -3));
    }
}

void WrapPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Otherwise the style would draw the caption a second time.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | wrap_, text());
}
