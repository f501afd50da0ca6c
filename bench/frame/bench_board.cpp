// Figures: one step of the board in this process (offscreen, no X server):
// 126 new fares written into the cells and the board repainted at once,
// against a bare widget repainting the same 126 boxes with plain fills.
#include "controls/widgets/mdlN47_000.h"
#include "frame/ApplyDefaults.h"
#include "frame/Fonts.h"
#include "frame/Form1.h"
#include "resources/PanelLayout.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class Fills : public QWidget {
public:
    int step = 0;
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        const QColor c = step % 2 ? QColor(248, 210, 114) : QColor(128, 128, 128);
        for (int k = 1; k <= 126; ++k)
            if (event->region().intersects(PanelLayout::CellRect(k)))
                p.fillRect(PanelLayout::CellRect(k), c);
    }
};

// Median and 95th percentile of `runs` timings of f, in microseconds.
template <typename F> std::pair<double, double> Time(int runs, F&& f)
{
    std::vector<double> us;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        us.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(us.begin(), us.end());
    return { us[us.size() / 2], us[us.size() * 95 / 100] };
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutes();

    SettingsStore settings;
    Form1 board;
    mdlN47_000::Cells cells {};
    for (int k = 0; k <= Form1::kCells; ++k)
        cells[size_t(k)] = board.Degit[size_t(k)];
    mdlN47_000::InitDegitCells(cells);
    mdlN47_000::ApplyDefaults(settings, board);
    board.ApplyRegion();
    board.show();
    QCoreApplication::processEvents();

    Fills fills;
    fills.resize(board.size());
    fills.show();
    QCoreApplication::processEvents();

    // Every cell changes at every step, as on a long route.
    auto step = [&](int i) {
        for (int k = 1; k <= Form1::kCells; ++k)
            board.SetCellValue(k, 100 + 10 * (i % 300) + k);
        QCoreApplication::processEvents(); // the pending repaint, as a step's own does
    };
    for (int i = 0; i < 50; ++i)
        step(i);
    const auto [med, p95] = Time(600, step);
    auto fill = [&](int i) {
        fills.step = i;
        for (int k = 1; k <= 126; ++k)
            fills.update(PanelLayout::CellRect(k));
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 50; ++i)
        fill(i);
    const auto [fmed, fp95] = Time(600, fill);
    // The same fares again: nothing to draw.
    auto same = [&](int) {
        for (int k = 1; k <= Form1::kCells; ++k)
            board.SetCellValue(k, 100 + k);
        QCoreApplication::processEvents();
    };
    same(0);
    const auto [smed, sp95] = Time(600, same);

    std::printf("board step in process (126 cells written, board repainted), offscreen:\n");
    std::printf("  N47 board          median %7.1f us  p95 %7.1f us\n", med, p95);
    std::printf("  baseline: 126 box fills in one widget  median %7.1f us  p95 %7.1f us   ratio %.2f\n", fmed,
        fp95, med / fmed);
    std::printf("  same fares again (nothing changes)     median %7.1f us  p95 %7.1f us\n", smed, sp95);
    return 0;
}
