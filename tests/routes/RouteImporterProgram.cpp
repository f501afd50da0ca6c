// The import window on its own, for the end-to-end run:
//   route_importer --fare-folder DIR [--picture FILE.png] [FEED]
// writes routes to DIR; a route the user sets on the board is printed as
// "set route N in DIR". With FEED it starts reading that feed; with
// --picture it waits for the reading, writes what the window shows to
// FILE.png and ends.
#include "routes/widgets/RouteImporter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

namespace {

class PrintingTarget : public ImportedRouteTarget {
public:
    void SetImportedRoute(int route, const QString& folder) override
    {
        std::printf("set route %d in %s\n", route, folder.toUtf8().constData());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption folder(QStringLiteral("fare-folder"),
        QStringLiteral("folder the routes are written to"), QStringLiteral("DIR"));
    const QCommandLineOption picture(QStringLiteral("picture"),
        QStringLiteral("write the window to a PNG file and end"), QStringLiteral("FILE"));
    parser.addOption(folder);
    parser.addOption(picture);
    parser.addPositionalArgument(QStringLiteral("feed"), QStringLiteral("feed to read at once"));
    parser.process(app);
    PrintingTarget target;
    RouteImporter window(parser.value(folder), &target);
    window.show();
    const QStringList feeds = parser.positionalArguments();
    if (parser.isSet(picture)) {
        if (!feeds.isEmpty()) {
            QEventLoop wait;
            QObject::connect(&window, &RouteImporter::ReadingEnded, &wait, &QEventLoop::quit);
            window.OpenFeed(feeds.front());
            wait.exec();
        }
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        return window.grab().save(parser.value(picture)) ? 0 : 1;
    }
    if (!feeds.isEmpty())
        window.OpenFeed(feeds.front());
    return app.exec();
}
