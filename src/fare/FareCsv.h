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

// A place in the text, 1-based. Lines end at LF, CR LF or a lone CR; columns
// count the characters (code points) of the line, a tab as one, a leading
// byte-order mark as none.
struct TextPlace {
    int line = 1;
    int column = 1;
};

// The error codes of a read (IoError::code); every message reads
// "line L, column C: what is wrong".
enum class FareCsvError {
    BadText = 1, // not UTF-8 or code page 932 as asked
    BadQuotes, // a quote not closed, or text after a closing one
    TooFewFields, // no ticket number
    TooManyValues, // more than 150 values
    BadTicketNumber,
    BadValue,
};

struct FareCsvTable {
    std::vector<FareRecord> records;
    std::vector<TextPlace> names; // where each record's name field starts
    // "line L, column C: " of record `i`'s name, for what is found wrong later.
    QString Where(size_t i) const;
};

using FareCsvResult = IoResult<FareCsvTable>;

namespace FareCsv {

enum class Encoding {
    Auto, // UTF-8 when the bytes are UTF-8 (or start with its byte-order mark), else code page 932
    Utf8,
    Cp932, // as spreadsheets on Japanese systems save CSV
};

// "line L, column C: ", the start of every error that has a place.
QString Where(TextPlace place);

// Errors read "line L, column C: what is wrong".
FareCsvResult Parse(const QByteArray& bytes, Encoding encoding = Encoding::Auto);

// The records as text in the same form; trailing zero values are left out.
QByteArray Format(const std::vector<FareRecord>& records);

} // namespace FareCsv
