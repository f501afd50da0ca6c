// libFuzzer target: whatever fare file the reader accepts, its table written
// as a file, dumped as text and built again gives the same bytes (the
// fare-file tool's dump and build).
#include "fare/DataIo.h"
#include "fare/FareCsv.h"
#include "fare/FareFileWriter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const FareReadResult read = DataIo::ParseFareBytes(bytes, 0, QStringLiteral("fuzz.hy3"));
    if (!read.ok() || !FareFileWriter::Problem(read.value()).None())
        return 0;
    const QByteArray file = FareFileWriter::FileBytes(read.value());
    const FareReadResult again = DataIo::ParseFareBytes(file, 0, QStringLiteral("fuzz.hy3"));
    if (!again.ok())
        __builtin_trap();
    const FareCsvResult built = FareCsv::Parse(FareCsv::Format(again.value()));
    if (!built.ok() || FareFileWriter::FileBytes(built.value().records) != file)
        __builtin_trap();
    return 0;
}
