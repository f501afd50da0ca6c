#pragma once
// Small widgets the control tables use where Qt's own lack a property.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

// Check box and radio button whose caption wraps over several lines.
class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class WrapRadioButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A button that shows a colour (0x00BBGGRR) as its whole face.
class ColourButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    quint32 Colour() const { return colour_; }
    void SetColour(quint32 bgr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quint32 colour_ = 0xFFFFFF;
};

// Push button whose caption wraps onto more lines when it is too wide.
class WrapPushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // Break anywhere, not only between words (captions without spaces).
    void SetWrapAnywhere(bool anywhere) { wrap_ = anywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int wrap_ = Qt::TextWordWrap;
};
