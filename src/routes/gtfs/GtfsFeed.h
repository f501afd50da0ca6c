#pragma once
// A GTFS feed as read from its zip archive: the tables the importer needs,
// with stops, trips, fares and kana readings indexed. Only those tables are
// read; stop_times.txt is read in pieces and only the calls that are asked
// for are kept.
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
    QString agency;
    QString shortName;
    QString longName;
};

struct GtfsTrip {
    QString id;
    QString routeId;
    QString headsign;
    std::vector<int> stops; // indexes into GtfsFeed::stops, in stop_sequence order
    // arrival_time and departure_time of each call in seconds after the
    // service day's midnight: kNoTime when the feed leaves it out, kBadTime
    // when it is not H:MM:SS.
    static constexpr int kNoTime = -1;
    static constexpr int kBadTime = -2;
    std::vector<std::pair<int, int>> times;
};

// A row of fare_attributes.txt.
struct GtfsFare {
    QString id;
    double price = 0;
    QString agency; // empty when the row names none
    int line = 0;
};

// One fare rule with its price; an empty route, origin or destination
// matches any.
struct GtfsFareRule {
    QString fareId;
    QString routeId;
    QString origin;
    QString destination;
    double price = 0;
    int line = 0; // in fare_rules.txt
};

// What the deciding rules give for one stop pair.
struct GtfsPrice {
    bool found = false;
    double price = 0; // the lowest of them
    bool conflict = false; // they disagree
};

struct GtfsFeed {
    std::vector<GtfsRoute> routes; // in file order
    std::vector<GtfsTrip> trips; // in file order
    std::vector<GtfsStop> stops; // in file order, then stops that only stop_times.txt names
    std::vector<GtfsFare> fares; // in file order
    std::vector<GtfsFareRule> fareRules; // in file order; rules through zones (contains_id) left out
    bool hasRulesFile = false; // fare_rules.txt has rows
    QHash<QString, QString> readings; // Japanese text -> its ja-Hrkt reading
    // Names in the languages of NamesFile::FeedLanguages: by language, then
    // by the Japanese text, or by "stops/<stop_id>" and "trips/<trip_id>".
    QHash<QString, QHash<QString, QString>> translations;

    const GtfsTrip* Trip(const QString& id) const;
    const GtfsRoute* Route(const QString& id) const;
    int StopIndex(const QString& id) const { return stopIndex_.value(id, -1); }
    // The name passengers see: the parent station's for a platform.
    QString StopName(int stop) const;
    QString StopName(const QString& stopId) const;
    // The ja-Hrkt reading of a text, or empty when the feed has none.
    QString Reading(const QString& text) const { return readings.value(text); }
    // The name in `language` of a stop (its shown name: the parent
    // station's for a platform) or of a trip's headsign, or empty. A
    // translation of the record comes before one of the text.
    QString StopNameIn(int stop, const QString& language) const;
    QString HeadsignIn(const GtfsTrip& trip, const QString& language) const;

    // The fare rules' price from stop `from` to stop `to` on the route.
    // Rules of the route come before general ones; then rules naming both
    // ends, the origin only, the destination only, neither. A stop is
    // matched by its zone, its own id and its parent station (and the
    // station's zone). Among the rules of the first of these that match,
    // the lowest price counts.
    GtfsPrice RulePrice(const QString& routeId, int from, int to) const;
    // The rules that decide that price, in file order.
    std::vector<const GtfsFareRule*> DecidingRules(const QString& routeId, int from, int to) const;
    // Whether any rule names the route (general rules do not count).
    bool RouteHasRules(const QString& routeId) const { return ruleRoutes_.contains(routeId); }
    bool HasGeneralRules() const { return ruleRoutes_.contains(QString()); }
    QStringList RuleRoutes() const; // routes that rules name, sorted

    // Builds the indexes; the reader calls it once the tables are read.
    void Index();

private:
    template <typename Visit> bool VisitDeciding(int route, int from, int to, Visit&& visit) const;

    QHash<QString, int> tripIndex_;
    QHash<QString, int> routeIndex_;
    QHash<QString, int> stopIndex_;
    QHash<QString, int> ruleRoutes_; // route id (empty: general) -> key, from 1
    std::vector<std::vector<int>> stopKeys_; // per stop: the keys of its zone, id, station, station's zone
    QHash<quint64, std::vector<int>> rulesByKey_; // (route, origin, destination) -> rules
};

namespace GtfsFeedReader {

// What an entry may unpack to before the feed is refused: bounds the time
// and memory a hostile archive can take.
struct Limits {
    qint64 tableBytes = qint64(64) << 20;
    qint64 stopTimesBytes = qint64(2) << 30;
};

// What to keep of stop_times.txt: every trip's calls (to list the stop
// patterns), or one trip's (to import it).
struct Scope {
    QString trip; // empty: every trip
};

// Lets another thread follow a reading and stop it; asked between pieces of
// a table (a quarter of a megabyte at most), so a cancel ends a reading soon.
class Watch {
public:
    virtual ~Watch() = default;
    virtual bool Cancelled() const = 0;
    // Bytes of the tables read so far, of `total` (what the tables unpack to).
    virtual void Progress(qint64 done, qint64 total) = 0;
};

// The error code of a reading that the watch cancelled.
constexpr int kCancelled = 5;

// The tables of a feed by their base name ("stops.txt"), for feeds made in memory.
using Files = std::map<QString, QByteArray>;

// Builds the feed; routes.txt, trips.txt, stops.txt and stop_times.txt
// must be there, the fare and translation files may not.
IoResult<GtfsFeed> Parse(
    const Files& files, const Scope& scope = {}, const Limits& limits = {}, Watch* watch = nullptr);

// The same from a zip archive, however deep it holds the tables, or from a
// folder of the .txt tables; the error message names the archive or folder.
IoResult<GtfsFeed> Open(
    const QString& path, const Scope& scope = {}, const Limits& limits = {}, Watch* watch = nullptr);

} // namespace GtfsFeedReader
