// Figures: what a screen reader's walk over the board costs the program, in
// this process (offscreen, no bus): the 126 cells' names and places read
// through the board's accessible table after each step, against the step
// itself (126 new fares written and the board repainted) in the same run.
// The bus's own cost (D-Bus messages to the reader) is not in these figures.
#include "BoardTiming.h"
#include "controls/widgets/mdlN47_000.h"
#include "frame/ApplyDefaults.h"
#include "frame/Form1.h"
#include "platform/Typefaces.h"
#include "settings/SettingsStore.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Typefaces::Install();

    SettingsStore settings;
    Form1 board;
    mdlN47_000::Cells cells {};
    for (int k = 0; k <= Form1::kCells; ++k)
        cells[size_t(k)] = board.Degit[size_t(k)];
    mdlN47_000::InitDegitCells(cells);
    BoardStart::ApplyDefaults(settings, board);
    board.show();
    QCoreApplication::processEvents();
    PaintCounter paints;
    board.installEventFilter(&paints);

    auto step = [&](int i) {
        for (int k = 1; k <= Form1::kCells; ++k)
            board.SetCellValue(k, 100 + 10 * (i % 300) + k);
        UntilPainted(paints);
    };
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&board)->tableInterface();
    qsizetype chars = 0;
    auto read = [&](int) {
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                QAccessibleInterface* cell = table->cellAt(r, c);
                chars += cell->text(QAccessible::Name).size() + cell->rect().width();
            }
    };
    for (int i = 0; i < 30; ++i) {
        step(i);
        read(i);
    }
    const auto [smed, sp95] = Time(200, 5, step);
    // The read after each step, timed alone (the step before it untimed).
    std::vector<double> us;
    for (int i = 0; i < 200; ++i) {
        step(i);
        QElapsedTimer t;
        t.start();
        read(i);
        us.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(us.begin(), us.end());
    const double rmed = us[us.size() / 2], rp95 = us[us.size() * 95 / 100];
    std::printf("a screen reader's walk of the board in process (126 names and places), offscreen:\n");
    std::printf("  baseline: a step (126 cells written, board repainted)  median %8.1f us  p95 %8.1f us\n",
        smed, sp95);
    std::printf("  the 126 cells read after it                            median %8.1f us  p95 %8.1f us\n",
        rmed, rp95);
    std::printf("  ratio %.3f   (checksum %lld)\n", rmed / smed, static_cast<long long>(chars % 1000));
    return 0;
}
