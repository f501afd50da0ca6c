#pragma once
// The CSV files of a GTFS feed: UTF-8 with or without a byte-order mark,
// lines ended by CR LF, LF or CR, fields in double quotes ("" for a quote)
// that may hold commas and line breaks. The first line names the columns.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct CsvTable {
    QStringList header;
    std::vector<QStringList> rows; // every row has header.size() fields (missing ones empty)
    QString error; // empty on success, else "line N: what is wrong"

    bool Ok() const { return error.isEmpty(); }
    // The column's index, or -1 when the file lacks it.
    int Column(const QString& name) const { return static_cast<int>(header.indexOf(name)); }
    // The row's field in `column` (from Column()); empty for -1.
    static QString Field(const QStringList& row, int column)
    {
        return column < 0 ? QString() : row.at(column);
    }
};

namespace GtfsCsv {

CsvTable Parse(const QByteArray& bytes);

} // namespace GtfsCsv
