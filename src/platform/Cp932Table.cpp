#include "platform/Cp932Table.h"

#include "platform/Cp932.h"

#include <array>
#include <memory>

namespace {

constexpr char16_t kBad = 0xFFFD;

struct Table {
    // A byte on its own; kBad for lead bytes and bytes that mean nothing.
    std::array<char16_t, 256> single {};
    // Whether the byte leads a pair, and the pairs by lead * 256 + trail.
    std::array<bool, 256> lead {};
    std::unique_ptr<char16_t[]> pair = std::make_unique<char16_t[]>(256 * 256);

    Table()
    {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QString one = Cp932::Decode(&c, 1);
            single[static_cast<size_t>(b)] = one.size() == 1 ? one[0].unicode() : kBad;
            if (single[static_cast<size_t>(b)] != kBad)
                continue;
            for (int t = 0; t < 256; ++t) {
                const char two[2] = { c, static_cast<char>(t) };
                const QString s = Cp932::Decode(two, 2);
                const char16_t u = s.size() == 1 && s[0].unicode() != kBad ? s[0].unicode() : kBad;
                pair[static_cast<size_t>(b * 256 + t)] = u;
                lead[static_cast<size_t>(b)] = lead[static_cast<size_t>(b)] || u != kBad;
            }
        }
    }
};

const Table& TheTable()
{
    static const Table table;
    return table;
}

} // namespace

QString Cp932Table::Decode(const char* data, qsizetype size)
{
    if (size <= 0)
        return {};
    const Table& t = TheTable();
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    char16_t* const start = dst;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = p + size;
    while (p < end) {
        const unsigned char b = *p++;
        const char16_t one = t.single[b];
        if (one != kBad || !t.lead[b] || p == end) {
            *dst++ = one;
            continue;
        }
        const char16_t two = t.pair[static_cast<size_t>(b) * 256 + *p];
        if (two != kBad)
            ++p; // else the lead alone is bad and the next byte starts afresh
        *dst++ = two;
    }
    out.resize(dst - start);
    return out;
}
