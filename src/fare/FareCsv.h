#pragma once
// The text form of a fare table used by the fare-file tool: UTF-8, one line
// per stop in running order: name, ticket number, then Values[1], Values[2] ...
// (missing values are 0). Empty lines and lines starting with "#" are skipped.
// A field may be quoted with double quotes ("" for a quote inside).
#include "fare/DataIo.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct FareCsvResult {
    std::vector<FareRecord> records;
    QString error; // empty on success, else "line N: what is wrong"
    bool Ok() const { return error.isEmpty(); }
};

namespace FareCsv {

FareCsvResult Parse(const QByteArray& utf8);

// The records as text in the same form; trailing zero values are left out.
QByteArray Format(const std::vector<FareRecord>& records);

} // namespace FareCsv
