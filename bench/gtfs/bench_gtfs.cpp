// What a user of `n47-farefile gtfs` waits for, measured from outside: the
// tool is started as a child process and timed to its end, with its peak
// resident memory. Feeds: the real ones of data/gtfs-jp, two generated ones
// (2,000,000 stop calls; 120,000 stop patterns) and two zip bombs. The
// baseline is unpacking the same archive's entries in this process, the
// least any reader of it spends.
#include "GtfsFeed.h"
#include "GtfsImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the tool runs
// in this process's environment.
extern char** environ;

namespace {

// The defaults are what a tool that couldn't be started reports: exit -1 and no time. A tool ended
// by a signal also gets -1, but with its real time and memory.
struct Run {
    double ms = 0;
    double peakMb = 0;
    int exit = -1;
    QByteArray output; // the first bytes the tool wrote
};

// Starts the tool, waits for its end; stdout and stderr go to a file.
Run Tool(const QString& tool, const QStringList& args, const QString& scratch)
{
    // One log file serves every run and is truncated each time, so Tool reads it back before it
    // returns.
    const QByteArray log = QFile::encodeName(scratch + QStringLiteral("/tool.log"));
    std::vector<QByteArray> bytes { QFile::encodeName(tool) };
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    // argv only borrows the buffers held in `bytes`, so that vector must stay alive and unchanged
    // until the process has been spawned.
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order they were added: descriptor 1 is opened on the log first, then
    // 2 is made a copy of it. Both then share one file position and don't overwrite each other; in
    // the other order stderr would go to the old stdout.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Run run;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage {};
    // wait4 gives the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
    // largest peak of all children so far.
    wait4(pid, &status, 0, &usage);
    // Taken before the log is read, so the figure covers process start to exit and nothing of the
    // clean-up here.
    run.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    // Linux gives ru_maxrss in KiB: 307,200 becomes 300.0.
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile f(QFile::decodeName(log));
    // 600 bytes are enough for an error message or the start of a listing. FirstTrip therefore
    // sees only this much and needs a "--trip" within it.
    if (f.open(QIODevice::ReadOnly))
        run.output = f.read(600);
    return run;
}

// Unpacks every entry, throwing the bytes away; milliseconds.
double Unpack(const QString& path)
{
    QElapsedTimer t;
    t.start();
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // The -1 reaches Report as a baseline that isn't positive, which prints a ratio of 0.0.
    if (!z)
        return -1;
    std::vector<char> buffer(1 << 18);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        // zip_fread gives 0 at the end of the entry and -1 on an error, and either ends the loop.
        // An entry that can't be opened is passed over.
        while (f && zip_fread(f, buffer.data(), buffer.size()) > 0) { }
        if (f)
            zip_fclose(f);
    }
    // Nothing was changed, so the archive is dropped without zip_close's writing step.
    zip_discard(z);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// An entry of `size` bytes made of one line repeated, produced as the
// archive is written (a bomb never exists unpacked).
struct Repeat {
    // Given once at the start; may be empty.
    QByteArray head;
    // Repeated after the head until `size` is reached, the last copy cut short if need be. It must
    // not be empty when `size` goes beyond the head, as its length is a divisor.
    QByteArray line;
    zip_uint64_t size = 0;
    // Bytes handed out so far, which is the whole reading position.
    zip_uint64_t at = 0;
};

// The callback through which libzip pulls the entry's bytes while zip_close writes the archive.
// `state` is a Repeat made with new; libzip owns it through the source, and the FREE command
// deletes it.
zip_int64_t RepeatSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* r = static_cast<Repeat*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Opening rewinds, so the entry can be read again from its start.
        r->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        auto* out = static_cast<char*>(data);
        zip_uint64_t n = 0;
        // Fills the buffer piece by piece. With an 18-byte head and a 13-byte line, at = 40 gives
        // offset (40 - 18) % 13 = 9, so the next piece is the last 4 bytes of the line.
        while (n < len && r->at < r->size) {
            const bool inHead = r->at < static_cast<zip_uint64_t>(r->head.size());
            const QByteArray& src = inHead ? r->head : r->line;
            const zip_uint64_t offset = inHead
                ? r->at
                : (r->at - static_cast<zip_uint64_t>(r->head.size())) % static_cast<zip_uint64_t>(src.size());
            // A piece ends at whichever comes first: the end of the buffer, of the head or line,
            // or of the entry.
            const zip_uint64_t take
                = std::min({ len - n, static_cast<zip_uint64_t>(src.size()) - offset, r->size - r->at });
            std::memcpy(out + n, src.constData() + offset, take);
            n += take;
            r->at += take;
        }
        // Once `at` has reached `size` this is 0, which tells libzip that the entry is complete.
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = r->size;
        // libzip uses only the fields flagged as valid, so the size needs its flag.
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(nullptr, data, len);
    case ZIP_SOURCE_FREE:
        delete r;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends with -1. Seeking isn't offered, so libzip can read this source only from
        // front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Writes an archive of the given tables and, optionally, one repeated entry.
bool WriteZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& files,
    const QString& repeatName = {}, Repeat* repeat = nullptr)
{
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the file is already there.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, bytes] : files) {
        // The last 0 means that libzip doesn't free the buffer. It borrows the bytes and reads
        // them in zip_close, so `files` must stay unchanged until then.
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (zip_file_add(z, name.toUtf8().constData(), s, 0) < 0)
            return false;
    }
    if (repeat) {
        zip_source_t* s = zip_source_function(z, RepeatSource, repeat);
        const zip_int64_t i = zip_file_add(z, repeatName.toUtf8().constData(), s, 0);
        if (i < 0)
            return false;
        // Level 1 is the fastest deflate. Repeated text packs very small even so, and gigabytes
        // have to pass through here.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
    }
    // The sources are read, packed and written only here, so a failed read or a full disk shows in
    // this result.
    return zip_close(z) == 0;
}

// A feed of `trips` trips of `calls` stops each over `patterns` stop lists
// (0: every trip its own), in `routes` routes, each route with a flat fare
// and zone fares between its first stops.
std::vector<std::pair<QString, QByteArray>> Generated(int trips, int calls, int patterns, int routes)
{
    const int stopCount = 5000;
    QByteArray stops = "stop_id,stop_name,zone_id\n";
    // Zones repeat every 400 stops: S0 and S400 are both in Z0.
    for (int s = 0; s < stopCount; ++s)
        stops += QStringLiteral("S%1,停留所%1,Z%2\n").arg(s).arg(s % 400).toUtf8();
    QByteArray routesTxt = "route_id,route_long_name\n";
    QByteArray rules = "fare_id,route_id,origin_id,destination_id\n";
    for (int r = 0; r < routes; ++r) {
        routesTxt += QStringLiteral("R%1,系統%1\n").arg(r).toUtf8();
        // Empty zones make this the route's flat fare. The 40 rules below go from Z0-Z1 to
        // Z39-Z40, so each route has 41 rules.
        rules += QStringLiteral("F200,R%1,,\n").arg(r).toUtf8();
        for (int z = 0; z < 40; ++z)
            rules += QStringLiteral("F150,R%1,Z%2,Z%3\n").arg(r).arg(z).arg(z + 1).toUtf8();
    }
    QByteArray tripsTxt = "route_id,service_id,trip_id,trip_headsign\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type,"
                       "shape_dist_traveled\n";
    // Room for about 52 bytes a line, 104,000,000 bytes for 2,000,000 calls, to save repeated
    // growing and copying. The cast comes first so that the product isn't computed in int.
    times.reserve(qsizetype(trips) * calls * 52);
    for (int t = 0; t < trips; ++t) {
        // With 500 patterns the trips 0, 500 and 1000 share pattern 0; with 0 patterns each trip
        // has its own.
        const int pattern = patterns > 0 ? t % patterns : t;
        // The route follows from the pattern, so trips with the same stop list are on the same
        // route: 500 patterns over 50 routes make 10 per route.
        tripsTxt += QStringLiteral("R%1,平日,trip_%2,行先%1\n").arg(pattern % routes).arg(t).toUtf8();
        // A stop list of its own per pattern, from a simple generator.
        unsigned x = 2654435761u * static_cast<unsigned>(pattern + 1);
        for (int c = 0; c < calls; ++c) {
            // Unsigned arithmetic wraps by definition. The seed depends on the pattern alone, so
            // its trips get identical stops and every run generates the same feed.
            x = x * 1103515245u + 12345u;
            char line[128];
            // Stops are a minute apart from 06:00, so c = 75 is 07:15. The shift by 8 drops the
            // generator's low bits, which repeat after short periods.
            const int n
                = std::snprintf(line, sizeof line, "trip_%d,%02d:%02d:00,%02d:%02d:00,S%u,%d,0,0,%d.%d\n", t,
                    6 + c / 60, c % 60, 6 + c / 60, c % 60, (x >> 8) % stopCount, c + 1, c * 731, c % 10);
            times.append(line, n);
        }
    }
    // The fare ids here must match those written into the rules above.
    return { { QStringLiteral("routes.txt"), routesTxt }, { QStringLiteral("trips.txt"), tripsTxt },
        { QStringLiteral("stops.txt"), stops }, { QStringLiteral("stop_times.txt"), times },
        { QStringLiteral("fare_attributes.txt"), "fare_id,price\nF150,150\nF200,200\n" },
        { QStringLiteral("fare_rules.txt"), rules } };
}

// Runs `make` in a child process, so that what it takes is never part of
// this process's peak memory, which every tool started later inherits as a
// floor of its own figure.
bool Apart(const std::function<bool()>& make)
{
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child works on its own copy of memory. Only files and the exit code reach the
        // parent, so `make` can't hand back results through captured variables.
        const bool ok = make();
        // _exit doesn't flush stdio, so this is done by hand. It also runs no exit handlers or
        // static destructors in the child's copy of the process.
        std::fflush(stdout);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double OwnPeakMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The archive with the entry's unpacked size given as 100 bytes in both its
// headers, as a bomb that lies about itself has it.
bool Understate(const QString& from, const QString& to, const QByteArray& entry)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray b = in.readAll();
    // Writes 100 as a four-byte little-endian number, the byte order of zip headers. The file's
    // length stays the same, so no stored offset moves.
    auto put = [&b](qsizetype at) {
        const char hundred[4] = { 100, 0, 0, 0 };
        std::memcpy(b.data() + at, hundred, 4);
    };
    // The entry's name directly follows the fixed part of each header: 30 bytes in the local one,
    // with the unpacked size at 22, and 46 in the central one, with the size at 24. The signature
    // check passes over places where the name merely occurs in other bytes.
    for (qsizetype i = b.indexOf(entry); i >= 0; i = b.indexOf(entry, i + 1)) {
        if (i >= 30 && b.mid(i - 30, 4) == QByteArray("PK\x03\x04", 4))
            put(i - 30 + 22);
        if (i >= 46 && b.mid(i - 46, 4) == QByteArray("PK\x01\x02", 4))
            put(i - 46 + 24);
    }
    QFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(b) == b.size();
}

const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Time and memory must both be within the goal for "met". As in the checks further down, the
// verdict is printed and doesn't affect the exit code.
void Report(const char* what, const Run& run, double goalMs, double goalMb, double baselineMs)
{
    std::printf("%-52s %8.0f ms  peak %6.1f MB  exit %d  (goal <= %.0f ms, <= %.0f MB: %s; unpacking only "
                "%.0f ms, %.1fx)\n",
        what, run.ms, run.peakMb, run.exit, goalMs, goalMb, Verdict(run.ms <= goalMs && run.peakMb <= goalMb),
        baselineMs, baselineMs > 0 ? run.ms / baselineMs : 0.0);
}

QString FirstTrip(const QByteArray& listing)
{
    // Takes the word after the first "--trip ", 7 characters long: "--trip trip_0 --out" gives
    // "trip_0". Without one the result is empty.
    const qsizetype at = listing.indexOf("--trip ");
    if (at < 0)
        return QString();
    const qsizetype end = listing.indexOf(' ', at + 7);
    return QString::fromUtf8(listing.mid(at + 7, end - at - 7));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The tool is expected beside this program. applicationDirPath needs the application object
    // made above.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/n47-farefile");
    QTemporaryDir scratch;
    const QString out = scratch.filePath(QStringLiteral("out"));

    // The real feeds: listing and writing their longest pattern.
    const QDir dir(QStringLiteral(N47_GTFS_FEEDS));
    // QDir::Size puts the largest archive first.
    for (const QFileInfo& zip : dir.entryInfoList({ QStringLiteral("*.zip") }, QDir::Files, QDir::Size)) {
        const QString path = zip.absoluteFilePath();
        // Opened in this process only to choose a trip for the tool to write; none of this is
        // timed.
        const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(path);
        if (!feed) {
            std::printf("%s: %s\n", qPrintable(zip.fileName()), qPrintable(feed.error().message));
            return 1;
        }
        StopPattern longest;
        for (const StopPattern& p : GtfsImport::Patterns(feed.value()))
            if (p.stops.size() > longest.stops.size())
                longest = p;
        const double unpack = Unpack(path);
        const Run list = Tool(tool, { QStringLiteral("gtfs"), path }, scratch.path());
        const Run write = Tool(tool,
            { QStringLiteral("gtfs"), path, QStringLiteral("--trip"), longest.tripIds.first(),
                QStringLiteral("--route-number"), QStringLiteral("1"), QStringLiteral("--out"), out },
            scratch.path());
        std::printf("%-40s list %6.1f ms, write %zu stops %6.1f ms, peak %.1f MB  (unpacking only %.1f ms)\n",
            qPrintable(zip.fileName()), list.ms, longest.stops.size(), write.ms,
            std::max(list.peakMb, write.peakMb), unpack);
        // A real feed the tool can't handle ends the benchmark, unlike a slow one.
        if (list.exit != 0 || write.exit != 0)
            return 1;
    }

    // 2,000,000 stop calls: 100,000 trips of 20 stops over 500 patterns.
    {
        const QString path = scratch.filePath(QStringLiteral("big.zip"));
        if (!Apart([&] {
                const auto files = Generated(100000, 20, 500, 50);
                qint64 unpacked = 0;
                for (const auto& f : files)
                    unpacked += f.second.size();
                // The line is left open here and finished by the parent's printf below. This works
                // because Apart flushes the child's output and waits for its end.
                std::printf("generated feed: 2,000,000 stop calls, %.0f MB unpacked, ",
                    static_cast<double>(unpacked) / 1e6);
                return WriteZip(path, files);
            }))
            return 1;
        const double unpack = Unpack(path);
        std::printf("%.0f MB packed (this process's own peak, a floor of every figure: %.1f MB)\n",
            static_cast<double>(QFileInfo(path).size()) / 1e6, OwnPeakMb());
        const Run list = Tool(tool, { QStringLiteral("gtfs"), path }, scratch.path());
        Report("  listing", list, 3000, 300, unpack);
        // The trip to import comes from the tool's own listing, so this step relies on the one
        // before.
        const QString trip = FirstTrip(list.output);
        const Run write = Tool(tool,
            { QStringLiteral("gtfs"), path, QStringLiteral("--trip"), trip, QStringLiteral("--route-number"),
                QStringLiteral("2"), QStringLiteral("--out"), out },
            scratch.path());
        Report("  importing one trip", write, 3000, 300, unpack);
    }

    // 120,000 trips, each its own stop pattern of 10 stops.
    {
        const QString path = scratch.filePath(QStringLiteral("patterns.zip"));
        if (!Apart([&] { return WriteZip(path, Generated(120000, 10, 0, 100)); }))
            return 1;
        const double unpack = Unpack(path);
        const Run list = Tool(tool, { QStringLiteral("gtfs"), path }, scratch.path());
        Report("120,000 stop patterns: listing", list, 2000, 300, unpack);
        // The same with fewer patterns shows how the listing grows.
        const QString half = scratch.filePath(QStringLiteral("patterns-half.zip"));
        if (!Apart([&] { return WriteZip(half, Generated(60000, 10, 0, 100)); }))
            return 1;
        const Run listHalf = Tool(tool, { QStringLiteral("gtfs"), half }, scratch.path());
        // About 2 means that the time grows in step with the patterns; about 4 would mean that it
        // grows with their square.
        std::printf("  60,000 patterns %.0f ms: twice the patterns take %.2fx the time\n", listHalf.ms,
            listHalf.ms > 0 ? list.ms / listHalf.ms : 0.0);
    }

    // Zip bombs: a stops.txt that unpacks to 1 GiB, and an unused 4 GiB readme.txt.
    {
        const auto small = Generated(10, 5, 0, 2);
        // The small feed without its stops.txt, so that the oversized entry is the only one of
        // that name.
        std::vector<std::pair<QString, QByteArray>> noStops;
        for (const auto& f : small)
            if (f.first != u"stops.txt")
                noStops.push_back(f);
        const QString bomb = scratch.filePath(QStringLiteral("bomb-stops.zip"));
        if (!Apart([&] {
                // Made in the child and deleted there by libzip when it frees the source.
                return WriteZip(bomb, noStops, QStringLiteral("stops.txt"),
                    new Repeat { "stop_id,stop_name\n", "S1,停留所\n", zip_uint64_t(1) << 30 });
            }))
            return 1;
        // The verdict wants exit code 1 exactly, so a tool killed by a signal, which gives -1,
        // doesn't pass as having refused.
        const Run run = Tool(tool, { QStringLiteral("gtfs"), bomb }, scratch.path());
        std::printf(
            "stops.txt of 1 GiB in %.1f MB: %.0f ms, peak %.1f MB, exit %d (goal: refused in <= 2000 ms, "
            "<= 100 MB, naming the entry: %s)\n    %s",
            static_cast<double>(QFileInfo(bomb).size()) / 1e6, run.ms, run.peakMb, run.exit,
            Verdict(run.exit == 1 && run.ms <= 2000 && run.peakMb <= 100 && run.output.contains("stops.txt")),
            run.output.constData());
        const QString lying = scratch.filePath(QStringLiteral("bomb-lying.zip"));
        // The packed data stays as it was, so the size can be noticed only from the bytes that
        // come out while unpacking.
        if (!Understate(bomb, lying, "stops.txt"))
            return 1;
        const Run l = Tool(tool, { QStringLiteral("gtfs"), lying }, scratch.path());
        std::printf(
            "the same saying it unpacks to 100 bytes: %.0f ms, peak %.1f MB, exit %d (goal: refused in <= "
            "2000 ms, <= 100 MB, naming the entry: %s)\n    %s",
            l.ms, l.peakMb, l.exit,
            Verdict(l.exit == 1 && l.ms <= 2000 && l.peakMb <= 100 && l.output.contains("stops.txt")),
            l.output.constData());

        const QString readme = scratch.filePath(QStringLiteral("bomb-readme.zip"));
        if (!Apart([&] {
                // The cast comes before the shift because 4 << 30 is 2^32, which doesn't fit a
                // 32-bit int.
                return WriteZip(readme, small, QStringLiteral("readme.txt"),
                    new Repeat { {}, "read me. ", zip_uint64_t(4) << 30 });
            }))
            return 1;
        // Here the listing should succeed, so the verdict wants exit code 0: the feed itself is
        // complete and the large entry plays no part in it.
        const Run r = Tool(tool, { QStringLiteral("gtfs"), readme }, scratch.path());
        std::printf(
            "unused readme.txt of 4 GiB in %.1f MB: listed in %.0f ms, peak %.1f MB, exit %d (goal: <= 2000 "
            "ms, <= 100 MB: %s)\n",
            static_cast<double>(QFileInfo(readme).size()) / 1e6, r.ms, r.peakMb, r.exit,
            Verdict(r.exit == 0 && r.ms <= 2000 && r.peakMb <= 100));
    }
    return 0;
}
