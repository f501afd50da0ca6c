// Figures: one step of the board in this process (offscreen, no X server):
// 126 new fares written into the cells and the board repainted at once,
// against a bare widget repainting the same 126 boxes with plain fills.
//   bench_board [ZOOM]   the board at ZOOM per cent (100 by default)
#include "BoardTiming.h"
#include "controls/widgets/mdlN47_000.h"
#include "fare/FareFileWriter.h"
#include "frame/AppFrame.h"
#include "frame/ApplyDefaults.h"
#include "frame/Form1.h"
#include "frame/frmCtl.h"
#include "frame/frmCtlTable.h"
#include "platform/Typefaces.h"
#include "resources/PanelLayout.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The runs are a frame apart and more, as a user's steps are, so every run
// pays its own repaint.
constexpr unsigned long kGapMs = 20;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Typefaces::Install();
    const double zoom = argc > 1 ? std::max(1, std::atoi(argv[1])) / 100.0 : 1.0;

    SettingsStore settings;
    Form1 board;
    mdlN47_000::Cells cells {};
    for (int k = 0; k <= Form1::kCells; ++k)
        cells[size_t(k)] = board.Degit[size_t(k)];
    mdlN47_000::InitDegitCells(cells);
    BoardStart::ApplyDefaults(settings, board);
    board.SetZoom(zoom);
    board.ApplyRegion();
    board.show();
    QCoreApplication::processEvents();

    Fills fills;
    fills.resize(board.size()); // the boxes stay at the usual size
    fills.show();
    QCoreApplication::processEvents();

    PaintCounter boardPaints, fillPaints;
    board.installEventFilter(&boardPaints);
    fills.installEventFilter(&fillPaints);

    // Every cell changes at every step, as on a long route.
    auto step = [&](int i) {
        for (int k = 1; k <= Form1::kCells; ++k)
            board.SetCellValue(k, 100 + 10 * (i % 300) + k);
        UntilPainted(boardPaints);
    };
    for (int i = 0; i < 50; ++i)
        step(i);
    const auto [med, p95] = Time(300, kGapMs, step);
    auto fill = [&](int i) {
        fills.step = i;
        for (int k = 1; k <= 126; ++k)
            fills.update(PanelLayout::CellRect(k));
        UntilPainted(fillPaints);
    };
    for (int i = 0; i < 50; ++i)
        fill(i);
    const auto [fmed, fp95] = Time(300, kGapMs, fill);
    // The same fares again: nothing to draw.
    auto same = [&](int) {
        for (int k = 1; k <= Form1::kCells; ++k)
            board.SetCellValue(k, 100 + k);
        QCoreApplication::processEvents();
    };
    same(0);
    const auto [smed, sp95] = Time(300, kGapMs, same);

    // The whole program's step: "データ送り" on the panel with a 301-stop
    // route whose every fare changes, all its ports real (sound, scroller,
    // preview, panel), and the repaint it causes.
    QTemporaryDir dir;
    std::vector<FareRecord> records(301);
    for (int s = 0; s < 301; ++s) {
        records[size_t(s)].StopName = QStringLiteral("停留所%1").arg(s + 1);
        records[size_t(s)].TicketNo = qint16(s + 1);
        for (int c = 1; c <= 126; ++c)
            records[size_t(s)].Values[c] = qint16(100 + 10 * (s + 1) + c);
    }
    QString error;
    FareFileWriter::Write(dir.filePath(QStringLiteral("12.hy3")), FareFileWriter::FileBytes(records), &error);
    StartOptions options; // no settings file from elsewhere
    options.settingsFile = dir.filePath(QStringLiteral("N47.in4"));
    AppFrame frame(options);
    frame.StartUp();
    frame.Board().SetZoom(zoom);
    frame.Settings().SetText(Setting::FareFolder, dir.path());
    frmCtl& panel = frame.Panel();
    panel.Frame1DblClick(0);
    for (int key : { 10, 1, 2, 11, 1 })
        panel.Controls().Get<QPushButton>(PanelControl::CommandButton1, key)->click();
    panel.Controls().Get<QPushButton>(PanelControl::Command1, 1)->click(); // with its lamp test
    QCoreApplication::processEvents();
    if (!panel.Controls().Get<QPushButton>(PanelControl::Command2, 1)->isEnabled()) {
        std::printf("the route did not load: no whole-step figure\n");
        return 1;
    }
    PaintCounter framePaints;
    frame.Board().installEventFilter(&framePaints);
    auto whole = [&](int i) {
        panel.Controls()
            .Get<QPushButton>(PanelControl::Command2, i / 150 % 2 ? 0 : 1)
            ->click(); // forward, then back
        UntilPainted(framePaints);
    };
    const auto [wmed, wp95] = Time(300, kGapMs, whole);

    std::printf(
        "board step in process (126 cells written, board repainted), offscreen, zoom %.0f %%:\n", zoom * 100);
    std::printf("  N47 board          median %7.1f us  p95 %7.1f us\n", med, p95);
    std::printf("  baseline: 126 box fills in one widget  median %7.1f us  p95 %7.1f us   ratio %.2f\n", fmed,
        fp95, med / fmed);
    std::printf("  same fares again (nothing changes)     median %7.1f us  p95 %7.1f us\n", smed, sp95);
    std::printf("whole step in process ('データ送り' clicked, every port real), offscreen:\n");
    std::printf("  median %7.1f us  p95 %7.1f us   ratio %.2f to the box fills\n", wmed, wp95, wmed / fmed);
    return 0;
}
