// What a user of the import window waits for while a large feed is read: the
// window's own event loop is timed by a 1 ms timer, and the longest gap
// between its ticks while the worker reads a generated feed (stop_times.txt
// of about 100 MB) is set against the longest gap of the same loop idle, in
// the same run. Then readings are cancelled at several points and the time
// from the cancel to the window hearing the worker's end is printed.
#include "routes/widgets/RouteImporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <zip.h>

namespace {

// `trips` trips of `calls` stops over `patterns` stop lists, in 50 routes
// with zone fares: about 52 bytes of stop_times.txt a call.
bool WriteFeed(const QString& path, int trips, int calls, int patterns, qint64* stopTimesBytes)
{
    const int stopCount = 5000, routes = 50;
    QByteArray stops = "stop_id,stop_name,zone_id\n";
    for (int s = 0; s < stopCount; ++s)
        stops += QStringLiteral("S%1,停留所%1,Z%2\n").arg(s).arg(s % 400).toUtf8();
    QByteArray routesTxt = "route_id,route_long_name\n";
    QByteArray rules = "fare_id,route_id,origin_id,destination_id\n";
    for (int r = 0; r < routes; ++r) {
        routesTxt += QStringLiteral("R%1,系統%1\n").arg(r).toUtf8();
        for (int z = 0; z < 40; ++z)
            rules += QStringLiteral("F150,R%1,Z%2,Z%3\n").arg(r).arg(z).arg(z + 1).toUtf8();
    }
    QByteArray tripsTxt = "route_id,service_id,trip_id,trip_headsign\n";
    QByteArray times
        = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\n";
    times.reserve(qsizetype(trips) * calls * 52);
    for (int t = 0; t < trips; ++t) {
        const int pattern = t % patterns;
        tripsTxt += QStringLiteral("R%1,平日,trip_%2,行先%1\n").arg(pattern % routes).arg(t).toUtf8();
        unsigned x = 2654435761u * static_cast<unsigned>(pattern + 1);
        for (int c = 0; c < calls; ++c) {
            x = x * 1103515245u + 12345u;
            char line[128];
            const int n = std::snprintf(line, sizeof line, "trip_%d,%02d:%02d:00,%02d:%02d:00,S%u,%d,0,0\n",
                t, 6 + c / 60, c % 60, 6 + c / 60, c % 60, (x >> 8) % stopCount, c + 1);
            times.append(line, n);
        }
    }
    *stopTimesBytes = times.size();
    const std::vector<std::pair<const char*, QByteArray>> files { { "routes.txt", routesTxt },
        { "trips.txt", tripsTxt }, { "stops.txt", stops }, { "stop_times.txt", times },
        { "fare_attributes.txt", "fare_id,price\nF150,150\n" }, { "fare_rules.txt", rules } };
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, bytes] : files) {
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        const zip_int64_t i = zip_file_add(z, name, s, 0);
        if (i < 0)
            return false;
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
    }
    return zip_close(z) == 0;
}

// Ticks of a 1 ms timer on the window's thread: the longest gap between two.
class LoopWatch {
public:
    LoopWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            ++ticks_;
        });
    }
    void Start()
    {
        longest_ = 0;
        ticks_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    double LongestMs() const { return static_cast<double>(longest_) / 1e6; }
    int Ticks() const { return ticks_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int ticks_ = 0;
};

// Runs the loop until the window's reading ends, or `ms` passed; whether it ended.
bool RunUntilEnded(RouteImporter& w, int ms, bool* ok = nullptr)
{
    QEventLoop loop;
    bool ended = false;
    const auto c = QObject::connect(&w, &RouteImporter::ReadingEnded, &loop, [&](bool good) {
        ended = true;
        if (ok)
            *ok = good;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return ended;
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // --write-feed PATH: only writes the feed there (for the measurement from outside).
    const QStringList args = QCoreApplication::arguments();
    const bool writeOnly = args.size() == 3 && args.at(1) == u"--write-feed";
    const QString feed = writeOnly ? args.at(2) : dir.filePath(QStringLiteral("large.zip"));
    qint64 stopTimes = 0;
    // 2,400,000 calls: about 100 MB of stop_times.txt.
    if (!WriteFeed(feed, 24000, 100, 2000, &stopTimes)) {
        std::printf("cannot write the feed\n");
        return 1;
    }
    if (writeOnly)
        return 0;
    std::printf("feed: stop_times.txt %.1f MB, archive %.1f MB\n", static_cast<double>(stopTimes) / 1e6,
        static_cast<double>(QFileInfo(feed).size()) / 1e6);

    RouteImporter w(dir.filePath(QStringLiteral("routes")), nullptr);
    w.show();
    LoopWatch watch;

    // Baseline: the same loop with nothing to do, for as long as a reading takes.
    watch.Start();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    watch.Stop();
    const double baseline = watch.LongestMs();
    const int baselineTicks = watch.Ticks();

    // The whole reading, with the window's loop timed throughout.
    QElapsedTimer reading;
    reading.start();
    watch.Start();
    w.OpenFeed(feed);
    bool ok = false;
    if (!RunUntilEnded(w, 600000, &ok) || !ok) {
        std::printf("the feed was not read: %s\n", qPrintable(w.Message()));
        return 1;
    }
    watch.Stop();
    const double readMs = static_cast<double>(reading.elapsed());
    const double longest = watch.LongestMs();
    std::printf("reading: %.0f ms, %d patterns listed\n", readMs, w.Patterns().rowCount());
    std::printf("window loop, longest gap: %.1f ms while reading (%d ticks in %.0f ms), %.1f ms idle "
                "(%d ticks in 1000 ms); goal 50 ms: %s\n",
        longest, watch.Ticks(), readMs, baseline, baselineTicks, Verdict(longest <= 50));

    // The same feed again, over the listing of the first: the old listing goes too.
    watch.Start();
    reading.restart();
    w.OpenFeed(feed);
    if (!RunUntilEnded(w, 600000, &ok) || !ok)
        return 1;
    watch.Stop();
    std::printf(
        "reading again over its listing: %.0f ms; window loop, longest gap: %.1f ms; goal 50 ms: %s\n",
        static_cast<double>(reading.elapsed()), watch.LongestMs(), Verdict(watch.LongestMs() <= 50));

    // Cancels at points through the reading: stop_times.txt, the listing.
    double worst = 0;
    for (const double at : { 0.05, 0.3, 0.6, 0.9 }) {
        w.OpenFeed(feed);
        const int wait = static_cast<int>(readMs * at);
        if (RunUntilEnded(w, wait)) {
            std::printf("cancel at %d ms: the reading had ended\n", wait);
            continue;
        }
        QElapsedTimer t;
        t.start();
        w.Cancel();
        if (!RunUntilEnded(w, 60000)) {
            std::printf("cancel at %d ms: no end within 60 s\n", wait);
            return 1;
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        std::printf("cancel at %d ms: ended %.1f ms later (%s)\n", wait, ms, qPrintable(w.Message()));
    }
    std::printf("cancel to end, longest: %.1f ms (%.1f%% of the whole reading); goal 200 ms: %s\n", worst,
        100 * worst / readMs, Verdict(worst <= 200));
    return 0;
}
