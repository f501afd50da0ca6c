// n47-render: draws the fare board (or the operation panel, or the options
// dialog) for one stop of a route into a PNG file, or records a timetable ride
// of the board, without a display.
#include "render/BoardRender.h"
#include "render/RideRender.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStyleFactory>
#include <QTextStream>

#include "frame/StylePictures.h"
#include "platform/Typefaces.h"

namespace {

// These are the process exit codes. Usage is for arguments turned down before any drawing starts,
// and BadFile is for a render that fails or a picture that cannot be written.
enum Exit { Ok = 0, BadFile = 1, Usage = 2 };

// Hands the code straight back, so a caller can report and leave in one return statement.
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
    // All debug messages are dropped, but warnings only when they start with one of the two texts.
    // Everything else must be printed here, because an installed handler replaces Qt's own output.
    if (type == QtDebugMsg
        || (type == QtWarningMsg
            && (text.startsWith(QStringLiteral("This plugin does not support"))
                || text.startsWith(QStringLiteral("QStandardPaths:")))))
        return;
    QTextStream err(stderr);
    err << qFormatLogMessage(type, context, text) << Qt::endl;
}

// Checks the ride's arguments, runs the ride and returns the exit code for main. Every number is
// checked before Render is called, so a bad one is refused before any recording begins.
int RecordRide(const QCommandLineParser& parser, const QStringList& args, const QCommandLineOption& speed,
    const QCommandLineOption& from, const QCommandLineOption& interval, const QCommandLineOption& framesDir,
    const QCommandLineOption& settings)
{
    // The frames folder has no default and must be given. The speed, start stop and interval fall
    // back on their options' defaults, and the settings file may stay empty.
    if (args.size() != 1 || !parser.isSet(framesDir))
        return Fail(
            QStringLiteral("usage: n47-render ROUTE.hy3 --ride [--speed X] [--from STOP] [--interval S] "
                           "[--settings FILE.in4] --frames DIR"),
            Usage);
    RideRenderRequest request;
    request.routeFile = args.first();
    request.framesDir = parser.value(framesDir);
    request.settingsFile = parser.value(settings);
    bool ok = false;
    // toInt clears ok for text that is not a whole number, such as "1.5" or "2x", so ok is tested
    // before the value. IsRideSpeed then decides which whole numbers pass.
    request.speed = parser.value(speed).toInt(&ok);
    if (!ok || !IsRideSpeed(request.speed))
        return Fail(QStringLiteral("the speed must be 1, 2, 5, 10, 30 or 60"), Usage);
    // Sections go up to 300 and a route has one more stop than sections, hence 301. This is only
    // the general limit; the length of this route is not known here.
    request.from = parser.value(from).toInt(&ok);
    if (!ok || request.from < 1 || request.from > 301)
        return Fail(QStringLiteral("the stop must be a number from 1 to 301"), Usage);
    request.interval = parser.value(interval).toInt(&ok);
    if (!ok || request.interval < 1 || request.interval > 24 * 3600)
        return Fail(QStringLiteral("the interval must be a number of seconds from 1 to 86400"), Usage);

    // Notes are printed before the result is tested, so they also appear when the ride fails. They
    // go to stderr, which leaves stdout with nothing but the summary line.
    const RideRenderResult r = RideRender::Render(request);
    QTextStream err(stderr);
    err.setEncoding(QStringConverter::Utf8);
    for (const QString& note : r.notes)
        err << "n47-render: " << note << Qt::endl;
    if (!r.Ok())
        return Fail(r.error, BadFile);
    QTextStream o(stdout);
    o.setEncoding(QStringConverter::Utf8);
    o << r.frames.size() << " frames, " << r.sounds << " sounds, " << QString::number(r.seconds, 'f', 1)
      << " s in " << request.framesDir << Qt::endl;
    return Ok;
}

} // namespace

// Sets up Qt, reads the command line and passes control either to RecordRide or to a single
// picture. The platform variable has to be set before QApplication is constructed, as it is read
// there; a value already in the environment is kept.
int main(int argc, char** argv)
{
    // The board is drawn off screen whatever display there is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed ahead of QApplication so that messages from loading the platform plugin pass
    // through the filter too.
    qInstallMessageHandler(QuietPlatform);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("n47-render"));
    QApplication::setApplicationVersion(QStringLiteral(N47_VERSION_TEXT));
    // create returns null if the style is not available, and the default style then stays.
    // setStyle takes ownership of the object, so it is not deleted here.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    StylePictures::Install();
    Typefaces::Install();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the N47 fare board for one stop of a route as a PNG picture, or records a "
                       "timetable ride of the route as pictures, a WAV and a list of frame times."));
    parser.addHelpOption();
    parser.addVersionOption();
    // This only feeds the help text. The parser does not enforce the number of files, so both
    // modes test args.size() themselves.
    parser.addPositionalArgument(QStringLiteral("route.hy3"), QStringLiteral("the route's fare file"));
    // Has no default, unlike the section, so that isSet can tell whether a stop was asked for.
    const QCommandLineOption stop(QStringLiteral("stop"),
        QStringLiteral("the stop shown (default: the section's stop)"), QStringLiteral("N"));
    const QCommandLineOption section(QStringLiteral("section"),
        QStringLiteral("the starting section (default 1)"), QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption lateNight(
        QStringLiteral("late-night"), QStringLiteral("late-night fares (doubled)"));
    const QCommandLineOption settings(
        QStringLiteral("settings"), QStringLiteral("settings file to draw with"), QStringLiteral("FILE.in4"));
    // "board.png" is the placeholder shown in the help, not a default: without -o no picture is
    // drawn.
    const QCommandLineOption out(QStringList { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("the PNG file to write"), QStringLiteral("board.png"));
    const QCommandLineOption ride(QStringLiteral("ride"),
        QStringLiteral("record a ride of the route on its timetable (ROUTEtt.csv beside it) into --frames"));
    const QCommandLineOption speed(QStringLiteral("speed"),
        QStringLiteral("the ride's speed: 1, 2, 5, 10, 30 or 60 (default 1)"), QStringLiteral("X"),
        QStringLiteral("1"));
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("the stop the ride starts at (default 1)"), QStringLiteral("STOP"),
        QStringLiteral("1"));
    const QCommandLineOption interval(QStringLiteral("interval"),
        QStringLiteral("seconds between stops for a route without a timetable (default 90)"),
        QStringLiteral("S"), QString::number(kDefaultStopInterval));
    const QCommandLineOption framesDir(QStringLiteral("frames"),
        QStringLiteral("the folder for the ride's pictures, ride.wav, frames.txt and frames.ffconcat"),
        QStringLiteral("DIR"));
    const QCommandLineOption window(QStringLiteral("window"),
        QStringLiteral("the window drawn: board (default), panel or options"), QStringLiteral("WINDOW"),
        QStringLiteral("board"));
    parser.addOptions(
        { stop, section, lateNight, settings, window, out, ride, speed, from, interval, framesDir });
    // Ends the program by itself for --help, --version and unknown options, so the code below runs
    // only with a command line that parsed.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Tested before the check for -o, which a ride does not need. Options that RecordRide is not
    // given, such as --section or --window, have no effect on a ride.
    if (parser.isSet(ride))
        return RecordRide(parser, args, speed, from, interval, framesDir, settings);
    if (args.size() != 1 || !parser.isSet(out))
        return Fail(
            QStringLiteral("usage: n47-render ROUTE.hy3 [--stop N] [--section S] [--late-night] "
                           "[--settings FILE.in4] [--window board|panel|options] -o board.png\n"
                           "       n47-render ROUTE.hy3 --ride [--speed X] [--from STOP] [--interval S] "
                           "[--settings FILE.in4] --frames DIR"),
            Usage);
    RenderRequest request;
    request.routeFile = args.first();
    bool ok = false;
    // Only the general range is tested here. Render compares the section and stop with the route
    // itself: section 300 of a route with 20 stops passes this line, is refused there and ends as
    // BadFile.
    request.section = parser.value(section).toInt(&ok);
    if (!ok || request.section < 1 || request.section > 300)
        return Fail(QStringLiteral("the section must be a number from 1 to 300"), Usage);
    // Without --stop the request keeps 0, which Render takes as the section's own stop, so
    // --section 5 alone draws stop 5. A typed 0 is refused.
    if (parser.isSet(stop)) {
        request.stop = parser.value(stop).toInt(&ok);
        if (!ok || request.stop < 1 || request.stop > 301)
            return Fail(QStringLiteral("the stop must be a number from 1 to 301"), Usage);
    }
    request.lateNight = parser.isSet(lateNight);
    // Empty when the option is not given, which selects the default settings.
    request.settingsFile = parser.value(settings);
    const QString windowName = parser.value(window);
    // The names are compared exactly, so "Board" with a capital is refused.
    if (windowName == u"board")
        request.window = RenderWindow::Board;
    else if (windowName == u"panel")
        request.window = RenderWindow::Panel;
    else if (windowName == u"options")
        request.window = RenderWindow::Options;
    else
        return Fail(QStringLiteral("the window must be board, panel or options"), Usage);

    const IoResult<QImage> r = BoardRender::Render(request);
    if (!r)
        return Fail(r.error().message, BadFile);
    // zlib's fast levels: the board's picture is written in two thirds of
    // the time of the default level and hardly larger (as the ride's frames).
    if (!r.value().save(parser.value(out), "PNG", 80))
        return Fail(QStringLiteral("cannot write %1").arg(parser.value(out)), BadFile);
    return Ok;
}
