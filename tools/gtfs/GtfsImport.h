#pragma once
// Turns one stop pattern of a GTFS feed into a fare table for the board and
// an announcement table for the tape.
#include "GtfsFeed.h"
#include "fare/DataIo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Trips of one route that call at the same stops in the same order.
struct StopPattern {
    QString routeId;
    QString headsign; // of the first trip
    std::vector<QString> stopIds;
    QStringList tripIds; // in file order; the first one names the pattern
};

struct TapeLine {
    QString text;
    int stepFlag = 0;
    int soundFlag = 0;
};

struct RouteImport {
    QString error; // why nothing can be written, or empty
    std::vector<FareRecord> records;
    std::vector<TapeLine> tape;
    int missingFares = 0; // stop pairs without a fare rule, written as 0
    QStringList replacedNames; // names code page 932 cannot hold, as written ("?" for the lost characters)
    QStringList missingReadings; // stop names without a ja-Hrkt reading, spoken as written
    bool Ok() const { return error.isEmpty(); }
};

namespace GtfsImport {

constexpr int kMaxStops = 301;
constexpr int kBoardTickets = 126;

// Patterns by route in routes.txt order, then in order of their first trip.
std::vector<StopPattern> Patterns(const GtfsFeed& feed);

// The fare from stop `from` to stop `to` on the route, or -1 when no rule
// gives one. Rules of the route come before general ones; a stop is matched
// by its zone, its own id and its parent station (and the station's zone).
double Fare(const GtfsFeed& feed, const QString& routeId, const QString& from, const QString& to);

// The fare table of the trip's stop pattern: record i is stop i, ticket
// number i; at stop n, value k (k <= n, k <= 126) is the fare from stop k to
// stop n, and the ticket issued at stop n shows what the shortest ride from
// there costs. Values of tickets not yet issued are 0.
RouteImport Import(const GtfsFeed& feed, const QString& tripId);

// The announcement table as the tape reads it: code page 932, CR LF, three
// items an entry.
QByteArray TapeBytes(const std::vector<TapeLine>& tape);

} // namespace GtfsImport
