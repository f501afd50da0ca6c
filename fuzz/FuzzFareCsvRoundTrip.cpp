// libFuzzer target: a fare table built from the input, written in the text
// form and read back, is the same table. Names may hold anything text can:
// commas, quotes, line breaks, "#", spaces at either end.
#include "FuzzInput.h"
#include "fare/FareCsv.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    std::vector<FareRecord> table(1 + in.Byte() % 4);
    for (FareRecord& r : table) {
        const uint16_t nameBytes = in.Word() % 20000;
        r.StopName = QString::fromUtf8(in.Bytes(nameBytes));
        r.TicketNo = static_cast<qint16>(in.Word());
        const int values = in.Byte() % 151;
        for (int c = 1; c <= values; ++c)
            r.Values[static_cast<size_t>(c)] = static_cast<qint16>(in.Word());
    }
    const QByteArray text = FareCsv::Format(table);
    const FareCsvResult back = FareCsv::Parse(text);
    if (!back.ok() || back.value().records.size() != table.size())
        __builtin_trap();
    for (size_t i = 0; i < table.size(); ++i) {
        const FareRecord& a = table[i];
        const FareRecord& b = back.value().records[i];
        if (a.StopName != b.StopName || a.TicketNo != b.TicketNo || a.Values != b.Values)
            __builtin_trap();
    }
    return 0;
}
