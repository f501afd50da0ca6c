/*
 * Turns the argument list into either a StartOptions or an exit code with the message already
 * printed. ParseCommandLine works in stages, each of which may end it: Qt's parse of the adjusted
 * list, help and version, stray arguments, the folder check, then the ride options. `start` is
 * filled only at the very end, so an early return leaves it empty, with exit code 0 after help or
 * version and 2 after an error.
 */
#include "frame/StartOptions.h"

#include "ride/core/RideSchedule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

// The bytes are written by length and not as a format string, so a percent sign in a quoted
// argument comes out unchanged.
void Print(FILE* to, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("N47 運賃表示器シミュレーター: a bus fare display board and its operation panel."));
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Show the version and exit."));
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("Read and write the settings in FILE instead of the usual place."),
        QStringLiteral("FILE"));
    const QCommandLineOption fareFolder(QStringLiteral("fare-folder"),
        QStringLiteral("Look up route files (*.hy3) and announcement tables (*tp.csv) in DIR for this run,"
                       " whatever the options say; the options are left as they are."),
        QStringLiteral("DIR"));
    const QCommandLineOption ride(QStringLiteral("ride"),
        QStringLiteral("Set route N at section 1 and ride its timetable (<N>tt.csv beside the fare file;"
                       " without one, the ride window's time between stops): the board steps at each"
                       " arrival and the tape announces the next stop at each departure."),
        QStringLiteral("N"));
    const QCommandLineOption speed(QStringLiteral("speed"),
        QStringLiteral("With --ride: X times the timetable's pace, one of 1, 2, 5, 10, 30, 60 (default 1)."),
        QStringLiteral("X"));
    const QCommandLineOption from(QStringLiteral("from"),
        QStringLiteral("With --ride: start at stop number STOP of the route (default 1)."),
        QStringLiteral("STOP"));
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"),
        QStringLiteral("Show the board alone on a whole screen, scaled to fill it (F11 switches back)."
                       " SCREEN is its number from 0 or its name; without it, a screen other than the"
                       " panel's when there is one."),
        QStringLiteral("SCREEN"));
    parser.addOptions({ help, version, settings, fareFolder, ride, speed, from, fullScreen });

    CommandLine out;
    const QString program = QStringLiteral("N47");
    // SCREEN may be left out: "--fullscreen" alone, or followed by another
    // option, takes an empty value.
    QStringList args = arguments;
    // Begins at 1 to pass over the program name. `--fullscreen 1` becomes `--fullscreen=1`, while
    // `--fullscreen --ride 5` becomes `--fullscreen=` and leaves --ride alone. The size is read
    // anew on each pass because takeAt shortens the list.
    for (qsizetype i = 1; i < args.size(); ++i)
        if (args[i] == QStringLiteral("--fullscreen")) {
            const bool named = i + 1 < args.size() && !args[i + 1].startsWith(QLatin1Char('-'));
            args[i] = QStringLiteral("--fullscreen=") + (named ? args.takeAt(i + 1) : QString());
        }
    // parse() reports an unknown option or a missing value through its result and does not end the
    // process itself.
    if (!parser.parse(args)) {
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, parser.errorText()));
        out.exitCode = 2;
        return out;
    }
    // Help and version come before the checks on values, so `--help --speed 7` prints the help and
    // gives exit code 0.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Without an application object the parser cannot name the program.
        text.replace(QStringLiteral("<executable_name>"), program);
        Print(stdout, text);
        return out;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("%1 %2\n").arg(program, QStringLiteral(N47_VERSION_TEXT)));
        return out;
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr,
            QStringLiteral("%1: unexpected argument '%2'\nTry '%1 --help'.\n")
                .arg(program, parser.positionalArguments().first()));
        out.exitCode = 2;
        return out;
    }
    if (parser.isSet(fareFolder)) {
        // A run on a folder that is not there would refuse every route later
        // with no word of the folder; it is refused here instead.
        const QString dir = parser.value(fareFolder);
        // isDir() is false for a missing path as well as for a plain file; exists() then picks the
        // wording.
        const QFileInfo fi(dir);
        if (!fi.isDir()) {
            Print(stderr,
                QStringLiteral("%1: --fare-folder: \"%2\" %3\n")
                    .arg(program, dir,
                        fi.exists() ? QStringLiteral("is not a folder") : QStringLiteral("does not exist")));
            out.exitCode = 2;
            return out;
        }
    }
    StartOptions options;
    // Returns a copy of `out` with the code set to 2 and `start` still empty, so a failed check
    // can end the function with `return refuse(...)`.
    const auto refuse = [&](const QString& what) {
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, what));
        out.exitCode = 2;
        return out;
    };
    // Accepts a whole number from low to high, both included. toInt also fails on trailing text
    // and on values beyond an int, so `12a` gives nullopt just as 302 does for --from.
    const auto number = [&](const QCommandLineOption& option, int low, int high) -> std::optional<int> {
        bool ok = false;
        const int v = parser.value(option).toInt(&ok);
        if (!ok || v < low || v > high)
            return std::nullopt;
        return v;
    };
    if (parser.isSet(ride)) {
        // Route 0 is allowed, so the test below asks whether the optional holds a value, not
        // whether the number is zero.
        options.rideRoute = number(ride, 0, 99999);
        if (!options.rideRoute)
            return refuse(
                QStringLiteral("--ride: \"%1\" is not a route number (0 to 99999)").arg(parser.value(ride)));
    }
    if (parser.isSet(speed)) {
        // The range is only a first sieve: 7 passes it and is left for IsRideSpeed to judge. The
        // order of the test matters, as *x may be read only when x holds a value.
        const std::optional<int> x = number(speed, 1, 60);
        if (!x || !IsRideSpeed(*x))
            return refuse(
                QStringLiteral("--speed: \"%1\" is not one of 1, 2, 5, 10, 30, 60").arg(parser.value(speed)));
        options.rideSpeed = *x;
    }
    if (parser.isSet(from)) {
        // A fixed limit only: the route's files are not read here, so a stop number beyond the end
        // of a shorter route gets past this point.
        const std::optional<int> n = number(from, 1, 301);
        if (!n)
            return refuse(
                QStringLiteral("--from: \"%1\" is not a stop number (1 to 301)").arg(parser.value(from)));
        options.rideFrom = *n;
    }
    // Asks whether the options were given, not what they hold: `--speed 1` without --ride is
    // refused although 1 is the default. A bad value has already been reported by the checks
    // above.
    if ((parser.isSet(speed) || parser.isSet(from)) && !options.rideRoute)
        return refuse(QStringLiteral("--speed and --from go with --ride"));
    options.settingsFile = parser.value(settings);
    options.fareFolder = parser.value(fareFolder);
    // Needs its own flag, because an empty fullScreenOn can mean that the option is absent or that
    // it names no screen.
    options.fullScreen = parser.isSet(fullScreen);
    options.fullScreenOn = parser.value(fullScreen);
    out.start = options;
    return out;
}
