#pragma once
// What the import window and the fare-file tool share above the importer: a
// feed's stop patterns as a listing, the free route numbers of a fare folder,
// and writing one pattern as a route.
#include "GtfsFeed.h"
#include "GtfsImport.h"
#include "RouteFiles.h"

#include <QString>
#include <memory>
#include <vector>

// How much of a pattern's fare table the feed prices.
enum class FareCover { Complete, Partly, None };

struct PatternEntry {
    StopPattern pattern;
    QString routeTitle; // the route's short and long name
    QString first; // the first and the last stop's names, on one line
    QString last;
    FareCoverage coverage;

    FareCover Cover() const;
};

struct FeedListing {
    std::shared_ptr<const GtfsFeed> feed; // every trip's calls, to import any pattern
    std::vector<PatternEntry> patterns; // in the order of GtfsImport::Patterns
};

namespace GtfsRoutes {

// The route's short and long name, as the listing shows it.
QString RouteTitle(const GtfsFeed& feed, const QString& routeId);

// Lists a feed read whole; the watch is asked between patterns too.
IoResult<FeedListing> List(GtfsFeed feed, GtfsFeedReader::Watch* watch = nullptr);
// Reads a feed (zip archive or folder of tables) and lists it.
IoResult<FeedListing> Read(const QString& path, GtfsFeedReader::Watch* watch = nullptr);

// The lowest route number from 1 that has no fare file (N.hy3, in any case) in `dir`.
int NextFreeRoute(const QString& dir);

// Writes the imported pattern as route `route` of `dir` (its fare file and
// announcement table, both or neither); refuses a table the fare file
// cannot hold unchanged.
IoResult<RouteFilesWritten> WriteRoute(const QString& dir, int route, const RouteImport& imported);

} // namespace GtfsRoutes
