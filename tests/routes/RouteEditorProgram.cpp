// The editor window on its own, for the end-to-end run:
//   route_editor --fare-folder DIR [--picture FILE.png] [ROUTE]
// opens ROUTE of DIR (fare files and announcement tables both there), or
// starts with an empty route; with --picture it writes what the window
// shows to FILE.png and ends.
#include "routes/widgets/RouteEditor.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption folder(
        QStringLiteral("fare-folder"), QStringLiteral("folder of the routes"), QStringLiteral("DIR"));
    const QCommandLineOption picture(QStringLiteral("picture"),
        QStringLiteral("write the window to a PNG file and end"), QStringLiteral("FILE"));
    parser.addOption(folder);
    parser.addOption(picture);
    parser.addPositionalArgument(QStringLiteral("route"), QStringLiteral("route number to open"));
    parser.process(app);
    QString dir = parser.value(folder);
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    RouteEditor editor({ dir, dir });
    if (!parser.positionalArguments().isEmpty())
        editor.OpenRoute(parser.positionalArguments().front().toInt());
    editor.show();
    if (parser.isSet(picture)) {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        return editor.grab().save(parser.value(picture)) ? 0 : 1;
    }
    return app.exec();
}
