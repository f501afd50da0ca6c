// libFuzzer target for the announcement table reader: any bytes give a table
// or a fault kind, never a crash or a read out of bounds, and the table
// decoder agrees with the iconv decoder on them.
#include "platform/Cp932.h"
#include "platform/Cp932Table.h"
#include "sound/TapeTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TapeTable t = TapeFile::Parse(bytes);
    if (t.entriesRead < 0 || static_cast<size_t>(t.entriesRead) > t.entries.size())
        __builtin_trap();
    if (t.Ok() && t.entries.size() > size)
        __builtin_trap(); // more entries than bytes
    if (Cp932Table::Decode(bytes.constData(), bytes.size()) != Cp932::Decode(bytes))
        __builtin_trap();
    return 0;
}
