// libFuzzer target for GTFS feeds. The first byte picks how the rest is read:
// even, as a zip archive (through libzip); odd, as the feed's tables, cut at
// each "\n--\n" into routes, trips, stops, stop_times, fare_attributes,
// fare_rules and translations. A feed must open or be refused with a reason;
// one that opens lists its patterns, and the first few import into fare
// tables that the text form takes back unchanged.
#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "fare/FareCsv.h"
#include "fare/FareFileWriter.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

IoResult<GtfsFeed> Tables(const QByteArray& bytes, const GtfsFeedReader::Limits& limits)
{
    static const char* const kNames[] = { "routes.txt", "trips.txt", "stops.txt", "stop_times.txt",
        "fare_attributes.txt", "fare_rules.txt", "translations.txt" };
    GtfsFeedReader::Files files;
    qsizetype at = 0;
    for (const char* name : kNames) {
        if (at > bytes.size())
            break;
        qsizetype end = bytes.indexOf("\n--\n", at);
        if (end < 0)
            end = bytes.size();
        files[QString::fromLatin1(name)] = bytes.mid(at, end - at);
        at = end + 4;
    }
    return GtfsFeedReader::Parse(files, {}, limits);
}

IoResult<GtfsFeed> Zip(const QByteArray& bytes, const GtfsFeedReader::Limits& limits)
{
    const int fd = memfd_create("feed.zip", 0);
    if (fd < 0 || write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) {
        if (fd >= 0)
            close(fd);
        return IoResult<GtfsFeed>::Fail(1, QStringLiteral("no memory file"));
    }
    IoResult<GtfsFeed> feed = GtfsFeedReader::Open(QStringLiteral("/proc/self/fd/%1").arg(fd), {}, limits);
    close(fd);
    return feed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes
        = QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    // Small bounds keep a run short; the refusal is the same as at full size.
    const GtfsFeedReader::Limits limits { 1 << 20, 4 << 20 };
    const IoResult<GtfsFeed> feed = data[0] % 2 ? Tables(bytes, limits) : Zip(bytes, limits);
    if (!feed) {
        if (feed.error().message.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    int imported = 0;
    for (const StopPattern& p : GtfsImport::Patterns(feed.value())) {
        const FareCoverage c = GtfsImport::Coverage(feed.value(), p);
        if (c.priced < 0 || c.priced > c.pairs)
            __builtin_trap();
        if (imported++ == 3)
            break;
        const RouteImport r = GtfsImport::Import(feed.value(), p.tripIds.first());
        if (!r.Ok()) {
            if (!r.records.empty())
                __builtin_trap();
            continue;
        }
        if (r.records.size() != p.stops.size() || r.tape.size() != p.stops.size()
            || r.missingFares != static_cast<int>(r.missingPairs.size()))
            __builtin_trap();
        (void)GtfsImport::TapeBytes(r.tape);
        // A table the writer accepts comes back from its text form unchanged.
        if (FareFileWriter::Problem(r.records).None()) {
            const FareCsvResult back = FareCsv::Parse(FareCsv::Format(r.records));
            if (!back.ok()
                || FareFileWriter::FileBytes(back.value().records) != FareFileWriter::FileBytes(r.records))
                __builtin_trap();
        }
    }
    return 0;
}
