// n47-render: draws the fare board for one stop of a route into a PNG file,
// without a display.
#include "render/BoardRender.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStyleFactory>
#include <QTextStream>

#include "platform/Typefaces.h"

namespace {

enum Exit { Ok = 0, BadFile = 1, Usage = 2 };

int Fail(const QString& text, int code)
{
    QTextStream err(stderr);
    err.setEncoding(QStringConverter::Utf8);
    err << "n47-render: " << text << Qt::endl;
    return code;
}

// The offscreen platform's notes about window placing, masks and raising
// say nothing about the picture.
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg
        || (type == QtWarningMsg
            && (text.startsWith(QStringLiteral("This plugin does not support"))
                || text.startsWith(QStringLiteral("QStandardPaths:")))))
        return;
    QTextStream err(stderr);
    err << qFormatLogMessage(type, context, text) << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    // The board is drawn off screen whatever display there is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatform);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("n47-render"));
    QApplication::setApplicationVersion(QStringLiteral(N47_VERSION_TEXT));
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    Typefaces::Install();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the N47 fare board for one stop of a route as a PNG picture."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("route.hy3"), QStringLiteral("the route's fare file"));
    const QCommandLineOption stop(QStringLiteral("stop"),
        QStringLiteral("the stop shown (default: the section's stop)"), QStringLiteral("N"));
    const QCommandLineOption section(QStringLiteral("section"),
        QStringLiteral("the starting section (default 1)"), QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption lateNight(
        QStringLiteral("late-night"), QStringLiteral("late-night fares (doubled)"));
    const QCommandLineOption settings(
        QStringLiteral("settings"), QStringLiteral("settings file to draw with"), QStringLiteral("FILE.in4"));
    const QCommandLineOption out(QStringList { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("the PNG file to write"), QStringLiteral("board.png"));
    parser.addOptions({ stop, section, lateNight, settings, out });
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1 || !parser.isSet(out))
        return Fail(QStringLiteral("usage: n47-render ROUTE.hy3 [--stop N] [--section S] [--late-night] "
                                   "[--settings FILE.in4] -o board.png"),
            Usage);
    RenderRequest request;
    request.routeFile = args.first();
    bool ok = false;
    request.section = parser.value(section).toInt(&ok);
    if (!ok || request.section < 1 || request.section > 300)
        return Fail(QStringLiteral("the section must be a number from 1 to 300"), Usage);
    if (parser.isSet(stop)) {
        request.stop = parser.value(stop).toInt(&ok);
        if (!ok || request.stop < 1 || request.stop > 301)
            return Fail(QStringLiteral("the stop must be a number from 1 to 301"), Usage);
    }
    request.lateNight = parser.isSet(lateNight);
    request.settingsFile = parser.value(settings);

    const IoResult<QImage> r = BoardRender::Render(request);
    if (!r)
        return Fail(r.error().message, BadFile);
    if (!r.value().save(parser.value(out), "PNG"))
        return Fail(QStringLiteral("cannot write %1").arg(parser.value(out)), BadFile);
    return Ok;
}
