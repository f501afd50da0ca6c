// Figures of the ticket plug-ins: one LM4_DrawSeiriken per sample ticket (what
// every step with the preview on adds) and one LM4_GetPlgInfo. Each call reads
// the file afresh, as the program does, and draws the next stop of a real
// route. The baseline, measured in the same run, is reading the same file's
// bytes alone.
#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "platform/Cp932.h"
#include "vor4ivi/VOR4Ivi.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

volatile long g_sink = 0;

// Microseconds of `calls` single calls, in call order.
std::vector<double> Times(int calls, const std::function<void(int)>& fn)
{
    std::vector<double> us;
    us.reserve(static_cast<size_t>(calls));
    for (int i = 0; i < calls; ++i) {
        QElapsedTimer t;
        t.start();
        fn(i);
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    return us;
}

// Median and worst of calls [from, to).
std::pair<double, double> MedianWorst(const std::vector<double>& us, size_t from = 0, size_t to = SIZE_MAX)
{
    std::vector<double> part(us.begin() + static_cast<std::ptrdiff_t>(std::min(from, us.size())),
        us.begin() + static_cast<std::ptrdiff_t>(std::min(to, us.size())));
    std::sort(part.begin(), part.end());
    return { part[part.size() / 2], part.back() };
}

std::pair<double, double> Spread(int calls, const std::function<void(int)>& fn)
{
    return MedianWorst(Times(calls, fn));
}

double Once(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return static_cast<double>(t.nsecsElapsed()) / 1000.0;
}

// The stop names of the feed's longest stop pattern in code page 932, in the
// order a trip passes them: a ticket drawn at each stop prints the next name.
std::vector<QByteArray> RouteStops(const QString& feedPath)
{
    std::vector<QByteArray> names;
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(feedPath);
    if (!feed)
        return names;
    StopPattern longest;
    for (const StopPattern& pattern : GtfsImport::Patterns(feed.value()))
        if (pattern.stops.size() > longest.stops.size())
            longest = pattern;
    for (const int id : longest.stops)
        names.push_back(Cp932::Encode(feed.value().StopName(id)));
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const char* samples[] = { "plain.4SP", "barcode.4SP", "company.4SP" };
    constexpr int kCalls = 400;
    constexpr double kGoalUs = 2000;
    QImage surface(224, 112, QImage::Format_RGB32);
    const auto device = reinterpret_cast<intptr_t>(static_cast<QPaintDevice*>(&surface));
    const QString feed = QStringLiteral(N47_GTFS_FEEDS "/gtfs.1013.joshin_bus.zip");
    const std::vector<QByteArray> stops = RouteStops(feed);
    if (stops.empty()) {
        std::printf("no stop names in %s\n", qPrintable(feed));
        return 1;
    }
    std::printf("stop names: the %zu stops of the longest pattern of %s, one per call\n", stops.size(),
        qPrintable(feed));

    for (const char* name : samples) {
        const QByteArray path = QByteArray(N47_SAMPLE "/") + name;
        const auto baseline = Spread(kCalls, [&](int) {
            QFile f(QString::fromUtf8(path));
            if (f.open(QIODevice::ReadOnly))
                g_sink = g_sink + f.readAll().size();
        });
        Vor4PlgInfo info {};
        const auto info_
            = Spread(kCalls, [&](int) { g_sink = g_sink + LM4_GetPlgInfo(path.constData(), &info); });
        // Every call draws another ticket number, time and company, as steps do.
        auto draw = [&](int i) {
            surface.fill(Qt::white);
            char time[16];
            std::snprintf(time, sizeof time, "08:%02d:%02d", (i / 60) % 60, i % 60);
            g_sink = g_sink
                + LM4_DrawSeiriken(path.constData(), device,
                    stops[static_cast<size_t>(i) % stops.size()].constData(), "12-24-2008", time, 12,
                    static_cast<int16_t>(1 + i % 126), static_cast<int16_t>(1 + i % 40),
                    static_cast<int16_t>(i % 4 - 1));
        };
        const double first = Once([&] { draw(0); });
        const std::vector<double> times = Times(kCalls, draw);
        const auto drawn = MedianWorst(times);
        // The first pass along the route: each stop's name drawn for the first time.
        const auto firstTrip = MedianWorst(times, 1, stops.size());
        std::printf(
            "%-12s LM4_DrawSeiriken  median %8.1f us, worst %8.1f us, first %8.1f us  (goal <= %.0f us: %s)"
            "  %.1fx file read (%.1f us); first pass along the route median %.1f us, worst %.1f us\n",
            name, drawn.first, drawn.second, first, kGoalUs, drawn.first <= kGoalUs ? "met" : "MISSED",
            drawn.first / baseline.first, baseline.first, firstTrip.first, firstTrip.second);
        std::printf("%-12s LM4_GetPlgInfo    median %8.1f us, worst %8.1f us  %.1fx file read\n", name,
            info_.first, info_.second, info_.first / baseline.first);
    }
    return g_sink == 42 ? 1 : 0;
}
