#pragma once
// The text form of a fare table used by the fare-file tool: UTF-8 or code
// page 932, one record per stop in running order: name, ticket number, then
// Values[1], Values[2] ... (missing values are 0). Empty lines and lines
// starting with "#" are skipped. A field may be quoted with double quotes
// ("" for a quote inside) and then hold commas and line breaks.
#include "fare/DataIo.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct FareCsvResult {
    std::vector<FareRecord> records;
    QString error; // empty on success, else "line L, column C: what is wrong"
    bool Ok() const { return error.isEmpty(); }
};

namespace FareCsv {

enum class Encoding {
    Auto, // UTF-8 when the bytes are UTF-8 (or start with its byte-order mark), else code page 932
    Utf8,
    Cp932, // as spreadsheets on Japanese systems save CSV
};

// Errors read "line L, column C: what is wrong".
FareCsvResult Parse(const QByteArray& bytes, Encoding encoding = Encoding::Auto);

// The records as text in the same form; trailing zero values are left out.
QByteArray Format(const std::vector<FareRecord>& records);

} // namespace FareCsv
