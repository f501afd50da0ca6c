// Figures of the ticket plug-ins: one LM4_DrawSeiriken per sample ticket (what
// every step with the preview on adds) and one LM4_GetPlgInfo. Each call reads
// the file afresh, as the program does. The baseline, measured in the same
// run, is reading the same file's bytes alone.
#include "platform/VOR4Ivi.h"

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

// Median and worst of `calls` single calls, microseconds.
std::pair<double, double> Spread(int calls, const std::function<void(int)>& fn)
{
    std::vector<double> us;
    us.reserve(static_cast<size_t>(calls));
    for (int i = 0; i < calls; ++i) {
        QElapsedTimer t;
        t.start();
        fn(i);
        us.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return { us[us.size() / 2], us.back() };
}

double Once(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return static_cast<double>(t.nsecsElapsed()) / 1000.0;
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
    const QByteArray stop("\x8e\x73\x96\xaf\x95\x61\x89\x40\x91\x4f"); // 市民病院前 in code page 932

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
                + LM4_DrawSeiriken(path.constData(), device, stop.constData(), "12-24-2008", time, 12,
                    static_cast<int16_t>(1 + i % 126), static_cast<int16_t>(1 + i % 40),
                    static_cast<int16_t>(i % 4 - 1));
        };
        const double first = Once([&] { draw(0); });
        const auto drawn = Spread(kCalls, draw);
        std::printf(
            "%-12s LM4_DrawSeiriken  median %8.1f us, worst %8.1f us, first %8.1f us  (goal <= %.0f us: %s)"
            "  %.1fx file read (%.1f us)\n",
            name, drawn.first, drawn.second, first, kGoalUs, drawn.first <= kGoalUs ? "met" : "MISSED",
            drawn.first / baseline.first, baseline.first);
        std::printf("%-12s LM4_GetPlgInfo    median %8.1f us, worst %8.1f us  %.1fx file read\n", name,
            info_.first, info_.second, info_.first / baseline.first);
    }
    return g_sink == 42 ? 1 : 0;
}
