#pragma once
// Table-driven code page 932 decoding for large texts: the same result as
// Cp932::Decode (one U+FFFD per undecodable byte), about ten times faster.
// The table is built from Cp932::Decode at the first use.
#include <QString>

namespace Cp932Table {

QString Decode(const char* data, qsizetype size);

} // namespace Cp932Table
