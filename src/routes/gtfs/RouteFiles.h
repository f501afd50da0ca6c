#pragma once
// Writes a route's fare file, announcement table, names file and timetable together:
// all are written to temporary files in the folder and renamed into place
// only when all are whole, so a failure leaves the folder as it was.
#include "platform/IoResult.h"

#include <QByteArray>
#include <QString>

struct RouteFilesWritten {
    QString farePath; // <dir>/<route>.hy3
    QString tapePath; // <dir>/<route>tp.csv
    bool replacedFare = false; // an earlier file of that name was replaced
    int replacedStops = -1; // its count of stops, when it had one
    bool replacedTape = false;
    QString namesPath; // <dir>/<route>names.csv
    bool wroteNames = false;
    bool replacedNames = false; // written over, or removed when the route has no names
    QString timetablePath; // <dir>/<route>tt.csv
    bool wroteTimetable = false;
    bool replacedTimetable = false; // written over, or removed when the route has no timetable
};

namespace RouteFiles {

// Makes `dir` (and its parents) when it is not there. Without `names` the
// route has no names file, without `timetable` no timetable: an earlier one
// is removed with the rest in place.
IoResult<RouteFilesWritten> Write(const QString& dir, int route, const QByteArray& fare,
    const QByteArray& tape, const QByteArray* names = nullptr, const QByteArray* timetable = nullptr);

} // namespace RouteFiles
