#include "fare/FareCsv.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// Splits one line into fields; false (with `error`) on a broken quote.
bool SplitLine(const QString& line, QStringList& fields, QString& error)
{
    fields.clear();
    QString field;
    bool quoted = false;   // inside quotes
    bool wasQuoted = false; // this field was quoted
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == u',') {
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (ch == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            field.clear();
            quoted = wasQuoted = true;
        } else if (wasQuoted) {
            if (!ch.isSpace()) {
                error = QStringLiteral("text after a closing quote");
                return false;
            }
        } else {
            field += ch;
        }
    }
    if (quoted) {
        error = QStringLiteral("a quote is not closed");
        return false;
    }
    fields << (wasQuoted ? field : field.trimmed());
    return true;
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
    if (!name.contains(u',') && !name.contains(u'"') && !name.startsWith(u'#') && name.trimmed() == name)
        return name;
    QString s = name;
    s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

} // namespace

namespace FareCsv {

FareCsvResult Parse(const QByteArray& utf8)
{
    FareCsvResult result;
    QByteArray bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8Decoder(QStringDecoder::Utf8);
    const QString text = utf8Decoder(bytes);
    if (utf8Decoder.hasError()) {
        result.error = QStringLiteral("the file is not valid UTF-8");
        return result;
    }

    const QStringList lines = text.split(u'\n');
    QStringList fields;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        QString error;
        if (!SplitLine(line, fields, error)) {
            result.error = where + error;
            return result;
        }
        if (fields.size() < 2) {
            result.error = where + QStringLiteral("a stop needs at least a name and a ticket number");
            return result;
        }
        if (fields.size() > 152) {
            result.error = where + QStringLiteral("%1 values; a stop holds at most 150").arg(fields.size() - 2);
            return result;
        }
        FareRecord rec;
        rec.StopName = fields.at(0);
        if (fields.at(1).isEmpty() || !ToI16(fields.at(1), rec.TicketNo)) {
            result.error = where + QStringLiteral("ticket number \"%1\" is not a whole number from -32768 to 32767")
                                       .arg(fields.at(1));
            return result;
        }
        for (qsizetype f = 2; f < fields.size(); ++f) {
            if (!ToI16(fields.at(f), rec.Values[static_cast<size_t>(f - 1)])) {
                result.error = where + QStringLiteral("value %1 \"%2\" is not a whole number from -32768 to 32767")
                                           .arg(f - 1)
                                           .arg(fields.at(f));
                return result;
            }
        }
        result.records.push_back(rec);
    }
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
