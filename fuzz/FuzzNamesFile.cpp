// libFuzzer target for the names file reader: any bytes give names or a
// message, never a crash; names read are written and read back the same.
#include "routes/core/NamesFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const IoResult<RouteNames> r = NamesFile::Parse(bytes);
    if (!r) {
        if (r.error().message.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    const IoResult<RouteNames> again = NamesFile::Parse(NamesFile::Bytes(r.value()));
    if (!again || again.value().languages != r.value().languages
        || again.value().stops.size() != r.value().stops.size())
        __builtin_trap();
    (void)r.value().NameOf(r.value().StopName(0, QStringLiteral("ja")), QStringLiteral("en"));
    return 0;
}
