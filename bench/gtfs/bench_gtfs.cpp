// Import time of the GTFS-JP feeds: opening the archive, reading every table
// and making the fare table and announcements of every stop pattern, as the
// fare-file tool does. The baseline is only unpacking the archive's files.
#include "GtfsFeed.h"
#include "GtfsImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile long g_sink = 0;

// Best of `rounds` runs, in milliseconds.
double Best(int rounds, const std::function<void()>& fn)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        fn();
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir dir(QStringLiteral(N47_GTFS_FEEDS));
    QFileInfoList zips = dir.entryInfoList({ QStringLiteral("*.zip") }, QDir::Files);
    if (zips.isEmpty()) {
        std::printf("no GTFS-JP feeds in %s\n", N47_GTFS_FEEDS);
        return 1;
    }
    // The largest feed by the stop calls it holds, which the import's work follows.
    std::sort(
        zips.begin(), zips.end(), [](const QFileInfo& a, const QFileInfo& b) { return a.size() < b.size(); });
    qint64 largestCalls = -1;
    QString largest;
    for (const QFileInfo& zip : zips) {
        const QString path = zip.absoluteFilePath();
        const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(path);
        if (!feed) {
            std::printf("%s: %s\n", qPrintable(zip.fileName()), qPrintable(feed.error().message));
            return 1;
        }
        qint64 calls = 0;
        for (const GtfsTrip& t : feed.value().trips)
            calls += static_cast<qint64>(t.stops.size());
        const size_t patterns = GtfsImport::Patterns(feed.value()).size();

        const double unpack = Best(5, [&] {
            const auto f = GtfsFeedReader::Open(path);
            g_sink = g_sink + static_cast<long>(f.value().trips.size());
        });
        const double whole = Best(5, [&] {
            const IoResult<GtfsFeed> f = GtfsFeedReader::Open(path);
            for (const StopPattern& p : GtfsImport::Patterns(f.value())) {
                const RouteImport r = GtfsImport::Import(f.value(), p.tripIds.first());
                g_sink = g_sink + static_cast<long>(r.records.size() + GtfsImport::TapeBytes(r.tape).size());
            }
        });
        std::printf("%-40s %6lld stop calls, %3zu patterns: import of all %8.2f ms  (unpacking only %.2f ms, "
                    "%.1fx)\n",
            qPrintable(zip.fileName()), static_cast<long long>(calls), patterns, whole, unpack,
            unpack > 0 ? whole / unpack : 0.0);
        if (calls > largestCalls) {
            largestCalls = calls;
            largest = zip.fileName();
        }
    }
    const QString path = dir.filePath(largest);
    const double whole = Best(5, [&] {
        const IoResult<GtfsFeed> f = GtfsFeedReader::Open(path);
        for (const StopPattern& p : GtfsImport::Patterns(f.value()))
            g_sink
                = g_sink + static_cast<long>(GtfsImport::Import(f.value(), p.tripIds.first()).records.size());
    });
    std::printf("largest feed (%s): import of every pattern %.2f ms  (goal < 1000 ms: %s)\n",
        qPrintable(largest), whole, whole < 1000 ? "met" : "MISSED");

    // What a user waits for: the tool writing the longest pattern, process start included.
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(path);
    StopPattern longest;
    for (const StopPattern& pattern : GtfsImport::Patterns(feed.value()))
        if (pattern.stops.size() > longest.stops.size())
            longest = pattern;
    QTemporaryDir out;
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/n47-farefile");
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess process;
        process.start(tool,
            { QStringLiteral("gtfs"), path, QStringLiteral("--trip"), longest.tripIds.first(),
                QStringLiteral("--route-number"), QStringLiteral("1"), QStringLiteral("--out"), out.path() });
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            std::printf("n47-farefile gtfs failed\n");
            return 1;
        }
        runs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("n47-farefile gtfs writing %zu stops of that feed: %.2f ms median  (goal < 1000 ms: %s; "
                "fastest %.2f, slowest %.2f)\n",
        longest.stops.size(), runs[2], runs[2] < 1000 ? "met" : "MISSED", runs.front(), runs.back());
    return 0;
}
