#pragma once
// Timing helpers of the in-process board benchmarks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

// Counts the paints a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// Runs the event loop until `counter` has seen one more paint (or 1 s passed).
inline void UntilPainted(PaintCounter& counter)
{
    const int before = counter.paints;
    QElapsedTimer t;
    t.start();
    while (counter.paints == before && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
}

// Median and 95th percentile of `runs` timings of f(i), in microseconds, the
// runs `gapMs` apart.
template <typename F> std::pair<double, double> Time(int runs, unsigned long gapMs, F&& f)
{
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        QThread::msleep(gapMs);
        QElapsedTimer t;
        t.start();
        f(i);
        us.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(us.begin(), us.end());
    return { us[us.size() / 2], us[us.size() * 95 / 100] };
}
