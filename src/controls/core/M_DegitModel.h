#pragma once
// Properties of a segment digit cell, their range rules and the text it shows.
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class M_DegitModel {
public:
    // What a setter asks of the widget after storing the value.
    enum Effect { None = 0, Redraw = 1, Resize = 2 };

    static constexpr quint32 kDefaultBaseForeColor = 9868950;
    static constexpr quint32 kDefaultDegitForeColor = 7525112;
    static constexpr quint32 kDefaultBackColor = 8421504;

    quint32 BaseForeColor() const { return baseForeColor_; }
    quint32 DegitForeColor() const { return degitForeColor_; }
    quint32 BackColor() const { return backColor_; }
    qint16 Keta() const { return keta_; }
    qint16 FillZero() const { return fillZero_; }
    qint16 ZeroMode() const { return zeroMode_; }
    qint16 Shift() const { return shift_; }
    qint16 DegitSize() const { return degitSize_; }
    qint16 DegitStyle() const { return degitStyle_; }
    QVariant Value() const { return value_; }
    bool UserSet() const { return userSet_; }

    // Setters apply the range rules and return a combination of Effect.
    int SetBaseForeColor(quint32 c);
    int SetDegitForeColor(quint32 c);
    int SetBackColor(quint32 c);
    int SetKeta(qint16 v);
    int SetFillZero(qint16 v);
    int SetZeroMode(qint16 v);
    int SetShift(qint16 v);
    int SetDegitSize(qint16 v);
    int SetDegitStyle(qint16 v);
    int SetValue(const QVariant& v);
    int SetUserSet(bool v);

    // Values the settings dialog brings back, stored without range rules.
    void StoreDialogValues(qint16 zeroMode, qint16 shift, qint16 fillZero);

    // Zero handling, zero fill, shift and the rightmost Keta characters.
    QString TextToShow(const QVariant& value) const;
    QString TextToShow() const { return TextToShow(value_); }

    // Size class 0..3 (anything else counts as 0).
    static int SizeClass(qint16 degitSize) { return degitSize >= 1 && degitSize <= 3 ? degitSize : 0; }
    // One position of a size class, in pixels (15 twips per pixel).
    static QSize PositionPx(qint16 degitSize);
    static int FontPoints(qint16 degitSize);
    // Cell window extent for the current Keta and DegitSize, in pixels.
    QSize ExtentPx() const;

    // Persisted property names in their loading order.
    static const QStringList& PersistedNames();
    // The persisted properties that differ from their defaults.
    QVariantMap SaveLayout() const;
    // Missing properties take their defaults; values are stored unchecked.
    void LoadLayout(const QVariantMap& layout);

private:
    quint32 baseForeColor_ = kDefaultBaseForeColor;
    quint32 degitForeColor_ = kDefaultDegitForeColor;
    quint32 backColor_ = kDefaultBackColor;
    qint16 keta_ = 4;
    qint16 fillZero_ = 0;
    qint16 zeroMode_ = 0;
    qint16 shift_ = 0;
    qint16 degitSize_ = 0;
    qint16 degitStyle_ = 0;
    QVariant value_ = 0;
    bool userSet_ = true;
};

namespace LayoutValue {
// Conversions of saved-layout values, tolerant of JSON numbers and texts.
quint32 Colour(const QVariant& v, quint32 fallback);
qint16 Int16(const QVariant& v, qint16 fallback);
qint32 Int32(const QVariant& v, qint32 fallback);
bool Bool(const QVariant& v, bool fallback);
// A whole JSON number becomes an int; texts and ints are kept as they are.
QVariant CellValue(const QVariant& v);
} // namespace LayoutValue
