// Figures: painting digit cells from their pictures, and the scroller's CPU share.
#include "controls/core/DegitPaint.h"
#include "controls/core/M_DegitModel.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

double CpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU share of one core while the event loop runs for `ms`.
double CpuShare(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    loop.exec();
    return (CpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

template <typename F> double MicrosPer(int runs, F&& f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        f(i);
    return double(t.nsecsElapsed()) / 1e3 / runs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The board's grid: 7 rows of 18 cells, 52 x 20 pixels each.
    QWidget board;
    board.resize(18 * 56, 7 * 40);
    std::vector<M_Degit*> cells;
    for (int k = 0; k < 126; ++k) {
        auto* c = new M_Degit(&board);
        c->move((k % 18) * 56, (k / 18) * 40);
        c->SetDegitStyle(1);
        c->SetValue(100 + k * 10);
        cells.push_back(c);
    }
    QImage target(board.size(), QImage::Format_RGB32);
    QImage one(cells[0]->size(), QImage::Format_RGB32);

    for (int i = 0; i < 20; ++i) // warm up
        board.render(&target);
    const double oneCell = MicrosPer(5000, [&](int) { cells[0]->render(&one); });
    const double allCells = MicrosPer(500, [&](int) { board.render(&target); });
    // Baseline: the bare board with its children but nothing to paint in them.
    QWidget empty;
    empty.resize(board.size());
    for (int k = 0; k < 126; ++k) {
        auto* w = new QWidget(&empty);
        w->setGeometry(cells[size_t(k)]->geometry());
    }
    const double emptyBoard = MicrosPer(500, [&](int) { empty.render(&target); });
    // Rebuilding a picture (a redrawing setter, then the picture shown), for comparison.
    const double rebuild = MicrosPer(126 * 40, [&](int i) {
        cells[size_t(i % 126)]->SetValue(i);
        (void)cells[size_t(i % 126)]->Picture();
    });
    // Start-up's preparation of a cell: two redrawing setters, one picture.
    const double prepare = MicrosPer(126 * 40, [&](int i) {
        M_Degit* c = cells[size_t(i % 126)];
        c->SetDegitStyle(1);
        c->ResetDegit(false);
        (void)c->Picture();
    });

    // What a step asks of the cells: every cell a new value, its picture
    // rebuilt, and the board rendered (the figures above leave the rebuilds out).
    int stepNo = 0;
    const double cellStep = MicrosPer(300, [&](int) {
        ++stepNo;
        for (int k = 0; k < 126; ++k)
            cells[size_t(k)]->SetValue(100 + 10 * (stepNo % 300) + k);
        board.render(&target);
    });
    // The quick drawing against drawing every segment with paths, per picture.
    QImage quick(cells[0]->size(), QImage::Format_RGB32), reference(quick.size(), QImage::Format_RGB32);
    const M_DegitModel& model = cells[0]->Model();
    const double quickDraw
        = MicrosPer(20000, [&](int i) { DegitPaint::Draw(quick, model, QString::number(1000 + i % 9000)); });
    const double referenceDraw = MicrosPer(
        2000, [&](int i) { DegitPaint::DrawReference(reference, model, QString::number(1000 + i % 9000)); });

    std::printf("digit cell: paint one from its picture   %8.1f us\n", oneCell);
    std::printf("digit cell: paint all 126 (board render) %8.1f us  (goal < 2000 us)\n", allCells);
    std::printf("            baseline: board of 126 empty children %8.1f us  ratio %.2f\n", emptyBoard,
        allCells / emptyBoard);
    std::printf("digit cell: rebuild one picture (SetValue) %6.1f us; 126 rebuilds %.1f us\n", rebuild,
        rebuild * 126);
    std::printf(
        "digit cell: style + blank before first paint %5.1f us; 126 cells %.1f us\n", prepare, prepare * 126);
    std::printf("digit cell: a step (126 new values, pictures rebuilt, board rendered) %8.1f us"
                "  ratio %.2f to the empty board\n",
        cellStep, cellStep / emptyBoard);
    std::printf("digit cell: draw one picture from glyph masks %6.2f us; with segment paths %6.2f us"
                "  (ratio %.1f)\n",
        quickDraw, referenceDraw, referenceDraw / quickDraw);

    // Scroller: setting a name and painting it, a usual stop name against the
    // longest a fare file can hold (65,534 bytes), hidden as during a step.
    {
        ChimeiCtl_B step;
        QImage shot(step.size(), QImage::Format_RGB32);
        const QString usual = QString::fromUtf16(u"市立総合医療センター前");
        const QString longest = QString(32767, QChar(u'中'));
        for (int i = 0; i < 5; ++i)
            step.SetChimei(usual);
        const double usualMs = MicrosPer(50, [&](int) {
            step.SetChimei(usual);
            step.render(&shot);
        }) / 1e3;
        const double longestMs = MicrosPer(20, [&](int) {
            step.SetChimei(longest);
            step.render(&shot);
        }) / 1e3;
        std::printf("scroller: set and paint a name of 11 characters %7.3f ms; of 32,767 characters %7.3f ms"
                    "  ratio %.1f\n",
            usualMs, longestMs, longestMs / usualMs);
    }

    // Scroller: a long name scrolling in a shown control, against an idle loop.
    const double idle = CpuShare(2000);
    ChimeiCtl_B scroller;
    scroller.show();
    scroller.SetScrollStartWait(0);
    const QString name = QString::fromUtf16(u"市立総合医療センター前経由駅前行き");
    for (int speed : { 5, 200, 2000 }) {
        scroller.SetSpeed(qint16(speed));
        scroller.SetChimei(name);
        const double share = CpuShare(5000);
        std::printf(
            "scroller: speed %4d, 5 s shown: %.2f %% of one core (idle loop %.2f %%)  (goal < 2 %%)\n", speed,
            share * 100, idle * 100);
    }
    scroller.hide();
    scroller.SetSpeed(5);
    scroller.SetChimei(name);
    std::printf("scroller: hidden, 5 s: %.2f %% of one core\n", CpuShare(5000) * 100);
    return 0;
}
