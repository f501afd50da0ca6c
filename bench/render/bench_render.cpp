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
#include <functional>
#include <vector>

namespace {

double BestMs(int rounds, const std::function<void()>& fn)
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
    QCoreApplication::processEvents();
    QImage copy;
    const double grab = BestMs(20, [&] { copy = shown.grab().toImage(); });
    std::printf("n47-render, one board (route 1, stop 20, %dx%d): %8.2f ms  (grabbing a drawn picture %.2f "
                "ms, %.0fx)\n",
        last.width(), last.height(), render, grab, grab > 0 ? render / grab : 0.0);

    // What a user waits for: the whole command, process start included (median of 5).
    QTemporaryDir dir;
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/n47-render");
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(tool,
            { request.routeFile, QStringLiteral("--stop"), QStringLiteral("20"), QStringLiteral("-o"),
                dir.filePath(QStringLiteral("b.png")) });
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            std::printf("n47-render failed\n");
            return 1;
        }
        runs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    std::printf(
        "n47-render command, one board:                 %8.2f ms median  (fastest %.2f, slowest %.2f)\n",
        runs[2], runs.front(), runs.back());
    return 0;
}
