#pragma once
// A GTFS feed as read from its zip archive: the tables the importer needs,
// with stops, trips, fares and kana readings indexed.
#include "GtfsCsv.h"
#include "platform/IoResult.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <map>
#include <vector>

struct GtfsStop {
    QString id;
    QString name;
    QString zone;
    QString parent; // parent station's stop_id, or empty
};

struct GtfsRoute {
    QString id;
    QString shortName;
    QString longName;
};

struct GtfsTrip {
    QString id;
    QString routeId;
    QString headsign;
    std::vector<QString> stopIds; // in stop_sequence order
};

// One fare rule with its price; an empty origin, destination or route
// matches any.
struct GtfsFareRule {
    QString routeId;
    QString origin;
    QString destination;
    double price = 0;
};

struct GtfsFeed {
    std::vector<GtfsRoute> routes; // in file order
    std::vector<GtfsTrip> trips; // in file order
    QHash<QString, GtfsStop> stops;
    std::vector<GtfsFareRule> fareRules;
    QHash<QString, QString> readings; // Japanese text -> its ja-Hrkt reading

    // The lowest price of the rules for exactly this route, origin and
    // destination (empty fields as empty texts), or -1.
    double RulePrice(const QString& route, const QString& origin, const QString& destination) const;
    void IndexFareRules();

    const GtfsTrip* Trip(const QString& id) const;
    const GtfsRoute* Route(const QString& id) const;
    // The name passengers see: the parent station's for a platform.
    QString StopName(const QString& stopId) const;
    // The ja-Hrkt reading of a text, or empty when the feed has none.
    QString Reading(const QString& text) const { return readings.value(text); }

private:
    QHash<QString, double> ruleIndex_;
};

namespace GtfsFeedReader {

// The files of a feed by their base name ("stops.txt"), however deep the
// archive holds them.
using Files = std::map<QString, QByteArray>;

IoResult<Files> ReadZip(const QString& path);

// Builds the feed from its files; routes.txt, trips.txt, stops.txt and
// stop_times.txt must be there, the fare and translation files may not.
IoResult<GtfsFeed> Parse(const Files& files);

// ReadZip, then Parse; the error message names the archive.
IoResult<GtfsFeed> Open(const QString& zipPath);

} // namespace GtfsFeedReader
