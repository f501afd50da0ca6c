/*
 * Lists the stop patterns of a transit feed with their titles, end stops and fare coverage, finds
 * a free route number in a folder, and writes an imported pattern as route files. Read opens the
 * feed and hands it to List, which puts it under shared ownership so that the listing keeps the
 * data its patterns came from. NextFreeRoute merely looks a number up and reserves nothing;
 * WriteRoute takes whatever number it is given.
 */
#include "FeedListing.h"

#include "fare/FareFileWriter.h"
#include "routes/core/NamesFile.h"
#include "routes/core/Timetable.h"

#include <QDir>
#include <QRegularExpression>
#include <set>

// Equality is tested first, so a pattern with no pairs at all counts as Complete, not None. With 3
// of 10 pairs priced the answer is Partly.
FareCover PatternEntry::Cover() const
{
    if (coverage.priced == coverage.pairs)
        return FareCover::Complete;
    return coverage.priced == 0 ? FareCover::None : FareCover::Partly;
}

namespace GtfsRoutes {

QString RouteTitle(const GtfsFeed& feed, const QString& routeId)
{
    const GtfsRoute* r = feed.Route(routeId);
    if (!r)
        return QString();
    QString title = r->shortName;
    if (!r->longName.isEmpty())
        title += (title.isEmpty() ? QString() : QStringLiteral(" ")) + r->longName;
    return title;
}

IoResult<FeedListing> List(GtfsFeed feed, GtfsFeedReader::Watch* watch)
{
    FeedListing listing;
    // The feed is moved before anything is read from it; from here on use f, as the parameter no
    // longer holds the data.
    auto shared = std::make_shared<const GtfsFeed>(std::move(feed));
    const GtfsFeed& f = *shared;
    std::vector<StopPattern> patterns = GtfsImport::Patterns(f);
    listing.patterns.reserve(patterns.size());
    // Runs one round past the last pattern, so that a cancel during the last coverage count, or in
    // a feed without patterns, is still noticed.
    for (size_t i = 0; i <= patterns.size(); ++i) {
        if (watch && watch->Cancelled())
            return IoResult<FeedListing>::Fail(
                GtfsFeedReader::kCancelled, QStringLiteral("reading cancelled"));
        if (i == patterns.size())
            break;
        StopPattern& p = patterns[i];
        PatternEntry e;
        e.routeTitle = RouteTitle(f, p.routeId);
        e.first = GtfsImport::OneLine(f.StopName(p.stops.front()));
        e.last = GtfsImport::OneLine(f.StopName(p.stops.back()));
        e.coverage = GtfsImport::Coverage(f, p);
        // Moved last, because the lines above still read p.
        e.pattern = std::move(p);
        listing.patterns.push_back(std::move(e));
    }
    listing.feed = std::move(shared);
    return IoResult<FeedListing>::Ok(std::move(listing));
}

IoResult<FeedListing> Read(const QString& path, GtfsFeedReader::Watch* watch)
{
    IoResult<GtfsFeed> feed = GtfsFeedReader::Open(path, {}, {}, watch);
    if (!feed)
        return IoResult<FeedListing>::Fail(feed.error().code, feed.error().message);
    return List(feed.take(), watch);
}

int NextFreeRoute(const QString& dir)
{
    // Names with leading zeros do not match: 12.HY3 takes number 12, but 012.hy3 takes none. Five
    // digits at most keep toInt in range.
    static const QRegularExpression name(
        QStringLiteral("^([1-9]\\d{0,4}|0)\\.hy3$"), QRegularExpression::CaseInsensitiveOption);
    std::set<int> taken;
    for (const QString& file : QDir(dir).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (m.hasMatch())
            taken.insert(m.captured(1).toInt());
    }
    // Finds the first gap: with 1, 2 and 4 taken the result is 3. A folder that is missing or
    // empty gives 1.
    int n = 1;
    while (taken.count(n))
        ++n;
    return n;
}

IoResult<RouteFilesWritten> WriteRoute(const QString& dir, int route, const RouteImport& imported)
{
    if (!imported.Ok())
        return IoResult<RouteFilesWritten>::Fail(1, imported.error);
    const FareFileWriter::FareProblem problem = FareFileWriter::Problem(imported.records);
    if (!problem.None())
        return IoResult<RouteFilesWritten>::Fail(1, problem.message);
    // The names file too, when the feed names the stops in other languages.
    const QByteArray names
        = imported.names.languages.isEmpty() ? QByteArray() : NamesFile::Bytes(imported.names);
    // And the timetable, when the feed times every stop of the trip.
    const QByteArray timetable
        = imported.timetable.empty() ? QByteArray() : TimetableFile::Bytes(imported.timetable);
    // For a missing names file or timetable a null pointer is passed, not an empty array.
    return RouteFiles::Write(dir, route, FareFileWriter::FileBytes(imported.records),
        GtfsImport::TapeBytes(imported.tape), imported.names.languages.isEmpty() ? nullptr : &names,
        imported.timetable.empty() ? nullptr : &timetable);
}

} // namespace GtfsRoutes
