/*
 * Loads a GTFS feed from a zip archive and answers lookups on the result. Open runs ReadZip, which
 * unpacks the .txt entries into a map from file name to bytes, and hands that map to Parse, which
 * checks the required tables and columns before it builds the feed. Parse needs the trips in place
 * before the stop times, because stops are gathered by trip position, and it indexes the fare
 * rules after collecting them, since RulePrice reads just that index. Failures travel back as an
 * IoResult with a code and a message.
 */
#include "GtfsFeed.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <zip.h>

// Scans the trips in order and returns the first match, or null for an unknown id. The pointer
// leads into the feed's own list, so it must not be kept past a change to trips or the end of the
// feed.
const GtfsTrip* GtfsFeed::Trip(const QString& id) const
{
    for (const GtfsTrip& t : trips)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Works like Trip(), with the same limits on how long the pointer may be kept.
const GtfsRoute* GtfsFeed::Route(const QString& id) const
{
    for (const GtfsRoute& r : routes)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Prefers the name of the parent station, so that the platforms of one station share a name. It
// looks one level up and no further. An unknown id comes back unchanged, and a missing or nameless
// parent leaves the stop's own name.
QString GtfsFeed::StopName(const QString& stopId) const
{
    const auto it = stops.constFind(stopId);
    if (it == stops.constEnd())
        return stopId;
    if (!it->parent.isEmpty()) {
        const auto parent = stops.constFind(it->parent);
        if (parent != stops.constEnd() && !parent->name.isEmpty())
            return parent->name;
    }
    return it->name;
}

namespace {

// The separator keeps the parts apart: without it, origin "1" with destination "23" and origin
// "12" with destination "3" would both end in "123".
QString RuleKey(const QString& route, const QString& origin, const QString& destination)
{
    return route + QChar(0x1F) + origin + QChar(0x1F) + destination;
}

} // namespace

// Rebuilds the index from scratch, so it has to run again after any change to fareRules. Where
// several rules share route, origin and destination, the lowest price stays: 200 followed by 180
// gives 180.
void GtfsFeed::IndexFareRules()
{
    ruleIndex_.clear();
    for (const GtfsFareRule& r : fareRules) {
        const QString key = RuleKey(r.routeId, r.origin, r.destination);
        const auto it = ruleIndex_.find(key);
        if (it == ruleIndex_.end())
            ruleIndex_.insert(key, r.price);
        else if (r.price < *it)
            *it = r.price;
    }
}

// Returns -1 when no rule has exactly these three parts. An empty part is compared like any other
// text and is no wildcard, so a rule without a route is found by passing an empty route.
double GtfsFeed::RulePrice(const QString& route, const QString& origin, const QString& destination) const
{
    return ruleIndex_.value(RuleKey(route, origin, destination), -1);
}

namespace GtfsFeedReader {

namespace {

enum Code { CannotOpen = 1, BadArchive = 2, MissingFile = 3, BadTable = 4 };

// zip_open reports a bare number, so an error object is built to get its text. The text is copied
// into the QString before zip_error_fini, which may free it.
QString ZipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The named table, parsed; `required` makes a missing file an error.
bool Table(const Files& files, const QString& name, bool required, CsvTable& table, QString& error)
{
    const auto it = files.find(name);
    if (it == files.end()) {
        if (required)
            error = QStringLiteral("the feed has no %1").arg(name);
        // An absent optional table ends up with an empty header, which is how Parse later tells
        // that it is not there.
        table = CsvTable();
        return !required;
    }
    table = GtfsCsv::Parse(it->second);
    if (!table.Ok()) {
        error = QStringLiteral("%1: %2").arg(name, table.error);
        return false;
    }
    return true;
}

// Stops at the first column that is missing. Once it has passed, the indexes of these columns are
// not -1 and can go straight into row.at().
bool Need(const CsvTable& table, const QString& file, const QStringList& columns, QString& error)
{
    for (const QString& c : columns)
        if (table.Column(c) < 0) {
            error = QStringLiteral("%1 has no column %2").arg(file, c);
            return false;
        }
    return true;
}

} // namespace

IoResult<Files> ReadZip(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // zip_open fails both for an absent file and for a damaged one; this check picks the code
        // and the message.
        const bool exists = QFileInfo::exists(path);
        return IoResult<Files>::Fail(exists ? BadArchive : CannotOpen,
            QStringLiteral("%1: %2").arg(path, exists ? ZipError(code) : QStringLiteral("no such file")));
    }
    Files files;
    QString error;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && error.isEmpty(); ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(u'/'))
            continue;
        // Folders are dropped, so "feed/stops.txt" is stored as "stops.txt". If two folders hold
        // the same file name, the entry that comes first in the archive is kept.
        const QString base = name.section(u'/', -1);
        if (!base.endsWith(QStringLiteral(".txt")) || files.count(base))
            continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) {
            error = QStringLiteral("%1: cannot read %2: %3")
                        .arg(path, name, QString::fromUtf8(zip_strerror(archive)));
            // Leaves the loop instead of returning, so that the archive is still closed below.
            break;
        }
        QByteArray bytes;
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(got));
        // zip_fread gives 0 at the end of the entry and a negative value on failure. The message
        // belongs to the open entry and must be fetched before zip_fclose.
        if (got < 0)
            error = QStringLiteral("%1: cannot read %2: %3")
                        .arg(path, name, QString::fromUtf8(zip_error_strerror(zip_file_get_error(file))));
        zip_fclose(file);
        files[base] = bytes;
    }
    // Closes the archive without writing anything back, on success and on a failed entry alike.
    zip_discard(archive);
    if (!error.isEmpty())
        return IoResult<Files>::Fail(BadArchive, error);
    return IoResult<Files>::Ok(std::move(files));
}

IoResult<GtfsFeed> Parse(const Files& files)
{
    GtfsFeed feed;
    QString error;
    CsvTable routes, trips, stops, times, attributes, rules, translations;
    // The chain stops at its first failure, so error describes that one problem. Columns are
    // checked after all tables are parsed.
    const bool ok = Table(files, QStringLiteral("routes.txt"), true, routes, error)
        && Table(files, QStringLiteral("trips.txt"), true, trips, error)
        && Table(files, QStringLiteral("stops.txt"), true, stops, error)
        && Table(files, QStringLiteral("stop_times.txt"), true, times, error)
        && Table(files, QStringLiteral("fare_attributes.txt"), false, attributes, error)
        && Table(files, QStringLiteral("fare_rules.txt"), false, rules, error)
        && Table(files, QStringLiteral("translations.txt"), false, translations, error)
        && Need(routes, QStringLiteral("routes.txt"), { QStringLiteral("route_id") }, error)
        && Need(trips, QStringLiteral("trips.txt"), { QStringLiteral("route_id"), QStringLiteral("trip_id") },
            error)
        && Need(stops, QStringLiteral("stops.txt"),
            { QStringLiteral("stop_id"), QStringLiteral("stop_name") }, error)
        && Need(times, QStringLiteral("stop_times.txt"),
            { QStringLiteral("trip_id"), QStringLiteral("stop_id"), QStringLiteral("stop_sequence") }, error);
    // MissingFile is used when the map holds no files at all; a single absent required table is
    // reported as BadTable.
    if (!ok)
        return IoResult<GtfsFeed>::Fail(files.empty() ? MissingFile : BadTable, error);

    {
        const int id = routes.Column(QStringLiteral("route_id"));
        // Columns not checked above may be absent. Their index is then -1, and Field() turns that
        // into an empty string.
        const int shortName = routes.Column(QStringLiteral("route_short_name"));
        const int longName = routes.Column(QStringLiteral("route_long_name"));
        for (const QStringList& row : routes.rows)
            feed.routes.push_back(
                { row.at(id), CsvTable::Field(row, shortName), CsvTable::Field(row, longName) });
    }
    {
        const int id = stops.Column(QStringLiteral("stop_id"));
        const int name = stops.Column(QStringLiteral("stop_name"));
        const int zone = stops.Column(QStringLiteral("zone_id"));
        const int parent = stops.Column(QStringLiteral("parent_station"));
        for (const QStringList& row : stops.rows)
            feed.stops.insert(row.at(id),
                { row.at(id), row.at(name).trimmed(), CsvTable::Field(row, zone),
                    CsvTable::Field(row, parent) });
    }
    QHash<QString, size_t> tripIndex;
    {
        const int route = trips.Column(QStringLiteral("route_id"));
        const int id = trips.Column(QStringLiteral("trip_id"));
        const int headsign = trips.Column(QStringLiteral("trip_headsign"));
        for (const QStringList& row : trips.rows) {
            // The size before the push is the position the new trip is about to take.
            tripIndex.insert(row.at(id), feed.trips.size());
            feed.trips.push_back({ row.at(id), row.at(route), CsvTable::Field(row, headsign).trimmed(), {} });
        }
    }
    {
        const int trip = times.Column(QStringLiteral("trip_id"));
        const int stop = times.Column(QStringLiteral("stop_id"));
        const int sequence = times.Column(QStringLiteral("stop_sequence"));
        // One list per trip, at the same position as in feed.trips. Rows are collected first and
        // sorted afterwards, so stop_times.txt may mix trips and list stops in any order.
        std::vector<std::vector<std::pair<long long, QString>>> calls(feed.trips.size());
        int line = 1;
        for (const QStringList& row : times.rows) {
            ++line;
            const auto it = tripIndex.constFind(row.at(trip));
            // Rows of an unknown trip are passed over before their sequence is read, so a bad
            // number there does not fail the feed.
            if (it == tripIndex.constEnd())
                continue;
            bool number = false;
            const long long seq = row.at(sequence).trimmed().toLongLong(&number);
            if (!number)
                return IoResult<GtfsFeed>::Fail(BadTable,
                    QStringLiteral("stop_times.txt: line %1: stop_sequence \"%2\" is not a number")
                        .arg(line)
                        .arg(row.at(sequence)));
            calls[*it].push_back({ seq, row.at(stop) });
        }
        for (size_t i = 0; i < calls.size(); ++i) {
            auto& c = calls[i];
            // Sequences are compared as numbers and may have gaps: 10, 2, 5 becomes 2, 5, 10,
            // where text order would put "10" first. Equal numbers keep their order in the file.
            std::stable_sort(
                c.begin(), c.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            feed.trips[i].stopIds.reserve(c.size());
            for (auto& call : c)
                feed.trips[i].stopIds.push_back(std::move(call.second));
        }
    }
    // Prices and rules are of use only together. With either table absent, fareRules stays empty
    // and RulePrice answers -1.
    if (!attributes.header.isEmpty() && !rules.header.isEmpty()) {
        if (!Need(attributes, QStringLiteral("fare_attributes.txt"),
                { QStringLiteral("fare_id"), QStringLiteral("price") }, error)
            || !Need(rules, QStringLiteral("fare_rules.txt"), { QStringLiteral("fare_id") }, error))
            return IoResult<GtfsFeed>::Fail(BadTable, error);
        // Prices are looked up by fare_id while the rules are read, so this map must be complete
        // first. For a repeated fare_id the later price counts.
        QHash<QString, double> prices;
        const int id = attributes.Column(QStringLiteral("fare_id"));
        const int price = attributes.Column(QStringLiteral("price"));
        int line = 1;
        for (const QStringList& row : attributes.rows) {
            ++line;
            bool number = false;
            const double value = row.at(price).trimmed().toDouble(&number);
            if (!number)
                return IoResult<GtfsFeed>::Fail(BadTable,
                    QStringLiteral("fare_attributes.txt: line %1: price \"%2\" is not a number")
                        .arg(line)
                        .arg(row.at(price)));
            prices.insert(row.at(id), value);
        }
        const int fare = rules.Column(QStringLiteral("fare_id"));
        const int route = rules.Column(QStringLiteral("route_id"));
        const int origin = rules.Column(QStringLiteral("origin_id"));
        const int destination = rules.Column(QStringLiteral("destination_id"));
        const int contains = rules.Column(QStringLiteral("contains_id"));
        for (const QStringList& row : rules.rows) {
            // A rule whose fare_id has no price is dropped without an error.
            const auto p = prices.constFind(row.at(fare));
            // Rules through named zones (contains_id) price whole journeys, not stop pairs.
            if (p == prices.constEnd() || !CsvTable::Field(row, contains).isEmpty())
                continue;
            feed.fareRules.push_back({ CsvTable::Field(row, route), CsvTable::Field(row, origin),
                CsvTable::Field(row, destination), *p });
        }
    }
    feed.IndexFareRules();
    if (!translations.header.isEmpty()) {
        // Two layouts: the older one keyed by the Japanese text itself
        // (trans_id, lang, translation), and the newer one by field_value.
        const int transId = translations.Column(QStringLiteral("trans_id"));
        const int fieldValue = translations.Column(QStringLiteral("field_value"));
        // If a table has both columns, trans_id is the one used.
        const int key = transId >= 0 ? transId : fieldValue;
        int lang = translations.Column(QStringLiteral("lang"));
        if (lang < 0)
            lang = translations.Column(QStringLiteral("language"));
        const int text = translations.Column(QStringLiteral("translation"));
        // Readings are optional: without one of these columns they are left out and the feed still
        // loads.
        if (key >= 0 && lang >= 0 && text >= 0)
            for (const QStringList& row : translations.rows)
                if (row.at(lang).trimmed() == u"ja-Hrkt" && !row.at(text).trimmed().isEmpty())
                    feed.readings.insert(row.at(key).trimmed(), row.at(text).trimmed());
    }
    return IoResult<GtfsFeed>::Ok(std::move(feed));
}

IoResult<GtfsFeed> Open(const QString& zipPath)
{
    IoResult<Files> files = ReadZip(zipPath);
    // ReadZip has already put the path into its message, so it is passed on as it is; messages
    // from Parse lack the path and get it below.
    if (!files)
        return IoResult<GtfsFeed>::Fail(files.error().code, files.error().message);
    IoResult<GtfsFeed> feed = Parse(files.value());
    if (!feed)
        return IoResult<GtfsFeed>::Fail(
            feed.error().code, QStringLiteral("%1: %2").arg(zipPath, feed.error().message));
    return feed;
}

} // namespace GtfsFeedReader
