#pragma once
// The timetable of a route: "<route>tt.csv" beside its fare file, one line
// per stop in running order, "arrival,departure,name" with the times as
// HH:MM:SS (hours past 24 kept, as trips after midnight have them), code
// page 932, CR LF. The name is there as a check against the fare table.
#include "platform/IoResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TimetableRow {
    int arrival = 0; // seconds after the midnight that starts the service day
    int departure = 0;
    QString stopName;
};

using Timetable = std::vector<TimetableRow>;

// The error codes of IoResult failures of this file.
enum class TimetableError {
    NotFound = 1,
    Unreadable, // not a regular file, cannot be opened or read, too large
    Empty, // no line with a stop
    BadLine, // not "time,time,name", a quote left open, a name with a line break
    BadTime, // not H:MM:SS with minutes and seconds below 60
    TimeGoesBack, // departure before arrival, or an arrival before the previous departure
    TooManyStops,
    StopCountDiffers, // from the fare table's
    StopNameDiffers, // from the fare table's at the same stop
    WriteFailed,
};

namespace TimetableFile {

// A route has at most this many stops (the fare table's rows).
constexpr int kMaxStops = 301;
// A timetable is a few kilobytes; anything this large is not one.
constexpr qint64 kMaxBytes = 1024 * 1024;
// Hours run up to 99, so a time is at most "99:59:59".
constexpr int kMaxSeconds = 99 * 3600 + 59 * 60 + 59;

// "<route number>tt.csv" in `folder` (empty or ending with "/"): route
// 00012 gives 12tt.csv; the name as given first, then in any case.
QString TimetablePath(const QString& folder, const QString& routeText);

// "HH:MM:SS", at least two digits of hours (25:10:00 stays 25:10:00).
QString FormatTime(int seconds);
// H:MM:SS or HH:MM:SS; blanks around it are allowed. Nothing for anything else.
std::optional<int> ParseTime(const QByteArray& text);

// The rows of a timetable file's bytes; a failure names the line.
IoResult<Timetable> Parse(const QByteArray& bytes);
// Reads and parses the file at `path`.
IoResult<Timetable> Read(const QString& path);
// The timetable fits the route whose fare table has these stop names, in
// order: as many stops, the same names (blanks around them aside).
IoStatus CheckAgainstRoute(const Timetable& rows, const QStringList& stopNames);
// Read, then CheckAgainstRoute.
IoResult<Timetable> ReadForRoute(const QString& path, const QStringList& stopNames);

// Rows that the reader would take back unchanged; the failure says why not.
IoStatus Check(const Timetable& rows);
// The file's bytes for rows that pass Check. Names are always quoted, a
// quote inside doubled; a character code page 932 lacks becomes "?".
QByteArray Bytes(const Timetable& rows);
// Checks, then writes the whole file or leaves what was there.
IoStatus Write(const QString& path, const Timetable& rows);

} // namespace TimetableFile
