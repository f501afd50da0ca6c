/*
 * Groups a feed's trips into stop patterns, prices rides from its fare rules, and turns one trip
 * into fare records and announcement lines. Import fetches prices through Fare, which uses Keys to
 * find the names a stop can go by and Lowest to try them against the feed's rules. Import returns
 * either an error with no records and no lines, or one record and one line for each stop.
 * TapeBytes is a separate last step that turns the finished lines into file bytes. Nothing is kept
 * between calls, and the feed is only read.
 */
#include "GtfsImport.h"

#include "platform/Cp932.h"

#include <QHash>
#include <cmath>

namespace GtfsImport {

std::vector<StopPattern> Patterns(const GtfsFeed& feed)
{
    // Patterns are kept in the order of their first trip. byRoute holds indexes into them, not
    // pointers, because push_back may move the elements.
    std::vector<StopPattern> patterns;
    QHash<QString, std::vector<size_t>> byRoute;
    for (const GtfsTrip& trip : feed.trips) {
        // With these trips skipped, every pattern has at least one stop, so callers may use
        // front() and back().
        if (trip.stopIds.empty())
            continue;
        std::vector<size_t>& mine = byRoute[trip.routeId];
        bool found = false;
        // Only patterns of the same route are compared, so two routes with equal stops stay apart.
        // Trips calling at A-B-C, A-C and A-B-C give two patterns, with two trips and one.
        for (size_t i : mine)
            if (patterns[i].stopIds == trip.stopIds) {
                patterns[i].tripIds << trip.id;
                found = true;
                break;
            }
        if (!found) {
            mine.push_back(patterns.size());
            patterns.push_back({ trip.routeId, trip.headsign, trip.stopIds, { trip.id } });
        }
    }
    std::vector<StopPattern> ordered;
    ordered.reserve(patterns.size());
    for (const GtfsRoute& route : feed.routes) {
        for (size_t i : byRoute.value(route.id))
            ordered.push_back(patterns[i]);
        // Taking the route out keeps a repeated routes.txt line from listing its patterns twice,
        // and leaves in byRoute just the unlisted routes for the loop below.
        byRoute.remove(route.id);
    }
    // Trips of routes that routes.txt does not list come last.
    for (const StopPattern& p : patterns)
        if (byRoute.contains(p.routeId))
            ordered.push_back(p);
    return ordered;
}

namespace {

// The texts a fare rule may use for this stop, without repeats. Empty ones are dropped because an
// empty text would match the rules that leave the field open. An unknown stop still gives its own
// id.
QStringList Keys(const GtfsFeed& feed, const QString& stopId)
{
    QStringList keys;
    auto add = [&keys](const QString& k) {
        if (!k.isEmpty() && !keys.contains(k))
            keys << k;
    };
    const auto it = feed.stops.constFind(stopId);
    add(it != feed.stops.constEnd() ? it->zone : QString());
    add(stopId);
    if (it != feed.stops.constEnd() && !it->parent.isEmpty()) {
        add(it->parent);
        const auto parent = feed.stops.constFind(it->parent);
        if (parent != feed.stops.constEnd())
            add(parent->zone);
    }
    return keys;
}

// The lowest price among the rules of `route` for any pair of the keys (an
// empty list stands for a rule that leaves the field empty).
double Lowest(
    const GtfsFeed& feed, const QString& route, const QStringList& origins, const QStringList& destinations)
{
    static const QStringList kAny { QString() };
    double best = -1;
    for (const QString& o : origins.isEmpty() ? kAny : origins)
        for (const QString& d : destinations.isEmpty() ? kAny : destinations) {
            const double price = feed.RulePrice(route, o, d);
            // A price of 0 is a real fare and can win; only a negative one means that no rule was
            // found.
            if (price >= 0 && (best < 0 || price < best))
                best = price;
        }
    return best;
}

} // namespace

// Goes from the narrowest rules to the widest: both ends given, origin only, destination only,
// neither; first for the route, then for rules without a route. The first step with a price ends
// the search, so a route's own rule at 300 beats a general one at 200.
double Fare(const GtfsFeed& feed, const QString& routeId, const QString& from, const QString& to)
{
    const QStringList origins = Keys(feed, from);
    const QStringList destinations = Keys(feed, to);
    for (const QString& route : { routeId, QString() }) {
        for (const auto& [o, d] : { std::pair { origins, destinations }, std::pair { origins, QStringList() },
                 std::pair { QStringList(), destinations }, std::pair { QStringList(), QStringList() } }) {
            const double price = Lowest(feed, route, o, d);
            if (price >= 0)
                return price;
        }
        if (routeId.isEmpty())
            break;
    }
    return -1;
}

namespace {

// Text as code page 932 holds it; `replaced` tells whether anything was lost.
QString Encodable(const QString& text, bool* replaced)
{
    // Encoding and decoding again gives the name as a reader of the file will see it, so any
    // difference is a lost character.
    const QString back = Cp932::Decode(Cp932::Encode(text));
    *replaced = back != text;
    return back;
}

// A spoken item cannot hold a double quote or a line break.
QString Speakable(QString text)
{
    // TapeBytes puts the text between quotes without escaping, so a quote left in would end the
    // item early.
    text.remove(u'"');
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

RouteImport Import(const GtfsFeed& feed, const QString& tripId)
{
    RouteImport out;
    const GtfsTrip* trip = feed.Trip(tripId);
    if (!trip) {
        out.error = QStringLiteral("the feed has no trip \"%1\"").arg(tripId);
        return out;
    }
    const std::vector<QString>& ids = trip->stopIds;
    const int n = static_cast<int>(ids.size());
    if (n < 2) {
        out.error = QStringLiteral("trip \"%1\" calls at %2 stops; a fare table needs at least two")
                        .arg(tripId)
                        .arg(n);
        return out;
    }
    if (n > kMaxStops) {
        out.error = QStringLiteral("trip \"%1\" calls at %2 stops; a fare table holds at most %3")
                        .arg(tripId)
                        .arg(n)
                        .arg(kMaxStops);
        return out;
    }

    // fare[k][m]: from stop k to stop m (0-based), -1 when unknown.
    const int cols = std::min(n, kBoardTickets);
    // One row for each ticket with a board column, one column for each stop: 200 stops give 126
    // rows of 200.
    std::vector<std::vector<double>> fare(
        static_cast<size_t>(cols), std::vector<double>(static_cast<size_t>(n), -1));
    for (int k = 0; k < cols; ++k)
        for (int m = k; m < n; ++m) {
            const double price
                = Fare(feed, trip->routeId, ids[static_cast<size_t>(k)], ids[static_cast<size_t>(m)]);
            // Rounded as it will be stored, and checked before the cast to 16 bits: 32767.4 passes
            // as 32767, while 32767.5 becomes 32768 and is refused.
            const long long yen = std::llround(price);
            if (price >= 0 && yen > 32767) {
                out.error = QStringLiteral(
                    "the fare from stop %1 \"%2\" to stop %3 \"%4\" is %5; a fare file holds at most 32767")
                                .arg(k + 1)
                                .arg(feed.StopName(ids[static_cast<size_t>(k)]))
                                .arg(m + 1)
                                .arg(feed.StopName(ids[static_cast<size_t>(m)]))
                                .arg(yen);
                return out;
            }
            fare[static_cast<size_t>(k)][static_cast<size_t>(m)] = price;
        }

    out.records.resize(static_cast<size_t>(n));
    QStringList spoken;
    for (int i = 0; i < n; ++i) {
        FareRecord& r = out.records[static_cast<size_t>(i)];
        const QString name = feed.StopName(ids[static_cast<size_t>(i)]);
        bool replaced = false;
        r.StopName = Encodable(name, &replaced);
        if (replaced)
            out.replacedNames << r.StopName;
        r.TicketNo = static_cast<qint16>(i + 1);
        // The third stop (i = 2) fills the values of tickets 1 to 3. The bound cols stops this at
        // the last ticket that has a row in fare.
        for (int k = 0; k < std::min(i + 1, cols); ++k) {
            double price = fare[static_cast<size_t>(k)][static_cast<size_t>(i)];
            if (k == i) {
                // Nobody pays for a ride to where they boarded: the cell of the
                // ticket just issued shows the fare to the next stop.
                if (price < 0 && i + 1 < n)
                    price = fare[static_cast<size_t>(k)][static_cast<size_t>(i + 1)];
                // Not counted as missing here: the pair with the next stop is counted when that
                // stop's own record is filled. The last stop has no next one and gets 0.
                if (price < 0)
                    price = 0;
            } else if (price < 0) {
                ++out.missingFares;
                price = 0;
            }
            r.Values[static_cast<size_t>(k + 1)] = static_cast<qint16>(std::llround(price));
        }
        const QString reading = feed.Reading(name);
        if (reading.isEmpty() && !out.missingReadings.contains(name))
            out.missingReadings << name;
        spoken << Speakable(reading.isEmpty() ? name : reading);
    }

    QString headsign = feed.Reading(trip->headsign);
    if (headsign.isEmpty())
        headsign = trip->headsign.isEmpty() ? spoken.last() + QStringLiteral("行き") : trip->headsign;
    // The opening line stands in for the first stop, which gets no "next stop" line, so n stops
    // give n lines.
    out.tape.push_back({ QStringLiteral("このバスは、%1です。").arg(Speakable(headsign)), 0, 0 });
    for (int i = 1; i < n; ++i) {
        const QString& stop = spoken.at(i);
        out.tape.push_back({ i + 1 == n ? QStringLiteral("次は、終点、%1です。").arg(stop)
                                        : QStringLiteral("次は、%1です。").arg(stop),
            1, 0 });
    }
    return out;
}

QByteArray TapeBytes(const std::vector<TapeLine>& tape)
{
    QString text;
    for (const TapeLine& line : tape)
        text += QStringLiteral("\"%1\",%2,%3\r\n").arg(line.text).arg(line.stepFlag).arg(line.soundFlag);
    return Cp932::Encode(text);
}

} // namespace GtfsImport
