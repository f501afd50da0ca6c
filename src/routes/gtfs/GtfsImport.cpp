/*
 * Groups a feed's trips into stop patterns and turns one chosen trip into the rows of a fare
 * table, announcement lines, translated names and a timetable. Patterns finds what can be
 * imported; Basis decides once per route whether prices come from rules, from one flat fare or
 * from nowhere. Fare, Coverage and Import all start from that decision, so they agree on which
 * pairs have a price. Import fills a fare matrix first, then derives the records, and from these
 * the name columns and times. TapeBytes serialises the announcement lines separately. The feed's
 * indexes must be built before any of this runs, and the feed itself is never changed.
 */
#include "GtfsImport.h"

#include "platform/Cp932.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace GtfsImport {

std::vector<StopPattern> Patterns(const GtfsFeed& feed)
{
    std::vector<StopPattern> patterns;
    // A pattern is found by its route and stop list, in one hash lookup per trip.
    QHash<QByteArray, size_t> byKey;
    // Holds positions in patterns rather than pointers, because the vector may reallocate while it
    // grows.
    QHash<QString, std::vector<size_t>> byRoute;
    QByteArray key;
    for (const GtfsTrip& trip : feed.trips) {
        if (trip.stops.empty())
            continue;
        key = trip.routeId.toUtf8();
        // The NUL keeps the route id apart from the stop bytes that follow. Those are the raw ints
        // in native byte order, which is enough for a key that lives only during this call.
        key.append('\0');
        key.append(reinterpret_cast<const char*>(trip.stops.data()),
            static_cast<qsizetype>(trip.stops.size() * sizeof(int)));
        const auto it = byKey.constFind(key);
        if (it != byKey.constEnd()) {
            patterns[*it].tripIds << trip.id;
            continue;
        }
        // The size before the push is the index the new pattern is about to get, so both index
        // entries must be made before push_back.
        byKey.insert(key, patterns.size());
        byRoute[trip.routeId].push_back(patterns.size());
        patterns.push_back({ trip.routeId, trip.headsign, trip.stops, { trip.id } });
    }
    std::vector<StopPattern> ordered;
    ordered.reserve(patterns.size());
    for (const GtfsRoute& route : feed.routes) {
        const auto it = byRoute.find(route.id);
        if (it == byRoute.end())
            continue;
        for (size_t i : *it)
            ordered.push_back(std::move(patterns[i]));
        // Dropping the route does two jobs: a route id listed twice in routes.txt cannot hand out
        // its moved-from patterns again, and what remains in byRoute is exactly the routes that
        // the table does not list. The final loop relies on that, and its test for empty stops
        // skips patterns already moved out.
        byRoute.erase(it);
    }
    // Trips of routes that routes.txt does not list come last.
    for (StopPattern& p : patterns)
        if (!p.stops.empty() && byRoute.contains(p.routeId))
            ordered.push_back(std::move(p));
    return ordered;
}

namespace {

QString Yen(double price)
{
    // Whole amounts go through an integer because QString::number on a double keeps six
    // significant digits: 1234567 would read 1.23457e+06. The bound keeps the cast within range,
    // and infinities and NaN take the last line.
    if (std::isfinite(price) && std::fabs(price) < 1e15 && price == std::floor(price))
        return QString::number(static_cast<long long>(price));
    return QString::number(price);
}

// The first few of a list, and how many more there are.
QString FirstFew(const QStringList& items, int few = 5)
{
    // With seven items and few = 5 this gives the first five and then "and 2 more"; a shorter list
    // is joined whole.
    QString text = items.mid(0, few).join(QStringLiteral(", "));
    if (items.size() > few)
        text += QStringLiteral(" and %1 more").arg(items.size() - few);
    return text;
}

} // namespace

// Checks run from the broadest lack to the narrowest: no fares at all, no rules file, then rules
// that do not reach this route. Each failing path leaves kind at None and sets noFares, so a
// caller can show the reason as it stands.
FareBasis Basis(const GtfsFeed& feed, const QString& routeId)
{
    FareBasis basis;
    if (feed.fares.empty()) {
        basis.noFares = QStringLiteral("the feed has no fares (fare_attributes.txt is missing or empty)");
        return basis;
    }
    if (!feed.hasRulesFile) {
        // Fares without rules: the agency's flat fare, when its rows agree on one price.
        const GtfsRoute* route = feed.Route(routeId);
        // A route that is unlisted or names no agency gives an empty string here, and then every
        // fare row counts as its own.
        const QString agency = route ? route->agency.trimmed() : QString();
        std::vector<const GtfsFare*> mine;
        for (const GtfsFare& f : feed.fares)
            if (agency.isEmpty() || f.agency.isEmpty() || f.agency == agency)
                mine.push_back(&f);
        if (mine.empty()) {
            basis.noFares
                = QStringLiteral("fare_attributes.txt gives no fare of agency \"%1\" and the feed has "
                                 "no fare_rules.txt")
                      .arg(agency);
            return basis;
        }
        // Prices are compared exactly, without rounding. The list is not empty at this point, so
        // front() is valid.
        const bool agree = std::all_of(
            mine.begin(), mine.end(), [&](const GtfsFare* f) { return f->price == mine.front()->price; });
        if (agree) {
            basis.kind = FareBasis::Kind::Flat;
            basis.flatPrice = mine.front()->price;
            return basis;
        }
        QStringList named;
        for (const GtfsFare* f : mine)
            named << QStringLiteral("\"%1\" %2 (line %3)").arg(f->id, Yen(f->price)).arg(f->line);
        basis.noFares
            = QStringLiteral("the feed has no fare_rules.txt to say where its fares apply, and "
                             "fare_attributes.txt gives different prices%1: %2")
                  .arg(agency.isEmpty() ? QString() : QStringLiteral(" for agency \"%1\"").arg(agency),
                      FirstFew(named, 10));
        return basis;
    }
    // This only says that some rule could apply to the route. Single pairs may still have no
    // price, which Coverage and Import find out pair by pair.
    if (feed.RouteHasRules(routeId) || feed.HasGeneralRules()) {
        basis.kind = FareBasis::Kind::Rules;
        return basis;
    }
    // The list is empty when no usable rule was kept, for instance when all of them work through
    // contains_id zones; the message then cannot name any route.
    const QStringList priced = feed.RuleRoutes();
    basis.noFares = priced.isEmpty()
        ? QStringLiteral("no rule of fare_rules.txt prices a ride between two stops")
        : QStringLiteral("no rule of fare_rules.txt names route \"%1\"; the rules price route%2 %3")
              .arg(routeId, priced.size() == 1 ? QString() : QStringLiteral("s"), FirstFew(priced));
    return basis;
}

namespace {

// A pair's fare under the basis; `found` false when there is none.
GtfsPrice PairPrice(const GtfsFeed& feed, const FareBasis& basis, const QString& routeId, int from, int to)
{
    switch (basis.kind) {
    case FareBasis::Kind::Rules:
        return feed.RulePrice(routeId, from, to);
    case FareBasis::Kind::Flat:
        // The flat price holds for every pair, so the stop indexes are not looked at.
        return { true, basis.flatPrice, false };
    case FareBasis::Kind::None:
        break;
    }
    return {};
}

} // namespace

double Fare(const GtfsFeed& feed, const QString& routeId, const QString& from, const QString& to)
{
    // The basis is worked out anew on each call; code that prices many pairs should compute it
    // once, as Coverage and Import do.
    const GtfsPrice p
        = PairPrice(feed, Basis(feed, routeId), routeId, feed.StopIndex(from), feed.StopIndex(to));
    return p.found ? p.price : -1;
}

FareCoverage Coverage(const GtfsFeed& feed, const StopPattern& pattern)
{
    FareCoverage out;
    const FareBasis basis = Basis(feed, pattern.routeId);
    const int n = static_cast<int>(pattern.stops.size());
    // Only the first kBoardTickets stops get a fare column as origins, while every later stop
    // still counts as a destination.
    const int cols = std::min(n, kBoardTickets);
    for (int k = 0; k < cols; ++k) {
        // Origin k can be ridden to the n - 1 - k stops after it. Four stops give 3 + 2 + 1 + 0 =
        // 6 pairs; 200 stops give 17199, as the origins end at the 126th.
        out.pairs += n - 1 - k;
        if (basis.kind == FareBasis::Kind::Rules)
            for (int m = k + 1; m < n; ++m)
                out.priced += feed.RulePrice(pattern.routeId, pattern.stops[static_cast<size_t>(k)],
                                      pattern.stops[static_cast<size_t>(m)])
                                  .found;
    }
    if (basis.kind == FareBasis::Kind::Flat)
        out.priced = out.pairs;
    out.noFares = basis.noFares;
    return out;
}

QString OneLine(const QString& name)
{
    QString out = name;
    // The pair goes first so that it becomes one space; the loop below would turn it into two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    return out;
}

namespace {

// Text as code page 932 holds it; `replaced` tells whether anything was lost.
QString Encodable(const QString& text, bool* replaced)
{
    // Whatever the code page cannot hold does not survive the round trip, so comparing the result
    // with the input reveals the loss.
    const QString back = Cp932::Decode(Cp932::Encode(text));
    *replaced = back != text;
    return back;
}

// A spoken item cannot hold a double quote, a line break or NUL.
QString Speakable(QString text)
{
    // TapeBytes puts the text between double quotes without escaping, so a quote inside would end
    // the item early.
    text.remove(u'"');
    return OneLine(text);
}

} // namespace

namespace {

// The trip's arrival and departure at each of its stops: a stop that gives
// only one of them arrives and departs then. Empty with the reason when a
// stop has neither or a time the timetable file cannot hold.
QString TimesOf(const GtfsTrip& trip, const std::vector<FareRecord>& records, Timetable& rows)
{
    rows.clear();
    // Times and records are matched by position, so their counts must be equal before either is
    // indexed.
    if (trip.times.size() != records.size())
        return QStringLiteral("the trip's times were not read");
    for (size_t i = 0; i < records.size(); ++i) {
        // The binding is a copy, so filling in a missing time below leaves the trip untouched.
        auto [arrival, departure] = trip.times[i];
        if (arrival == GtfsTrip::kNoTime)
            arrival = departure;
        if (departure == GtfsTrip::kNoTime)
            departure = arrival;
        // After the filling, kNoTime remains only when both times were missing. A pair of kNoTime
        // and 28800 becomes 28800 twice, while kNoTime and kBadTime become kBadTime twice and are
        // reported as malformed.
        if (arrival < 0 || departure < 0) {
            rows.clear();
            return QStringLiteral("stop %1 \"%2\" has %3")
                .arg(i + 1)
                .arg(records[i].StopName,
                    arrival == GtfsTrip::kNoTime ? QStringLiteral("no time")
                                                 : QStringLiteral("a time that is not H:MM:SS"));
        }
        rows.push_back({ arrival, departure, records[i].StopName });
    }
    if (const IoStatus ok = TimetableFile::Check(rows); !ok) {
        // A non-empty reason comes with an empty timetable, here as on the other failing paths.
        rows.clear();
        return ok.error().message;
    }
    return QString();
}

} // namespace

// On a fatal problem error is set and the function returns before any record or tape line is made.
// Lacking fares, readings or times are not fatal: they are noted in their own fields and the
// import goes on.
RouteImport Import(const GtfsFeed& feed, const QString& tripId)
{
    RouteImport out;
    const GtfsTrip* trip = feed.Trip(tripId);
    if (!trip) {
        out.error = QStringLiteral("the feed has no trip \"%1\"").arg(tripId);
        return out;
    }
    const std::vector<int>& ids = trip->stops;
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
    auto stop = [&](int i) { return ids[static_cast<size_t>(i)]; };

    // fare[k][m]: from stop k to stop m (0-based, k < m), -1 when unknown.
    const FareBasis basis = Basis(feed, trip->routeId);
    out.noFares = basis.noFares;
    const int cols = std::min(n, kBoardTickets);
    std::vector<std::vector<double>> fare(
        static_cast<size_t>(cols), std::vector<double>(static_cast<size_t>(n), -1));
    for (int k = 0; k < cols; ++k)
        for (int m = k + 1; m < n; ++m) {
            const GtfsPrice p = PairPrice(feed, basis, trip->routeId, stop(k), stop(m));
            if (!p.found) {
                // The matrix entry keeps its initial -1, which is written as 0 further down.
                out.missingPairs.push_back({ k, m });
                continue;
            }
            // Compared before rounding: a huge or infinite price has no integer to round to.
            const double yen = std::round(p.price);
            // The limits are those of the 16-bit value in the record. The test is written as a
            // negation so that NaN, for which both comparisons are false, is refused too. 32767.4
            // rounds to 32767 and passes; 32767.5 rounds to 32768 and does not.
            if (!(yen <= kMaxFare && yen >= -32768)) {
                out.error
                    = QStringLiteral(
                        "the fare from stop %1 \"%2\" to stop %3 \"%4\" is %5; a fare file holds "
                        "%6")
                          .arg(k + 1)
                          .arg(feed.StopName(stop(k)))
                          .arg(m + 1)
                          .arg(feed.StopName(stop(m)))
                          .arg(Yen(p.price))
                          .arg(yen > 0 ? QStringLiteral("at most 32767") : QStringLiteral("at least -32768"));
                out.missingPairs.clear();
                return out;
            }
            if (p.conflict) {
                FareConflict c { { k, m }, yen, {} };
                // The rules are copied, so the result does not depend on the feed staying alive.
                for (const GtfsFareRule* r : feed.DecidingRules(trip->routeId, stop(k), stop(m)))
                    c.rules.push_back(*r);
                out.conflicts.push_back(std::move(c));
            }
            fare[static_cast<size_t>(k)][static_cast<size_t>(m)] = yen;
        }
    out.missingFares = static_cast<int>(out.missingPairs.size());

    out.records.resize(static_cast<size_t>(n));
    QStringList spoken;
    for (int i = 0; i < n; ++i) {
        FareRecord& r = out.records[static_cast<size_t>(i)];
        // The name is needed in three forms: as the feed has it for looking up the reading, on one
        // line and encodable for the record, and without quotes for speech.
        const QString name = feed.StopName(stop(i));
        const QString oneLine = OneLine(name);
        if (oneLine != name)
            out.brokenNames << oneLine;
        bool replaced = false;
        r.StopName = Encodable(oneLine, &replaced);
        if (replaced)
            out.replacedNames << r.StopName;
        r.TicketNo = static_cast<qint16>(i + 1);
        // At the third stop (i = 2) values 1 and 2 hold the fares from the first and second stops
        // to here, and value 3 the fare on to the fourth. From i = 126 on the stop has no column
        // of its own, so k stays below i and only rides ending here are filled in.
        for (int k = 0; k < std::min(i + 1, cols); ++k) {
            // The ticket just issued (k == i) shows the fare to the next stop:
            // nobody pays for a ride to where they boarded, and on a loop the
            // fare "from here to here" is the whole loop.
            const double price = k < i ? fare[static_cast<size_t>(k)][static_cast<size_t>(i)]
                : i + 1 < n            ? fare[static_cast<size_t>(k)][static_cast<size_t>(i + 1)]
                                       : 0;
            r.Values[static_cast<size_t>(k + 1)] = static_cast<qint16>(price < 0 ? 0 : price);
        }
        const QString reading = feed.Reading(name);
        if (reading.isEmpty() && !out.missingReadings.contains(name))
            out.missingReadings << name;
        spoken << Speakable(reading.isEmpty() ? name : reading);
    }

    for (const QString& language : NamesFile::FeedLanguages()) {
        // Entry 0 is the headsign and entry i + 1 is stop i, hence the shift when the column is
        // copied out.
        QStringList column { trip->headsign.isEmpty() ? QString() : feed.HeadsignIn(*trip, language) };
        bool any = !column.first().isEmpty();
        for (int i = 0; i < n; ++i) {
            column << feed.StopNameIn(stop(i), language);
            any = any || !column.last().isEmpty();
        }
        // A language that names neither the headsign nor a stop gets no column.
        if (!any)
            continue;
        out.names.languages << language;
        // The first language kept also brings in the original names as column 0. The test works
        // even for a trip without a headsign, because appending an empty string still makes the
        // list non-empty.
        if (out.names.headsign.isEmpty()) {
            out.names.headsign << trip->headsign;
            out.names.stops.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                out.names.stops[static_cast<size_t>(i)] << out.records[static_cast<size_t>(i)].StopName;
        }
        // Missing translations are appended as empty strings, so each row keeps one entry per
        // language, in the order of languages.
        out.names.headsign << column.first();
        for (int i = 0; i < n; ++i)
            out.names.stops[static_cast<size_t>(i)] << column.at(i + 1);
    }

    // The records must be filled by now: their count is checked against the times and their names
    // go into the rows.
    out.noTimetable = TimesOf(*trip, out.records, out.timetable);

    QString headsign = feed.Reading(trip->headsign);
    // Without a headsign the last stop's spoken text stands in for it; there is one, since fewer
    // than two stops were refused above.
    if (headsign.isEmpty())
        headsign = trip->headsign.isEmpty() ? spoken.last() + QStringLiteral("行き") : trip->headsign;
    out.tape.push_back({ QStringLiteral("このバスは、%1です。").arg(Speakable(headsign)), 0, 0 });
    // The first stop is not announced, so the tape has n entries: the opening line and one for
    // each later stop, the last with the terminus wording.
    for (int i = 1; i < n; ++i) {
        const QString& s = spoken.at(i);
        out.tape.push_back({ i + 1 == n ? QStringLiteral("次は、終点、%1です。").arg(s)
                                        : QStringLiteral("次は、%1です。").arg(s),
            1, 0 });
    }
    return out;
}

// Texts must already be free of double quotes and line breaks, as Import leaves them; nothing is
// checked here. An empty tape gives an empty result.
QByteArray TapeBytes(const std::vector<TapeLine>& tape)
{
    QString text;
    for (const TapeLine& line : tape)
        text += QStringLiteral("\"%1\",%2,%3\r\n").arg(line.text).arg(line.stepFlag).arg(line.soundFlag);
    return Cp932::Encode(text);
}

} // namespace GtfsImport
