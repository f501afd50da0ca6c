/*
 * Turns a stored cell value into the fixed-width text a segment cell shows, and keeps the
 * properties that steer this. TextToShow classifies the value with Read, applies the zero mode,
 * writes digits with ZeroFilled or PlainText, appends the shift blanks and cuts to Keta
 * characters. Setters apply range rules and return flags that tell the caller to repaint or
 * resize. LoadLayout and StoreDialogValues write the fields without those rules, so the methods
 * that use the fields guard their ranges again. Set Keta before FillZero and Shift, because both
 * are limited by the Keta held at that moment.
 */
#include "controls/core/M_DegitModel.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Longest zero fill and shift that can still matter: the shown text is cut to
// Keta characters, and Keta reaches 15 through its setter.
constexpr int kMaxPad = 64;

// A value as the zero handling compares it.
struct Reading {
    bool numeric = false;
    bool emptyText = false;
    double number = 0;
};

// Sorts a value into number, empty text or neither. Text that does not parse, including text of
// blanks alone, is neither, so the zero handling leaves it as it is.
Reading Read(const QVariant& v)
{
    Reading r;
    if (!v.isValid()) { // nothing stored: shown like the empty text
        r.emptyText = true;
        return r;
    }
    // Every cell reads its value at each step: the types a step stores are
    // read straight, without the toolkit's general conversion.
    switch (v.typeId()) {
    case QMetaType::Int:
        r.numeric = true;
        r.number = v.value<int>();
        return r;
    case QMetaType::LongLong:
        r.numeric = true;
        r.number = static_cast<double>(v.value<qlonglong>());
        return r;
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isEmpty()) {
            r.emptyText = true;
            return r;
        }
        bool ok = false;
        const double d = QLocale::c().toDouble(s.trimmed(), &ok);
        // Texts such as "inf" or "nan" can parse too. They must not count as numbers, because
        // ZeroFilled casts the number to an integer.
        if (ok && std::isfinite(d)) {
            r.numeric = true;
            r.number = d;
        }
        return r;
    }
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        r.numeric = true;
        r.number = d;
    }
    return r;
}

// The value as text when no zero fill applies: 3.0 gives "3", 2.5 gives "2.5" and a true Bool
// gives "-1".
QString PlainText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
        return QString::number(v.value<int>());
    case QMetaType::LongLong:
        return QString::number(v.value<qlonglong>());
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The limit keeps whole numbers exact and inside the range of the cast. From 1e15 on, the
        // general format takes over.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// The number as a whole number with at least `digits` digits.
QString ZeroFilled(double number, int digits)
{
    const double rounded = std::round(number); // halves away from zero
    // Larger numbers would not fit the 64-bit cast below, so they are written out without a fill.
    if (std::fabs(rounded) >= 1e18)
        return QString::number(number, 'f', 0);
    const qint64 whole = static_cast<qint64>(rounded);
    QString text = QString::number(whole < 0 ? -whole : whole);
    // The fill counts digits only and the sign comes after it: -5 with three digits becomes
    // "-005", four characters long.
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), QLatin1Char('0')));
    if (whole < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

int M_DegitModel::SetBaseForeColor(quint32 c)
{
    baseForeColor_ = c;
    return Redraw;
}

int M_DegitModel::SetDegitForeColor(quint32 c)
{
    degitForeColor_ = c;
    return Redraw;
}

int M_DegitModel::SetBackColor(quint32 c)
{
    backColor_ = c;
    return Redraw;
}

// A value outside 1..15 falls back to 4 instead of the nearest limit, so 16 gives 4. FillZero and
// Shift keep their values when Keta shrinks; the cut in TextToShow still bounds the text.
int M_DegitModel::SetKeta(qint16 v)
{
    keta_ = v;
    if (keta_ <= 0 || keta_ >= 16)
        keta_ = 4;
    return Redraw | Resize;
}

// Only the upper end is limited, by the current Keta. No redraw is requested, although the shown
// text depends on the fill.
int M_DegitModel::SetFillZero(qint16 v)
{
    fillZero_ = v > keta_ ? keta_ : v;
    return None;
}

// Values from 4 up become 0. Negative ones are kept and match no case in TextToShow, which then
// leaves the value unchanged.
int M_DegitModel::SetZeroMode(qint16 v)
{
    zeroMode_ = v >= 4 ? 0 : v;
    return None;
}

// Limits the shift to 0..Keta-1, which leaves at least one position for the text. The lower check
// comes last because a restored Keta of 0 makes the upper limit -1.
int M_DegitModel::SetShift(qint16 v)
{
    if (v > keta_ - 1)
        v = static_cast<qint16>(keta_ - 1);
    if (v < 0)
        v = 0;
    shift_ = v;
    return None;
}

// Stores the class itself, so an unknown size such as 7 reads back as 0.
int M_DegitModel::SetDegitSize(qint16 v)
{
    degitSize_ = static_cast<qint16>(SizeClass(v));
    return Redraw | Resize;
}

int M_DegitModel::SetDegitStyle(qint16 v)
{
    degitStyle_ = v;
    return Redraw;
}

int M_DegitModel::SetValue(const QVariant& v)
{
    value_ = v;
    return Redraw;
}

int M_DegitModel::SetUserSet(bool v)
{
    userSet_ = v;
    return None;
}

// Returns no Effect, so the caller has to see to the repaint itself.
void M_DegitModel::StoreDialogValues(qint16 zeroMode, qint16 shift, qint16 fillZero)
{
    shift_ = shift;
    fillZero_ = fillZero;
    zeroMode_ = zeroMode;
}

// With FillZero 3, Shift 1 and Keta 4, the value 7 becomes "007", then "007 "; Keta 3 would leave
// "07 ". Zero handling has to come first: in mode 0 a zero turns into empty text, which is not
// numeric and so is not filled up to "000".
QString M_DegitModel::TextToShow(const QVariant& value) const
{
    // Zero handling on a working copy.
    QVariant work = value;
    const Reading r = Read(value);
    const bool isZero = r.numeric && r.number == 0;
    const bool isMinusOne = r.numeric && r.number == -1;
    switch (zeroMode_) {
    case 0:
        if (r.emptyText || isZero)
            work = QString();
        break;
    case 1:
        if (r.emptyText || isZero)
            work = 0;
        break;
    // Both tests look at the value as passed in, so a -1 turned into 0 stays visible while a real
    // 0 goes blank. Empty text stays empty.
    case 2:
        if (isMinusOne)
            work = 0;
        else if (isZero)
            work = QString();
        break;
    case 3:
        if (r.emptyText || isZero || isMinusOne)
            work = 0;
        break;
    default:
        break;
    }

    // Zero fill of a numeric value. A negative fill (possible from the setter,
    // which has no lower bound) fills nothing; a huge one is capped.
    QString text;
    // Read again, since the zero handling may have swapped the number for empty text or the other
    // way round.
    const Reading w = Read(work);
    // Any positive fill also rounds to a whole number: 2.6 shows as "3" with FillZero 1 but as
    // "2.6" with FillZero 0.
    if (w.numeric && fillZero_ > 0)
        text = ZeroFilled(w.number, std::min<int>(fillZero_, kMaxPad));
    else
        text = PlainText(work);

    // The cut below keeps the right end, so trailing blanks push the digits to the left.
    if (shift_ >= 1)
        text.append(QString(std::min<int>(shift_, kMaxPad), QLatin1Char(' ')));

    // QString::right returns the whole string for a negative count, so a restored negative Keta
    // has to be caught here.
    if (keta_ <= 0)
        return {};
    // Leading characters are lost first: 12345 at Keta 4 shows "2345".
    return text.right(keta_);
}

// Classes do not grow with their number: 0 to 3 give 13x20, 17x26, 19x29 and 11x15 pixels.
QSize M_DegitModel::PositionPx(qint16 degitSize)
{
    // Width per position and height in twips, at 15 twips per pixel.
    static constexpr int kWidth[4] = { 195, 255, 285, 165 };
    static constexpr int kHeight[4] = { 300, 390, 435, 225 };
    const int c = SizeClass(degitSize);
    return { kWidth[c] / 15, kHeight[c] / 15 };
}

int M_DegitModel::FontPoints(qint16 degitSize)
{
    static constexpr int kPoints[4] = { 18, 24, 27, 14 };
    return kPoints[SizeClass(degitSize)];
}

QSize M_DegitModel::ExtentPx() const
{
    const QSize pos = PositionPx(degitSize_);
    // A Keta restored unchecked from a layout may be huge; no window needs more
    // positions than this.
    return { pos.width() * std::clamp<int>(keta_, 0, 256), pos.height() };
}

// SaveLayout and LoadLayout do not read this list, so a new property has to be added in all three
// places.
const QStringList& M_DegitModel::PersistedNames()
{
    static const QStringList names = { QStringLiteral("BaseForeColor"), QStringLiteral("DegitForeColor"),
        QStringLiteral("FillZero"), QStringLiteral("ZeroMode"), QStringLiteral("Shift"),
        QStringLiteral("Keta"), QStringLiteral("DegitSize"), QStringLiteral("DegitStyle"),
        QStringLiteral("Value"), QStringLiteral("UserSet"), QStringLiteral("BackColor") };
    return names;
}

// The defaults tested here must match the fallbacks in LoadLayout; otherwise a property left out
// on saving would come back with another value.
QVariantMap M_DegitModel::SaveLayout() const
{
    QVariantMap m;
    if (baseForeColor_ != kDefaultBaseForeColor)
        m.insert(QStringLiteral("BaseForeColor"), baseForeColor_);
    if (degitForeColor_ != kDefaultDegitForeColor)
        m.insert(QStringLiteral("DegitForeColor"), degitForeColor_);
    if (fillZero_ != 0)
        m.insert(QStringLiteral("FillZero"), int(fillZero_));
    if (zeroMode_ != 0)
        m.insert(QStringLiteral("ZeroMode"), int(zeroMode_));
    if (shift_ != 0)
        m.insert(QStringLiteral("Shift"), int(shift_));
    if (keta_ != 4)
        m.insert(QStringLiteral("Keta"), int(keta_));
    if (degitSize_ != 0)
        m.insert(QStringLiteral("DegitSize"), int(degitSize_));
    if (degitStyle_ != 0)
        m.insert(QStringLiteral("DegitStyle"), int(degitStyle_));
    // The default is the integer 0; a text "0" is a different value.
    if (!(value_.typeId() == QMetaType::Int && value_.toInt() == 0))
        m.insert(QStringLiteral("Value"), value_);
    if (!userSet_)
        m.insert(QStringLiteral("UserSet"), false);
    if (backColor_ != kDefaultBackColor)
        m.insert(QStringLiteral("BackColor"), backColor_);
    return m;
}

// Writes the fields directly, so the result does not depend on the order of properties, and
// SaveLayout gives back out-of-range numbers that fit 16 bits.
void M_DegitModel::LoadLayout(const QVariantMap& l)
{
    using namespace LayoutValue;
    baseForeColor_ = Colour(l.value(QStringLiteral("BaseForeColor")), kDefaultBaseForeColor);
    degitForeColor_ = Colour(l.value(QStringLiteral("DegitForeColor")), kDefaultDegitForeColor);
    fillZero_ = Int16(l.value(QStringLiteral("FillZero")), 0);
    zeroMode_ = Int16(l.value(QStringLiteral("ZeroMode")), 0);
    shift_ = Int16(l.value(QStringLiteral("Shift")), 0);
    keta_ = Int16(l.value(QStringLiteral("Keta")), 4);
    degitSize_ = Int16(l.value(QStringLiteral("DegitSize")), 0);
    degitStyle_ = Int16(l.value(QStringLiteral("DegitStyle")), 0);
    // A missing Value means the integer 0, while one that is present but null becomes empty text.
    // Hence the test with contains.
    value_ = l.contains(QStringLiteral("Value")) ? CellValue(l.value(QStringLiteral("Value"))) : QVariant(0);
    userSet_ = Bool(l.value(QStringLiteral("UserSet")), true);
    backColor_ = Colour(l.value(QStringLiteral("BackColor")), kDefaultBackColor);
}

namespace LayoutValue {

// Keeps the low 32 bits of a whole number, so -1 gives 0xFFFFFFFF. Text like "1e3" fails as an
// integer and is then read as a floating number, giving 1000.
quint32 Colour(const QVariant& v, quint32 fallback)
{
    if (!v.isValid())
        return fallback;
    bool ok = false;
    // A JSON number arrives as a double, which toLongLong would not range-check.
    const bool real = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
    const qint64 c = real ? 0 : v.toLongLong(&ok);
    if (!ok) {
        const double d = v.toDouble(&ok);
        // Only numbers a 64-bit integer holds are colours; others ("1e300") are damage.
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        // 2^63 is the first double too large for the cast, while -2^63 still fits, hence the
        // uneven comparisons.
        if (!ok || !std::isfinite(d) || d >= kLimit || d < -kLimit)
            return fallback;
        return static_cast<quint32>(static_cast<qint64>(d) & 0xFFFFFFFF);
    }
    return static_cast<quint32>(c & 0xFFFFFFFF);
}

// Rounds and then saturates: 2.5 gives 3 and 1e12 gives 2147483647. Non-finite numbers take the
// fallback, since clamping cannot bring a NaN into range.
qint32 Int32(const QVariant& v, qint32 fallback)
{
    if (!v.isValid())
        return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return fallback;
    return static_cast<qint32>(std::clamp(std::round(d), double(std::numeric_limits<qint32>::min()),
        double(std::numeric_limits<qint32>::max())));
}

qint16 Int16(const QVariant& v, qint16 fallback)
{
    if (!v.isValid())
        return fallback;
    const qint32 i = Int32(v, fallback);
    // Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would turn it
    // negative.
    return static_cast<qint16>(std::clamp<qint32>(i, -32768, 32767));
}

bool Bool(const QVariant& v, bool fallback)
{
    if (!v.isValid())
        return fallback;
    // Texts are matched here because QVariant::toBool takes nearly any non-empty text as true; an
    // unknown word such as "yes" gets the fallback.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("-1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
        return fallback;
    }
    return v.toBool();
}

// Brings a number back to the type a cell had before saving. SaveLayout recognises the default
// only as an int 0, so a 0.0 from JSON must become an int.
QVariant CellValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 2147483647.0)
            return int(d);
        return d;
    }
    if (v.typeId() == QMetaType::LongLong) {
        const qint64 i = v.toLongLong();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return int(i);
    }
    // A null value becomes empty text, which the zero handling treats like an unset cell.
    if (!v.isValid() || v.isNull())
        return QString();
    return v;
}

} // namespace LayoutValue
