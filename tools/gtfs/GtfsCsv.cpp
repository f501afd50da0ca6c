/*
 * Decodes a CSV file and splits it in one pass over the characters, with a flag telling quoted
 * text from plain. Two closures move a finished field into the current line and a finished line
 * into the list. The first line then becomes the header and the rest the rows; on an error both
 * stay empty.
 */
#include "GtfsCsv.h"

#include <QStringDecoder>

namespace GtfsCsv {

CsvTable Parse(const QByteArray& bytes)
{
    CsvTable table;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        table.error = QStringLiteral("line 1: the file is not valid UTF-8");
        return table;
    }
    // A mark left in place would become part of the first column's name, and Column() would not
    // find it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    std::vector<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool lineHasContent = false;
    int line = 1;
    int quoteLine = 0;
    auto endField = [&] {
        fields << field;
        field.clear();
    };
    auto endLine = [&] {
        // A blank line adds no row, while "a," gives two fields, the second empty.
        if (lineHasContent || !fields.isEmpty()) {
            endField();
            lines.push_back(fields);
        }
        fields.clear();
        field.clear();
        lineHasContent = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"') {
                // Inside quotes, "a""b" yields a"b; a single quote ends the quoted part.
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (ch == u'\n')
                    ++line;
                field += ch;
            }
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            quoteLine = line;
            lineHasContent = true;
        } else if (ch == u',') {
            endField();
            lineHasContent = true;
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endLine();
            ++line;
        } else {
            field += ch;
            lineHasContent = true;
        }
    }
    if (quoted) {
        table.error = QStringLiteral("line %1: a quoted field is not closed").arg(quoteLine);
        return table;
    }
    // Takes in a last line that has no line break after it.
    endLine();
    if (lines.empty())
        return table;

    table.header = lines.front();
    for (QString& name : table.header)
        name = name.trimmed();
    const qsizetype width = table.header.size();
    table.rows.reserve(lines.size() - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        QStringList& row = lines[i];
        // Padding lets callers use row.at() with a column found in the header.
        while (row.size() < width)
            row << QString();
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace GtfsCsv
