// Time to draw one board picture as n47-render does (windows built, route
// set and stepped, board grabbed), against grabbing an already drawn board.
#include "render/BoardRender.h"

#include "platform/Typefaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Times one board picture in two settings: inside this process, where the fastest of several
// repeats counts, and as a whole command, where medians over paired rounds count. The in-process
// part runs first because its picture is also what the grab baseline shows and where the printed
// sizes come from. A missing picture or a failed command ends the program with code 1, while the
// goal is only printed and does not change the exit code.
double BestMs(int rounds, const std::function<void()>& fn)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        fn();
        // The minimum is kept because other load on the machine can only lengthen a round;
        // 2,500,000 ns counts as 2.5 ms.
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    Typefaces::Install();

    RenderRequest request;
    request.routeFile = QStringLiteral(N47_SAMPLE "/1.hy3");
    request.stop = 20;
    QImage last;
    const double render = BestMs(5, [&] {
        const IoResult<QImage> r = BoardRender::Render(request);
        // A failed draw becomes a null image, so the check after the timing sees how the last
        // round ended.
        last = r ? r.value() : QImage();
    });
    if (last.isNull()) {
        std::printf("the board could not be drawn\n");
        return 1;
    }
    // Baseline: one grab of a widget of the board's size showing the picture.
    QLabel shown;
    shown.setPixmap(QPixmap::fromImage(last));
    shown.resize(last.size());
    shown.show();
    // Handles the pending show events now, so that the first timed grab does not pay for them.
    QCoreApplication::processEvents();
    QImage copy;
    const double grab = BestMs(20, [&] { copy = shown.grab().toImage(); });
    std::printf("n47-render, one board (route 1, stop 20, %dx%d): %8.2f ms  (grabbing a drawn picture %.2f "
                "ms, %.0fx)\n",
        last.width(), last.height(), render, grab, grab > 0 ? render / grab : 0.0);

    // What a user waits for: the whole command, process start included,
    // against a bare offscreen program writing a PNG of the board's size, in
    // interleaved rounds.
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    const auto run = [&](const QString& program, const QStringList& args) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(program, args);
        // False from the wait covers both a program that never started and one still running after
        // 30 s.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::printf("%s failed\n", qPrintable(program));
            std::exit(1);
        }
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    };
    const QStringList renderArgs { request.routeFile, QStringLiteral("--stop"), QStringLiteral("20"),
        QStringLiteral("-o"), dir.filePath(QStringLiteral("b.png")) };
    const QStringList bareArgs { dir.filePath(QStringLiteral("bare.png")) };
    run(bin + QStringLiteral("/n47-render"), renderArgs); // warm the caches once for each
    run(bin + QStringLiteral("/n47_bare_png"), bareArgs);
    constexpr int kRounds = 20;
    std::vector<double> tool, bare, ratio;
    for (int i = 0; i < kRounds; ++i) {
        tool.push_back(run(bin + QStringLiteral("/n47-render"), renderArgs));
        bare.push_back(run(bin + QStringLiteral("/n47_bare_png"), bareArgs));
        // Each ratio pairs two neighbouring runs, so a slow spell of the machine weighs on both
        // sides: 130 ms against 100 ms gives 1.30.
        ratio.push_back(tool.back() / bare.back());
    }
    // Takes a copy because sorting would reorder the caller's rounds. With 20 values it returns
    // index 10, the upper of the two middle ones.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // Takes a reference because the returned iterators point into the caller's vector and would
    // dangle if it were a copy.
    const auto range = [](const std::vector<double>& v) { return std::minmax_element(v.begin(), v.end()); };
    std::printf("n47-render command, one board, %d interleaved rounds against a bare offscreen program "
                "writing a %dx%d PNG:\n",
        kRounds, last.width(), last.height());
    std::printf("  n47-render   %8.2f ms median  (fastest %.2f, slowest %.2f)\n", median(tool),
        *range(tool).first, *range(tool).second);
    std::printf("  bare program %8.2f ms median  (fastest %.2f, slowest %.2f)\n", median(bare),
        *range(bare).first, *range(bare).second);
    std::printf("  ratio per round %.2fx median  (%.2f ... %.2f)   (goal <= 1.30)\n", median(ratio),
        *range(ratio).first, *range(ratio).second);
    return 0;
}
