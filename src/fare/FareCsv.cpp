#include "fare/FareCsv.h"

#include "platform/Cp932.h"

#include <QStringDecoder>

#include <QStringList>
#include <algorithm>

namespace {

struct Field {
    QString text;
    int column = 1; // where the field starts, 1-based characters
};

// Reads the records of the text one by one; a quoted field may hold commas,
// quotes ("") and line breaks.
class Scanner {
public:
    explicit Scanner(const QString& text)
        : text_(text)
    {
    }

    // The next record's fields, or false at the end or on an error.
    bool Next(QList<Field>& fields, int& line, QString& error)
    {
        fields.clear();
        SkipIgnoredLines();
        if (i_ >= text_.size())
            return false;
        line = line_;
        for (;;) {
            Field f;
            while (i_ < text_.size() && (At() == u' ' || At() == u'\t'))
                Advance();
            f.column = column_;
            if (i_ < text_.size() && At() == u'"') {
                const int quoteLine = line_;
                const int quoteColumn = column_;
                Advance();
                for (;;) {
                    if (i_ >= text_.size()) {
                        error = Where(quoteLine, quoteColumn) + QStringLiteral("a quote is not closed");
                        return false;
                    }
                    if (At() == u'"') {
                        if (i_ + 1 < text_.size() && text_.at(i_ + 1) == u'"') {
                            f.text += u'"';
                            Advance();
                            Advance();
                            continue;
                        }
                        Advance();
                        break;
                    }
                    f.text += At();
                    Advance();
                }
                while (i_ < text_.size() && (At() == u' ' || At() == u'\t'))
                    Advance();
                if (i_ < text_.size() && At() != u',' && At() != u'\r' && At() != u'\n') {
                    error = Where(line_, column_) + QStringLiteral("text after a closing quote");
                    return false;
                }
            } else {
                while (i_ < text_.size() && At() != u',' && At() != u'\r' && At() != u'\n') {
                    f.text += At();
                    Advance();
                }
                f.text = f.text.trimmed();
            }
            fields << f;
            if (i_ < text_.size() && At() == u',') {
                Advance();
                continue;
            }
            EndLine();
            return true;
        }
    }

    static QString Where(int line, int column)
    {
        return QStringLiteral("line %1, column %2: ").arg(line).arg(column);
    }

private:
    QChar At() const { return text_.at(i_); }
    void Advance()
    {
        if (At() == u'\n' || (At() == u'\r' && (i_ + 1 >= text_.size() || text_.at(i_ + 1) != u'\n'))) {
            ++line_;
            column_ = 1;
        } else if (At() != u'\r') {
            ++column_;
        }
        ++i_;
    }
    void EndLine()
    {
        while (i_ < text_.size() && At() != u'\n' && At() != u'\r')
            Advance();
        if (i_ < text_.size() && At() == u'\r')
            Advance();
        if (i_ < text_.size() && At() == u'\n')
            Advance();
    }
    // Empty lines and lines whose first non-blank character is "#".
    void SkipIgnoredLines()
    {
        while (i_ < text_.size()) {
            qsizetype j = i_;
            while (j < text_.size() && (text_.at(j) == u' ' || text_.at(j) == u'\t'))
                ++j;
            if (j < text_.size() && text_.at(j) != u'#' && text_.at(j) != u'\r' && text_.at(j) != u'\n')
                return;
            EndLine();
        }
    }

    const QString& text_;
    qsizetype i_ = 0;
    int line_ = 1;
    int column_ = 1;
};

int LineOf(const QString& text, qsizetype at)
{
    return static_cast<int>(text.left(at).count(u'\n')) + 1;
}
int ColumnOf(const QString& text, qsizetype at)
{
    return static_cast<int>(at - (at > 0 ? text.lastIndexOf(u'\n', at - 1) + 1 : 0)) + 1;
}

// Where the first byte that is not UTF-8 lies, as "line L, column C: ".
QString FirstBadUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes); // bad bytes become U+FFFD
    const qsizetype bad = std::max<qsizetype>(0, text.indexOf(QChar(0xFFFD)));
    return Scanner::Where(LineOf(text, bad), ColumnOf(text, bad));
}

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
    if (!name.contains(u',') && !name.contains(u'"') && !name.contains(u'\n') && !name.contains(u'\r')
        && !name.startsWith(u'#') && name.trimmed() == name && !name.isEmpty())
        return name;
    QString s = name;
    s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

} // namespace

namespace FareCsv {

FareCsvResult Parse(const QByteArray& input, Encoding encoding)
{
    FareCsvResult result;
    QByteArray bytes = input;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bom)
        bytes.remove(0, 3);
    QString text;
    QStringDecoder utf8Decoder(QStringDecoder::Utf8);
    if (encoding != Encoding::Cp932)
        text = utf8Decoder(bytes);
    if (encoding == Encoding::Cp932 || (encoding == Encoding::Auto && !bom && utf8Decoder.hasError())) {
        text = Cp932::Decode(bytes);
        const qsizetype bad = text.indexOf(QChar(0xFFFD));
        if (bad >= 0) {
            result.error = Scanner::Where(LineOf(text, bad), ColumnOf(text, bad))
                + (encoding == Encoding::Cp932
                        ? QStringLiteral("the text is not code page 932")
                        : QStringLiteral("the text is neither UTF-8 nor code page 932"));
            return result;
        }
    } else if (utf8Decoder.hasError()) {
        result.error = FirstBadUtf8(bytes) + QStringLiteral("the text is not valid UTF-8");
        return result;
    }

    Scanner scanner(text);
    QList<Field> fields;
    int line = 0;
    QString error;
    while (scanner.Next(fields, line, error)) {
        auto where = [&](qsizetype f) { return Scanner::Where(line, fields.at(f).column); };
        if (fields.size() < 2) {
            result.error = where(0) + QStringLiteral("a stop needs at least a name and a ticket number");
            return result;
        }
        if (fields.size() > 152) {
            result.error
                = where(152) + QStringLiteral("%1 values; a stop holds at most 150").arg(fields.size() - 2);
            return result;
        }
        FareRecord rec;
        rec.StopName = fields.at(0).text;
        if (fields.at(1).text.isEmpty() || !ToI16(fields.at(1).text, rec.TicketNo)) {
            result.error = where(1)
                + QStringLiteral("ticket number \"%1\" is not a whole number from -32768 to 32767")
                      .arg(fields.at(1).text);
            return result;
        }
        for (qsizetype f = 2; f < fields.size(); ++f) {
            if (!ToI16(fields.at(f).text, rec.Values[static_cast<size_t>(f - 1)])) {
                result.error = where(f)
                    + QStringLiteral("value %1 \"%2\" is not a whole number from -32768 to 32767")
                          .arg(f - 1)
                          .arg(fields.at(f).text);
                return result;
            }
        }
        result.records.push_back(rec);
    }
    if (!error.isEmpty())
        result.error = error;
    return result;
}

QByteArray Format(const std::vector<FareRecord>& records)
{
    QString out;
    for (const FareRecord& r : records) {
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
