// libFuzzer target for the fare file reader and the text form: any bytes must
// give a result or a message, never a crash or a read out of bounds.
#include "fare/DataIo.h"
#include "fare/FareCsv.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (int section : { 0, 1, 300 }) {
        FareFileInfo info;
        const FareReadResult r = DataIo::ParseFareBytes(bytes, section, QStringLiteral("fuzz.hy3"), &info);
        if (r.ok()) {
            DataIo table;
            table.Adopt(r, 1, QStringLiteral("1"));
        } else if (r.error().message.isEmpty()) {
            __builtin_trap(); // a refusal always says why
        }
    }
    const FareCsvResult csv = FareCsv::Parse(bytes);
    if (csv.ok())
        (void)FareCsv::Parse(FareCsv::Format(csv.value().records));
    return 0;
}
