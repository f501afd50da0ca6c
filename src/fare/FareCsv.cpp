/*
 * Turns fare-table text into records and records back into text. Parse first settles the encoding
 * and decodes the bytes, then a Scanner hands it one record's fields at a time, and it checks the
 * field count and converts the numbers. Cursor moves under the Scanner and counts lines and
 * columns, so that each field carries the place an error message will name. The first error ends
 * the read, and no partial table is returned. Format goes the other way and quotes names that
 * Parse would otherwise split, trim or skip.
 */
#include "fare/FareCsv.h"

#include "platform/Cp932.h"

#include <QStringList>

namespace {

struct Field {
    QString text;
    TextPlace place; // where the field starts
};

// Walks a text keeping the place as TextPlace counts it.
class Cursor {
public:
    // Only a reference is kept, so the text must outlive the cursor and its copies.
    explicit Cursor(const QString& text)
        : text_(text)
    {
    }
    bool AtEnd() const { return i_ >= text_.size(); }
    // Must not be called at the end; callers test AtEnd() first.
    QChar At() const { return text_.at(i_); }
    // The character after the current one, or a null one at the end.
    QChar Next() const { return i_ + 1 < text_.size() ? text_.at(i_ + 1) : QChar(); }
    qsizetype Index() const { return i_; }
    TextPlace Place() const { return place_; }
    void Advance()
    {
        const QChar c = At();
        if (c == u'\n' || (c == u'\r' && Next() != u'\n')) {
            ++place_.line;
            place_.column = 1;
        } else if (c != u'\r' && !(c.isLowSurrogate() && i_ > 0 && text_.at(i_ - 1).isHighSurrogate())) {
            ++place_.column;
        }
        ++i_;
    }

private:
    const QString& text_;
    qsizetype i_ = 0;
    TextPlace place_;
};

// Walks from the start of the text up to index `at`, so the cost grows with the text; Parse calls
// it only when it is about to fail.
TextPlace PlaceOf(const QString& text, qsizetype at)
{
    Cursor c(text);
    while (c.Index() < at)
        c.Advance();
    return c.Place();
}

// Reads the records of the text one by one; a quoted field may hold commas,
// quotes ("") and line breaks.
class Scanner {
public:
    explicit Scanner(const QString& text)
        : c_(text)
    {
    }

    // The next record's fields, or false at the end or on an error.
    bool Next(QList<Field>& fields, QString& error)
    {
        // False has two meanings: with `error` still empty the text is used up, otherwise the
        // record is broken. The caller has to look at `error` after its loop.
        fields.clear();
        SkipIgnoredLines();
        if (c_.AtEnd())
            return false;
        // One field per turn. A comma leads to another turn even at the end of a line, so "A,5,"
        // yields a third, empty field.
        for (;;) {
            Field f;
            SkipBlanks();
            f.place = c_.Place();
            if (!c_.AtEnd() && c_.At() == u'"') {
                c_.Advance();
                for (;;) {
                    if (c_.AtEnd()) {
                        // Names the opening quote, since an unclosed field runs to the end of the
                        // text and that place would not help.
                        error = FareCsv::Where(f.place) + QStringLiteral("a quote is not closed");
                        return false;
                    }
                    if (c_.At() == u'"') {
                        // Two quotes in a row stand for one and the field goes on; a single one
                        // closes it.
                        if (c_.Next() == u'"') {
                            f.text += u'"';
                            c_.Advance();
                            c_.Advance();
                            continue;
                        }
                        c_.Advance();
                        break;
                    }
                    // Text within quotes is kept as it is, blanks and line breaks included; only
                    // unquoted text is trimmed.
                    f.text += c_.At();
                    c_.Advance();
                }
                SkipBlanks();
                if (!c_.AtEnd() && !EndsField(c_.At())) {
                    error = FareCsv::Where(c_.Place()) + QStringLiteral("text after a closing quote");
                    return false;
                }
            } else {
                while (!c_.AtEnd() && !EndsField(c_.At())) {
                    f.text += c_.At();
                    c_.Advance();
                }
                f.text = f.text.trimmed();
            }
            fields << f;
            if (!c_.AtEnd() && c_.At() == u',') {
                c_.Advance();
                continue;
            }
            // Here the cursor is at a line end or the end of the text, so this only steps over the
            // line break.
            EndLine();
            return true;
        }
    }

private:
    static bool EndsField(QChar c) { return c == u',' || c == u'\r' || c == u'\n'; }
    static bool Blank(QChar c) { return c == u' ' || c == u'\t'; }
    void SkipBlanks()
    {
        while (!c_.AtEnd() && Blank(c_.At()))
            c_.Advance();
    }
    void EndLine()
    {
        while (!c_.AtEnd() && c_.At() != u'\n' && c_.At() != u'\r')
            c_.Advance();
        // CR and then LF are each taken at most once, which handles CR LF, a lone CR and a lone LF
        // without swallowing an empty line that follows.
        if (!c_.AtEnd() && c_.At() == u'\r')
            c_.Advance();
        if (!c_.AtEnd() && c_.At() == u'\n')
            c_.Advance();
    }
    // Empty lines and lines whose first non-blank character is "#".
    void SkipIgnoredLines()
    {
        while (!c_.AtEnd()) {
            // Looks ahead on a copy, so that a line that does hold a record is still read from its
            // start.
            Cursor ahead = c_;
            while (!ahead.AtEnd() && Blank(ahead.At()))
                ahead.Advance();
            if (!ahead.AtEnd() && ahead.At() != u'#' && ahead.At() != u'\r' && ahead.At() != u'\n')
                return;
            EndLine();
        }
    }

    Cursor c_;
};

// The index of the first byte that does not start a whole, well-formed UTF-8
// sequence (overlong forms, surrogates and a sequence cut off at the end
// included), or -1 when the bytes are UTF-8.
qsizetype FirstBadUtf8Byte(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const auto lead = static_cast<uchar>(bytes.at(i));
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        // Narrower second-byte ranges shut out what the lead byte alone would let through: E0 80
        // is overlong, ED A0 a surrogate, and F4 90 lies above U+10FFFF.
        uchar low = 0x80, high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= size)
                return i;
            const auto next = static_cast<uchar>(bytes.at(i + k));
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return i;
        }
        i += more + 1;
    }
    return -1;
}

// Empty text counts as 0, which lets a value be left blank between commas. `out` is left alone on
// failure.
bool ToI16(const QString& text, qint16& out)
{
    if (text.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < -32768 || v > 32767)
        return false;
    out = static_cast<qint16>(v);
    return true;
}

QString Quoted(const QString& name)
{
    // A leading U+FEFF is quoted too, or the first name would read as the byte order mark.
    if (!name.contains(u',') && !name.contains(u'"') && !name.contains(u'\n') && !name.contains(u'\r')
        && !name.startsWith(u'#') && !name.startsWith(QChar(0xFEFF)) && name.trimmed() == name
        && !name.isEmpty())
        return name;
    // Inner quotes are doubled before the outer ones are added, so A"B becomes "A""B".
    QString s = name;
    s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

} // namespace

QString FareCsvTable::Where(size_t i) const
{
    return FareCsv::Where(names.at(i));
}

namespace FareCsv {

QString Where(TextPlace place)
{
    return QStringLiteral("line %1, column %2: ").arg(place.line).arg(place.column);
}

FareCsvResult Parse(const QByteArray& input, Encoding encoding)
{
    const auto fail = [](FareCsvError code, const QString& message) {
        return FareCsvResult::Fail(static_cast<int>(code), message);
    };
    FareCsvTable result;
    QByteArray bytes = input;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    // Removed before decoding, so the mark neither counts as a column nor becomes part of the
    // first name.
    if (bom)
        bytes.remove(0, 3);
    QString text;
    // -1 also stands for "not examined" when code page 932 was asked for, so the encoding is
    // tested along with it below.
    const qsizetype badUtf8 = encoding == Encoding::Cp932 ? -1 : FirstBadUtf8Byte(bytes);
    if (encoding != Encoding::Cp932 && badUtf8 < 0)
        text = QString::fromUtf8(bytes);
    // Auto falls back to code page 932 only without a byte-order mark; with one, a bad byte is
    // reported as invalid UTF-8.
    if (encoding == Encoding::Cp932 || (encoding == Encoding::Auto && !bom && badUtf8 >= 0)) {
        text = Cp932::Decode(bytes);
        // A replacement character in the decoded text is taken as the sign of bytes that did not
        // decode.
        const qsizetype bad = text.indexOf(QChar(0xFFFD));
        if (bad >= 0)
            return fail(FareCsvError::BadText,
                Where(PlaceOf(text, bad))
                    + (encoding == Encoding::Cp932
                            ? QStringLiteral("the text is not code page 932")
                            : QStringLiteral("the text is neither UTF-8 nor code page 932")));
    } else if (badUtf8 >= 0) {
        // The place of the bad byte is the end of the good text before it.
        const QString good = QString::fromUtf8(bytes.left(badUtf8));
        return fail(FareCsvError::BadText,
            Where(PlaceOf(good, good.size())) + QStringLiteral("the text is not valid UTF-8"));
    }

    Scanner scanner(text);
    QList<Field> fields;
    QString error;
    while (scanner.Next(fields, error)) {
        auto where = [&](qsizetype f) { return Where(fields.at(f).place); };
        if (fields.size() < 2)
            return fail(FareCsvError::TooFewFields,
                where(0) + QStringLiteral("a stop needs at least a name and a ticket number"));
        // 152 fields are the name, the ticket number and 150 values. Index 152 is therefore the
        // first field too many, and 153 fields are reported as 151 values.
        if (fields.size() > 152)
            return fail(FareCsvError::TooManyValues,
                where(152) + QStringLiteral("%1 values; a stop holds at most 150").arg(fields.size() - 2));
        FareRecord rec;
        rec.StopName = fields.at(0).text;
        // ToI16 would accept an empty ticket number as 0, so emptiness is refused here first.
        if (fields.at(1).text.isEmpty() || !ToI16(fields.at(1).text, rec.TicketNo)) {
            QString message = where(1)
                + QStringLiteral("ticket number \"%1\" is not a whole number from -32768 to 32767")
                      .arg(fields.at(1).text);
            // The first stop's line is often a row of column names.
            if (result.records.empty())
                message += QStringLiteral(
                    " (a line of column names is not read as one: start it with # to make it a comment)");
            return fail(FareCsvError::BadTicketNumber, message);
        }
        for (qsizetype f = 2; f < fields.size(); ++f) {
            // Values are counted from 1: field 2 goes to Values[1] and field 151 to Values[150].
            if (!ToI16(fields.at(f).text, rec.Values[static_cast<size_t>(f - 1)])) {
                return fail(FareCsvError::BadValue,
                    where(f)
                        + QStringLiteral("value %1 \"%2\" is not a whole number from -32768 to 32767")
                              .arg(f - 1)
                              .arg(fields.at(f).text));
            }
        }
        result.records.push_back(rec);
        // Pushed together with the record, so that index i means the same stop in both lists, as
        // FareCsvTable::Where relies on.
        result.names.push_back(fields.at(0).place);
    }
    // The loop also ends on a quoting error; without this test the records read before it would
    // pass for the whole table.
    if (!error.isEmpty())
        return fail(FareCsvError::BadQuotes, error);
    return FareCsvResult::Ok(std::move(result));
}

QByteArray Format(const std::vector<FareRecord>& records)
{
    QString out;
    for (const FareRecord& r : records) {
        // Finds the last value that is not zero. Values 5, 0, 7 and then zeros give last = 3 and
        // the text ",5,0,7", the inner zero kept to hold its position. With all zeros only the
        // name and ticket number are written, which is still enough for Parse.
        size_t last = 150;
        while (last > 0 && r.Values[last] == 0)
            --last;
        out += Quoted(r.StopName) + u',' + QString::number(r.TicketNo);
        for (size_t c = 1; c <= last; ++c)
            out += u',' + QString::number(r.Values[c]);
        out += u'\n';
    }
    return out.toUtf8();
}

} // namespace FareCsv
