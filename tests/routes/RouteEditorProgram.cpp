// The editor window on its own, for the end-to-end run:
//   route_editor --fare-folder DIR [ROUTE]
// opens ROUTE of DIR (fare files and announcement tables both there), or
// starts with an empty route.
#include "routes/widgets/RouteEditor.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption folder(
        QStringLiteral("fare-folder"), QStringLiteral("folder of the routes"), QStringLiteral("DIR"));
    parser.addOption(folder);
    parser.addPositionalArgument(QStringLiteral("route"), QStringLiteral("route number to open"));
    parser.process(app);
    QString dir = parser.value(folder);
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    RouteEditor editor({ dir, dir });
    if (!parser.positionalArguments().isEmpty())
        editor.OpenRoute(parser.positionalArguments().front().toInt());
    editor.show();
    return app.exec();
}
