// n47-farefile: builds fare files (*.hy3) from text and dumps or checks them.
#include "fare/DataIo.h"
#include "fare/FareCsv.h"
#include "fare/FareFileWriter.h"
#include "routes/gtfs/FeedListing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// The process exit codes: Usage for a wrong command line, BadFile for input that cannot be read or
// is refused and for output that cannot be written. Warnings leave the code at Ok.
enum Exit { Ok = 0, BadFile = 1, Usage = 2 };

// The stream is built on the first call and then shared by the whole tool, so the encoding main
// sets on it holds for every later message. Err works the same way for stderr.
QTextStream& Out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& Err()
{
    static QTextStream s(stderr);
    return s;
}

const char kUsage[]
    = "usage:\n"
      "  n47-farefile build <stops.csv> <route.hy3> [--encoding auto|utf-8|cp932]\n"
      "                                               make a fare file from text\n"
      "  n47-farefile dump <route.hy3>                print a fare file as text\n"
      "  n47-farefile check <route.hy3> [section]     tell whether the program loads it\n"
      "  n47-farefile gtfs <feed.zip>                 list a GTFS-JP feed's routes and stop patterns\n"
      "  n47-farefile gtfs <feed.zip> --trip ID --route-number N [--out DIR]\n"
      "                                               write N.hy3 and Ntp.csv for that trip's stops\n"
      "  n47-farefile --version                       print the version\n"
      "\n"
      "Text form: UTF-8 or code page 932 (told apart unless --encoding says),\n"
      "one line per stop in running order:\n"
      "  name,ticket number,fare for ticket 1,fare for ticket 2,...\n"
      "up to 150 values (columns 127 to 150 are free data); missing values are 0.\n"
      "Empty lines and lines starting with # are skipped. A name in double quotes\n"
      "may hold commas, line breaks and \"\" for a quote.\n";

// Parses the whole table and checks its records before it touches outPath, so a faulty table
// leaves a fare file already there as it was.
int Build(const QString& csvPath, const QString& outPath, FareCsv::Encoding encoding)
{
    QFile in(csvPath);
    if (!in.open(QIODevice::ReadOnly)) {
        Err() << "n47-farefile: cannot read " << csvPath << ": " << in.errorString() << Qt::endl;
        return BadFile;
    }
    const FareCsvResult csv = FareCsv::Parse(in.readAll(), encoding);
    if (!csv.ok()) {
        Err() << csvPath << ": " << csv.error().message << Qt::endl;
        return BadFile;
    }
    // A fault of one stop is placed at its name; one of the table, at the file.
    const FareFileWriter::FareProblem problem = FareFileWriter::Problem(csv.value().records);
    if (!problem.None()) {
        // A negative stop marks a fault of the table as a whole. It must not be used as an index,
        // so the place is left empty and the message follows the file name directly.
        Err() << csvPath << ": "
              << (problem.stop >= 0 ? csv.value().Where(static_cast<size_t>(problem.stop)) : QString())
              << problem.message << Qt::endl;
        return BadFile;
    }
    QString error;
    if (!FareFileWriter::Write(outPath, FareFileWriter::FileBytes(csv.value().records), &error)) {
        Err() << "n47-farefile: " << error << Qt::endl;
        return BadFile;
    }
    Out() << outPath << ": " << csv.value().records.size() << " stops written" << Qt::endl;
    return Ok;
}

// A file that cannot be opened at all is told in the tool's own words; what
// the program would say of its contents is left to the reader.
bool Readable(const QString& path)
{
    const QFileInfo fi(path);
    QString why;
    QFile file(path);
    // The first reason that applies wins, and an empty text means none did. The file opened for
    // the test is closed again on return; the caller reads it afresh by its path.
    if (!fi.exists())
        why = QStringLiteral("no such file");
    else if (fi.isDir())
        why = QStringLiteral("is a folder");
    else if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    if (why.isEmpty())
        return true;
    Err() << "n47-farefile: cannot read " << path << ": " << why << Qt::endl;
    return false;
}

int Dump(const QString& path)
{
    if (!Readable(path))
        return BadFile;
    // Section 0 passes the section test, so every file with a count of 1 or more dumps.
    const FareReadResult r = DataIo::ReadFarePath(path, 0);
    if (!r.ok()) {
        Err() << path << ": " << r.error().message << Qt::endl;
        return BadFile;
    }
    // Format returns UTF-8 bytes. They are decoded here because the stream encodes text itself.
    Out() << QString::fromUtf8(FareCsv::Format(r.value()));
    // No Qt::endl follows the text, so the buffer is flushed by hand.
    Out().flush();
    return Ok;
}

// The verdict is the answer asked for, so a refusal goes to standard output too, and just the exit
// code marks it as a failure. Gaps in a file that does load are told as warnings, taken from the
// info that the read fills in.
int Check(const QString& path, int section)
{
    FareFileInfo info;
    const FareReadResult r = DataIo::ReadFarePath(path, section, &info);
    if (!r.ok()) {
        Out() << path << ": refused at section " << section << ": " << r.error().message << Qt::endl;
        return BadFile;
    }
    // The last stop cannot be set as a section: a file of 20 stops gives sections 1 to 19.
    Out() << path << ": " << info.count << " stops; sections 1 to " << info.count - 1 << " can be set"
          << Qt::endl;
    // With a count of 20, 12 complete records and cutInRecord set, this says that the file ends
    // after 12 whole stops and part of the next.
    if (info.completeRecords < info.count)
        Out() << "  warning: the file ends after " << info.completeRecords << " whole stops"
              << (info.cutInRecord ? " and part of the next" : "")
              << "; the rest load with empty names and zero fares" << Qt::endl;
    if (info.trailingBytes > 0)
        Out() << "  warning: " << info.trailingBytes << " bytes after the last stop are ignored" << Qt::endl;
    if (info.namesWithBadBytes > 0)
        Out() << "  warning: " << info.namesWithBadBytes
              << QStringLiteral(" stop names hold bytes that are not code page 932 text (shown as \uFFFD)")
              << Qt::endl;
    return Ok;
}

// A word the shell reads back as it is: in single quotes when it holds
// anything a shell would split or expand.
QString ShellWord(const QString& word)
{
    static const QString kPlain = QStringLiteral("+-./:=@_,%^");
    // An empty word is not plain: it has to be written as '' or the shell would drop the argument.
    bool plain = !word.isEmpty();
    // Characters outside ASCII never force quotes, so a Japanese trip id stays bare. An ASCII
    // character must be a letter, a digit or one of kPlain.
    for (const QChar c : word)
        if (c.unicode() < 0x80 && !c.isLetterOrNumber() && !kPlain.contains(c))
            plain = false;
    if (plain)
        return word;
    QString quoted = word;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString Coverage(const FareCoverage& c)
{
    // Tested first, so a pattern with no pairs at all (0 of 0) counts as complete and not as
    // having no fares. With 40 of 45 priced, both tests fail and the numbers are shown.
    if (c.priced == c.pairs)
        return QStringLiteral("fares complete");
    if (c.priced == 0)
        return QStringLiteral("no fares");
    return QStringLiteral("fares for %1 of %2 stop pairs").arg(c.priced).arg(c.pairs);
}

// Prints a heading for each route and below it a line for each stop pattern. The line starts with
// a --trip option that can be pasted into the command that writes the route.
int GtfsList(const QString& zip)
{
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(zip);
    if (!feed) {
        Err() << "n47-farefile: " << feed.error().message << Qt::endl;
        return BadFile;
    }
    const GtfsFeed& f = feed.value();
    QString route;
    bool first = true;
    for (const StopPattern& p : GtfsImport::Patterns(f)) {
        const FareCoverage coverage = GtfsImport::Coverage(f, p);
        // A heading is printed whenever the route id changes, which relies on Patterns keeping the
        // patterns of a route together. The flag covers a first route whose id is empty and so
        // equals the initial value of route.
        if (first || p.routeId != route) {
            first = false;
            route = p.routeId;
            const QString title = GtfsRoutes::RouteTitle(f, route);
            Out() << "route " << route << (title.isEmpty() ? QString() : QStringLiteral("  ") + title)
                  << Qt::endl;
            // Printed under the heading, so the reason comes from the route's first pattern and is
            // not repeated for the others.
            if (!coverage.noFares.isEmpty())
                Out() << "  no fares: " << coverage.noFares << Qt::endl;
        }
        // The first trip id stands for the whole pattern. ShellWord quotes it when needed, so that
        // an id with spaces survives being pasted back.
        Out() << "  --trip " << ShellWord(p.tripIds.first()) << "  "
              << (p.headsign.isEmpty() ? QStringLiteral("-") : GtfsImport::OneLine(p.headsign)) << "  "
              << GtfsImport::OneLine(f.StopName(p.stops.front())) << QStringLiteral(" \u2192 ")
              << GtfsImport::OneLine(f.StopName(p.stops.back())) << ", " << p.stops.size() << " stops, "
              << p.tripIds.size() << (p.tripIds.size() == 1 ? " trip" : " trips") << ", "
              << Coverage(coverage) << Qt::endl;
    }
    return Ok;
}

// "3 "駅前"" for the trip's stop at 0-based position i.
QString StopLabel(const RouteImport& r, int i)
{
    // The name is put in last, so a percent sign inside it is not taken for a place marker.
    return QStringLiteral("%1 \"%2\"").arg(i + 1).arg(r.records[static_cast<size_t>(i)].StopName);
}

// Checks the number, reads the feed, builds the tables and then writes them; each step returns on
// failure, so WriteRoute runs only with a complete import. All that follows it is a report and no
// longer changes the exit code.
int GtfsWrite(const QString& zip, const QString& tripId, const QString& routeText, const QString& outDir)
{
    bool number = false;
    const int route = routeText.toInt(&number);
    // Tested before the feed is opened, so a wrong command line is told at once and with the Usage
    // code. Text such as "12a" fails in toInt; 0 and 99999 are both accepted.
    if (!number || route < 0 || route > 99999) {
        Err() << "n47-farefile: the route number must be a number from 0 to 99999" << Qt::endl;
        return Usage;
    }
    const IoResult<GtfsFeed> feed = GtfsFeedReader::Open(zip, { tripId });
    if (!feed) {
        Err() << "n47-farefile: " << feed.error().message << Qt::endl;
        return BadFile;
    }
    const RouteImport r = GtfsImport::Import(feed.value(), tripId);
    if (!r.Ok()) {
        Err() << "n47-farefile: " << r.error << Qt::endl;
        return BadFile;
    }
    const IoResult<RouteFilesWritten> written = GtfsRoutes::WriteRoute(outDir, route, r);
    if (!written) {
        Err() << "n47-farefile: " << written.error().message << Qt::endl;
        return BadFile;
    }
    const RouteFilesWritten& w = written.value();
    Out() << w.farePath << ": " << r.records.size() << " stops written";
    // The number of stops in the old file is shown when it is above 0; otherwise the message just
    // says that a file was replaced.
    if (w.replacedFare)
        Out() << (w.replacedStops > 0
                ? QStringLiteral(", replacing a fare file of %1 stops").arg(w.replacedStops)
                : QStringLiteral(", replacing the file that was there"));
    Out() << Qt::endl;
    Out() << w.tapePath << ": " << r.tape.size() << " announcements written"
          << (w.replacedTape ? ", replacing the table that was there" : "") << Qt::endl;
    // Three outcomes: names written, an older names file removed because the feed has none for
    // this route, or neither, in which case nothing is printed.
    if (w.wroteNames)
        Out() << w.namesPath << ": names in " << r.names.languages.join(QStringLiteral(", ")) << " written"
              << (w.replacedNames ? ", replacing the file that was there" : "") << Qt::endl;
    else if (w.replacedNames)
        Out() << w.namesPath << ": removed; the feed has no names of the route in other languages"
              << Qt::endl;
    // Unlike the names, a missing timetable is always reported, together with the reason the
    // import gives for it.
    if (w.wroteTimetable)
        Out() << w.timetablePath << ": " << r.timetable.size() << " stops' times written"
              << (w.replacedTimetable ? ", replacing the file that was there" : "") << Qt::endl;
    else
        Out() << "  warning: no timetable" << (w.replacedTimetable ? " (the one that was there removed)" : "")
              << ": " << r.noTimetable << Qt::endl;
    // When the feed gives no fares for the route, the one reason replaces the list of pairs, which
    // would otherwise name stop pairs without end.
    if (!r.noFares.isEmpty()) {
        Out() << "  warning: no fares: " << r.noFares << "; every stop pair written as 0" << Qt::endl;
    } else if (r.missingFares > 0) {
        QStringList pairs;
        // At most five pairs are named, and the message counts the rest: 12 missing fares show
        // five pairs "and 7 more".
        for (const StopPair& p : r.missingPairs)
            if (pairs.size() < 5)
                pairs << StopLabel(r, p.from) + QStringLiteral(" \u2192 ") + StopLabel(r, p.to);
        Out() << "  warning: " << r.missingFares
              << (r.missingFares == 1 ? " stop pair has" : " stop pairs have")
              << " no fare in the feed; written as 0: " << pairs.join(QStringLiteral(", "))
              << (r.missingFares > pairs.size()
                         ? QStringLiteral(" and %1 more").arg(r.missingFares - pairs.size())
                         : QString())
              << Qt::endl;
    }
    for (const FareConflict& c : r.conflicts) {
        QStringList rules;
        // Twelve digits keep a large price whole: 1234567 would be shortened to 1.23457e+06 by the
        // default six.
        for (const GtfsFareRule& rule : c.rules)
            rules << QStringLiteral("%1 (\"%2\", fare_rules.txt line %3)")
                         .arg(QString::number(rule.price, 'g', 12), rule.fareId)
                         .arg(rule.line);
        Out() << "  warning: the rules disagree on the fare from " << StopLabel(r, c.pair.from) << " to "
              << StopLabel(r, c.pair.to) << ": " << rules.join(QStringLiteral(", "))
              << "; written as the lowest, " << c.written << Qt::endl;
    }
    // Record i carries ticket i, so the number of records is also the highest ticket. With
    // kBoardTickets at 126, a route of 130 stops gets the warning for tickets 127 on.
    if (r.records.size() > static_cast<size_t>(GtfsImport::kBoardTickets))
        Out() << "  warning: the board has cells for tickets 1 to " << GtfsImport::kBoardTickets
              << "; tickets of stops " << GtfsImport::kBoardTickets + 1 << " on show no fare" << Qt::endl;
    for (const QString& name : r.brokenNames)
        Out() << "  warning: a stop name holds a line break or NUL; written with spaces as \"" << name << "\""
              << Qt::endl;
    for (const QString& name : r.replacedNames)
        Out() << "  warning: code page 932 cannot hold every character of a stop name; written as \"" << name
              << "\"" << Qt::endl;
    if (!r.missingReadings.isEmpty())
        Out() << "  note: no kana reading for " << r.missingReadings.join(QStringLiteral(", "))
              << "; the announcements use the name as written" << Qt::endl;
    return Ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set on both streams before the first message, since names in Japanese may appear in any of
    // them.
    Out().setEncoding(QStringConverter::Utf8);
    Err().setEncoding(QStringConverter::Utf8);

    QCoreApplication::setApplicationName(QStringLiteral("n47-farefile"));
    QCoreApplication::setApplicationVersion(QStringLiteral(N47_VERSION_TEXT));
    QCommandLineParser parser;
    // Makes a long option with a single dash work as well: -trip is read as --trip and not as the
    // bundled letters t, r, i and p. The short -h still works, being a name of its own.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Help and version are declared as ordinary options, not through the parser's built-in ones,
    // so that the tool can print its own usage text.
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("show the usage"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("print the version"));
    const QCommandLineOption trip(
        QStringLiteral("trip"), QStringLiteral("trip whose stops make the route"), QStringLiteral("ID"));
    const QCommandLineOption routeNumber(
        QStringLiteral("route-number"), QStringLiteral("route number of the files"), QStringLiteral("N"));
    const QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("folder to write to"), QStringLiteral("DIR"));
    const QCommandLineOption encodingOption(QStringLiteral("encoding"),
        QStringLiteral("text encoding of the table: auto, utf-8 or cp932"), QStringLiteral("NAME"),
        QStringLiteral("auto"));
    parser.addOptions({ help, version, trip, routeNumber, out, encodingOption });
    // parse, unlike process, does not end the program on an error. That lets the tool add its
    // usage text and return its own exit code.
    if (!parser.parse(app.arguments())) {
        Err() << "n47-farefile: " << parser.errorText() << Qt::endl << kUsage;
        return Usage;
    }
    // Help and version come before any look at the command, so they work with or without one.
    if (parser.isSet(help)) {
        Out() << kUsage;
        return Ok;
    }
    if (parser.isSet(version)) {
        Out() << "n47-farefile " << QCoreApplication::applicationVersion() << Qt::endl;
        return Ok;
    }

    const QStringList args = parser.positionalArguments();
    // value gives an empty text when there is no command; no branch below matches it and the usage
    // is printed at the end.
    const QString cmd = args.value(0);
    // Any one of the three options counts. This tells listing a feed from writing a route, and
    // catches the options when they are given to another command.
    const bool gtfsOptions = parser.isSet(trip) || parser.isSet(routeNumber) || parser.isSet(out);
    // Must come before the test of gtfsOptions below, which would tell a gtfs user that these
    // options belong to gtfs.
    if (cmd == u"gtfs" && args.size() > 2) {
        // Most often a trip id with spaces pasted without its quotes.
        const QString extra = args.mid(2).join(u' ');
        Err() << "n47-farefile: gtfs takes one feed, but was also given " << ShellWord(extra);
        // For --trip Weekday 08:15 the parser takes Weekday as the id and leaves 08:15 over.
        // Joining the two again gives the hint --trip 'Weekday 08:15'.
        if (parser.isSet(trip))
            Err() << "; a trip id that holds spaces needs quotes: --trip "
                  << ShellWord(parser.value(trip) + u' ' + extra);
        Err() << Qt::endl;
        return Usage;
    }
    if (cmd == u"gtfs" && args.size() == 2) {
        if (!gtfsOptions)
            return GtfsList(args.at(1));
        // The trip and the route number are needed together; one of them alone, or --out by
        // itself, ends in the message below.
        if (parser.isSet(trip) && parser.isSet(routeNumber))
            return GtfsWrite(args.at(1), parser.value(trip), parser.value(routeNumber), parser.value(out));
        Err() << "n47-farefile: gtfs needs both --trip and --route-number to write a route" << Qt::endl;
        return Usage;
    }
    if (gtfsOptions) {
        Err() << "n47-farefile: --trip, --route-number and --out belong to gtfs" << Qt::endl;
        return Usage;
    }
    FareCsv::Encoding encoding = FareCsv::Encoding::Auto;
    // The option has auto as its default, so there is a name here even when the user gave none.
    // Lower case lets UTF-8 and CP932 pass as well.
    const QString encodingName = parser.value(encodingOption).toLower();
    if (encodingName == u"utf-8" || encodingName == u"utf8")
        encoding = FareCsv::Encoding::Utf8;
    else if (encodingName == u"cp932" || encodingName == u"shift_jis" || encodingName == u"sjis")
        encoding = FareCsv::Encoding::Cp932;
    else if (encodingName != u"auto") {
        Err() << "n47-farefile: --encoding takes auto, utf-8 or cp932" << Qt::endl;
        return Usage;
    }
    // isSet tells a given option from its default: dump with --encoding auto is refused, while a
    // plain dump, whose value is auto too, goes on.
    if (parser.isSet(encodingOption) && cmd != u"build") {
        Err() << "n47-farefile: --encoding belongs to build" << Qt::endl;
        return Usage;
    }
    if (cmd == u"build" && args.size() == 3)
        return Build(args.at(1), args.at(2), encoding);
    if (cmd == u"dump" && args.size() == 2)
        return Dump(args.at(1));
    if (cmd == u"check" && (args.size() == 2 || args.size() == 3)) {
        int section = 1;
        if (args.size() == 3) {
            bool ok = false;
            section = args.at(2).toInt(&ok);
            // Sections start at 1 here, although Dump passes 0 itself. The upper end fits a table
            // of 301 stops, whose sections run from 1 to 300.
            if (!ok || section < 1 || section > 300) {
                Err() << "n47-farefile: the section must be a number from 1 to 300" << Qt::endl;
                return Usage;
            }
        }
        return Check(args.at(1), section);
    }
    // Reached without a command, with an unknown one or with the wrong number of arguments. The
    // usage goes to stderr here, as an error, but to standard output when asked for with --help.
    Err() << kUsage;
    return Usage;
}
