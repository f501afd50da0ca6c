#pragma once
// Turns one stop pattern of a GTFS feed into a fare table for the board and
// an announcement table for the tape.
#include "GtfsFeed.h"
#include "fare/DataIo.h"
#include "routes/core/NamesFile.h"
#include "routes/core/Timetable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Trips of one route that call at the same stops in the same order.
struct StopPattern {
    QString routeId;
    QString headsign; // of the first trip
    std::vector<int> stops; // indexes into GtfsFeed::stops
    QStringList tripIds; // in file order; the first one names the pattern
};

struct TapeLine {
    QString text;
    int stepFlag = 0;
    int soundFlag = 0;
};

// A ride from the trip's stop `from` to its stop `to` (0 for the first stop).
struct StopPair {
    int from = 0;
    int to = 0;
    bool operator==(const StopPair&) const = default;
};

// Rules that price one stop pair differently.
struct FareConflict {
    StopPair pair;
    double written = 0; // the lowest, which the fare table holds
    std::vector<GtfsFareRule> rules; // the deciding rules, in file order
};

// Where a route's fares come from.
struct FareBasis {
    enum class Kind { Rules, Flat, None };
    Kind kind = Kind::None;
    double flatPrice = 0; // for Flat
    QString noFares; // for None: why no stop pair of the route has a fare
};

// How many of a pattern's stop pairs have a fare.
struct FareCoverage {
    int pairs = 0;
    int priced = 0;
    QString noFares; // why none has, when the route has no fare at all
};

struct RouteImport {
    QString error; // why nothing can be written, or empty
    std::vector<FareRecord> records;
    std::vector<TapeLine> tape;
    int missingFares = 0; // stop pairs without a fare, written as 0
    std::vector<StopPair> missingPairs; // those pairs, by origin then destination
    QString noFares; // why no pair has a fare, when the route has no fare at all
    std::vector<FareConflict> conflicts;
    QStringList replacedNames; // names code page 932 cannot hold, as written ("?" for the lost characters)
    QStringList brokenNames; // names that held line breaks or NUL, as written (with spaces)
    QStringList missingReadings; // stop names without a ja-Hrkt reading, spoken as written
    // The stops' and headsign's names in the feed's languages that name at
    // least one of them; no languages when the feed has none.
    RouteNames names;
    // The trip's times at its stops, for the timetable file; empty with the
    // reason in noTimetable when the feed does not time every stop.
    Timetable timetable;
    QString noTimetable;
    bool Ok() const { return error.isEmpty(); }
};

namespace GtfsImport {

constexpr int kMaxStops = 301;
constexpr int kBoardTickets = 126;
constexpr int kMaxFare = 32767;

// Patterns by route in routes.txt order, then in order of their first trip.
std::vector<StopPattern> Patterns(const GtfsFeed& feed);

// Where the route's fares come from: the fare rules; or, when the feed has
// fares but no fare_rules.txt, the one price that its fares (of the route's
// agency, where they name one) agree on; or nowhere, with the reason.
FareBasis Basis(const GtfsFeed& feed, const QString& routeId);

// The fare from stop `from` to stop `to` (stop ids) on the route, or -1
// when the feed gives none.
double Fare(const GtfsFeed& feed, const QString& routeId, const QString& from, const QString& to);

// The stop pairs of the pattern that the fare table holds, and how many of them have a fare.
FareCoverage Coverage(const GtfsFeed& feed, const StopPattern& pattern);

// The fare table of the trip's stop pattern: record i is stop i, ticket
// number i; at stop n, value k (k < n, k <= 126) is the fare from stop k to
// stop n, value n (the ticket just issued) the fare from stop n to the next
// stop. Values of tickets not yet issued are 0.
RouteImport Import(const GtfsFeed& feed, const QString& tripId);

// A stop name as a fare file can hold it: line breaks and NUL become spaces.
QString OneLine(const QString& name);

// The announcement table as the tape reads it: code page 932, CR LF, three
// items an entry.
QByteArray TapeBytes(const std::vector<TapeLine>& tape);

} // namespace GtfsImport
