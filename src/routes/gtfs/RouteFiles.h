#pragma once
// Writes a route's fare file and announcement table together: both are
// written to temporary files in the folder and renamed into place only when
// both are whole, so a failure leaves the folder as it was.
#include "platform/IoResult.h"

#include <QByteArray>
#include <QString>

struct RouteFilesWritten {
    QString farePath; // <dir>/<route>.hy3
    QString tapePath; // <dir>/<route>tp.csv
    bool replacedFare = false; // an earlier file of that name was replaced
    int replacedStops = -1; // its count of stops, when it had one
    bool replacedTape = false;
};

namespace RouteFiles {

// Makes `dir` (and its parents) when it is not there.
IoResult<RouteFilesWritten> Write(
    const QString& dir, int route, const QByteArray& fare, const QByteArray& tape);

} // namespace RouteFiles
