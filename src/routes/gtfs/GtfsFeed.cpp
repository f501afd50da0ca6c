/*
 * Reads the tables of a GTFS feed from memory, a folder or a zip archive into one GtfsFeed, and
 * answers questions on it about names, translations and fares. Open and Parse pick a TableSource;
 * Read then sends each table through ReadTable and a CsvParser, whose handlers fill the feed. The
 * table order matters: trips and stops come before stop_times.txt, and fare_attributes.txt before
 * fare_rules.txt, because later rows look up earlier ones. Index runs last and builds the lookups,
 * so it must run again whenever trips, routes, stops or fare rules change.
 */
#include "GtfsFeed.h"

#include "GtfsCsv.h"
#include "GtfsImport.h"
#include "ZipLibrary.h"
#include "routes/core/NamesFile.h"
#include "routes/core/Timetable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>

// Finds the trip through the hash built by Index, or gives null for an unknown id. The pointer
// leads into the trips vector, so adding trips may leave it dangling.
const GtfsTrip* GtfsFeed::Trip(const QString& id) const
{
    const int i = tripIndex_.value(id, -1);
    return i < 0 ? nullptr : &trips[static_cast<size_t>(i)];
}

const GtfsRoute* GtfsFeed::Route(const QString& id) const
{
    const int i = routeIndex_.value(id, -1);
    return i < 0 ? nullptr : &routes[static_cast<size_t>(i)];
}

// A stop with a parent goes by the parent's name, so the platforms of one station share one name.
// The stop's own name is used when the parent is unknown or unnamed, and an index out of range
// gives an empty text.
QString GtfsFeed::StopName(int stop) const
{
    if (stop < 0 || static_cast<size_t>(stop) >= stops.size())
        return QString();
    const GtfsStop& s = stops[static_cast<size_t>(stop)];
    if (!s.parent.isEmpty()) {
        const int parent = StopIndex(s.parent);
        if (parent >= 0 && !stops[static_cast<size_t>(parent)].name.isEmpty())
            return stops[static_cast<size_t>(parent)].name;
    }
    return s.name;
}

QString GtfsFeed::StopName(const QString& stopId) const
{
    const int i = StopIndex(stopId);
    return i < 0 ? stopId : StopName(i);
}

// Looks up the same stop that StopName takes the name from, the parent if it has a name. A
// translation filed under the record, such as stops/S1, goes before one filed under the name's
// text; an empty result means that neither was found.
QString GtfsFeed::StopNameIn(int stop, const QString& language) const
{
    if (stop < 0 || static_cast<size_t>(stop) >= stops.size())
        return QString();
    const auto names = translations.constFind(language);
    if (names == translations.constEnd())
        return QString();
    const GtfsStop* s = &stops[static_cast<size_t>(stop)];
    if (!s->parent.isEmpty()) {
        const int parent = StopIndex(s->parent);
        if (parent >= 0 && !stops[static_cast<size_t>(parent)].name.isEmpty())
            s = &stops[static_cast<size_t>(parent)];
    }
    const QString byRecord = names->value(QStringLiteral("stops/") + s->id);
    return byRecord.isEmpty() ? names->value(s->name) : byRecord;
}

QString GtfsFeed::HeadsignIn(const GtfsTrip& trip, const QString& language) const
{
    const auto names = translations.constFind(language);
    if (names == translations.constEnd() || trip.headsign.isEmpty())
        return QString();
    const QString byRecord = names->value(QStringLiteral("trips/") + trip.id);
    return byRecord.isEmpty() ? names->value(trip.headsign) : byRecord;
}

namespace {

constexpr int kKeyBits = 21;

// Packs three numbers into one hash key, 21 bits each for origin and destination and the route
// above them. Route 1, origin 2, destination 3 gives 2^42 + 2 * 2^21 + 3 = 4398050705411. Origin
// and destination must stay below 2^21 = 2097152, or they would run into the part above and two
// different rules could share a key.
quint64 RuleKey(int route, int origin, int destination)
{
    return (quint64(route) << (2 * kKeyBits)) | (quint64(origin) << kKeyBits) | quint64(destination);
}

} // namespace

// Builds the lookups afresh from the vectors, storing positions and not pointers. For a repeated
// id the first route wins, while the last trip or stop does. Rules are numbered before the stops
// get their keys, so that a stop picks up just the numbers that some rule uses.
void GtfsFeed::Index()
{
    tripIndex_.clear();
    routeIndex_.clear();
    stopIndex_.clear();
    for (size_t i = 0; i < trips.size(); ++i)
        tripIndex_.insert(trips[i].id, static_cast<int>(i));
    for (size_t i = 0; i < routes.size(); ++i)
        if (!routeIndex_.contains(routes[i].id))
            routeIndex_.insert(routes[i].id, static_cast<int>(i));
    for (size_t i = 0; i < stops.size(); ++i)
        stopIndex_.insert(stops[i].id, static_cast<int>(i));

    // Keys are numbered from 1; 0 stands for a field the rule leaves empty.
    QHash<QString, int> keys;
    ruleRoutes_.clear();
    rulesByKey_.clear();
    auto key = [&keys](const QString& k) {
        if (k.isEmpty())
            return 0;
        const auto it = keys.constFind(k);
        if (it != keys.constEnd())
            return *it;
        const int n = static_cast<int>(keys.size()) + 1;
        keys.insert(k, n);
        return n;
    };
    for (size_t i = 0; i < fareRules.size(); ++i) {
        const GtfsFareRule& r = fareRules[i];
        auto route = ruleRoutes_.constFind(r.routeId);
        // The empty route id, for rules open to any route, gets a number here like any other, so 0
        // is left to mean a route that no rule names.
        if (route == ruleRoutes_.constEnd())
            route = ruleRoutes_.insert(r.routeId, static_cast<int>(ruleRoutes_.size()) + 1);
        rulesByKey_[RuleKey(*route, key(r.origin), key(r.destination))].push_back(static_cast<int>(i));
    }
    stopKeys_.assign(stops.size(), {});
    for (size_t i = 0; i < stops.size(); ++i) {
        std::vector<int>& mine = stopKeys_[i];
        auto add = [&](const QString& k) {
            const int n = k.isEmpty() ? 0 : keys.value(k, 0);
            if (n > 0 && std::find(mine.begin(), mine.end(), n) == mine.end())
                mine.push_back(n);
        };
        const GtfsStop& s = stops[i];
        add(s.zone);
        add(s.id);
        if (!s.parent.isEmpty()) {
            add(s.parent);
            // The parent's zone counts too, so a rule for the station's zone reaches a platform
            // that has no zone of its own.
            const int parent = StopIndex(s.parent);
            if (parent >= 0)
                add(stops[static_cast<size_t>(parent)].zone);
        }
    }
}

// Hands visit the rule lists that decide a fare and tells whether there were any. Rules naming the
// route are tried before those open to any route, and within each group the order is both ends,
// origin alone, destination alone, neither. The first level with a match ends the search, so a
// route rule for origin A at 200 beats a general rule for A to B at 180. All matches of that level
// are visited, since a stop may match by its zone, id, parent or parent's zone.
template <typename Visit> bool GtfsFeed::VisitDeciding(int route, int from, int to, Visit&& visit) const
{
    // Key 0 is a rule's empty field. A stop index out of range takes this list and so matches just
    // the rules that leave that end open.
    static const std::vector<int> kAny { 0 };
    const std::vector<int>& origins = from >= 0 && static_cast<size_t>(from) < stopKeys_.size()
        ? stopKeys_[static_cast<size_t>(from)]
        : kAny;
    const std::vector<int>& destinations
        = to >= 0 && static_cast<size_t>(to) < stopKeys_.size() ? stopKeys_[static_cast<size_t>(to)] : kAny;
    const int general = ruleRoutes_.value(QString(), 0);
    for (int pass = 0; pass < 2; ++pass) {
        const int r = pass == 0 ? route : general;
        // Route 0 is one that no rule names. The second pass is skipped if the caller asked for
        // the empty route, whose rules were already tried in the first.
        if (r == 0 || (pass == 1 && route == general))
            continue;
        const std::pair<const std::vector<int>*, const std::vector<int>*> levels[] = {
            { &origins, &destinations },
            { &origins, &kAny },
            { &kAny, &destinations },
            { &kAny, &kAny },
        };
        for (const auto& [os, ds] : levels) {
            bool any = false;
            for (const int o : *os)
                for (const int d : *ds) {
                    const auto it = rulesByKey_.constFind(RuleKey(r, o, d));
                    if (it != rulesByKey_.constEnd()) {
                        visit(*it);
                        any = true;
                    }
                }
            if (any)
                return true;
        }
    }
    return false;
}

// Keeps the lowest and the highest price among the deciding rules, returns the lowest and marks a
// conflict if the two differ: 180 and 200 give 180 with conflict set. found is set by the first
// rule visited.
GtfsPrice GtfsFeed::RulePrice(const QString& routeId, int from, int to) const
{
    GtfsPrice out;
    double high = 0;
    VisitDeciding(ruleRoutes_.value(routeId, 0), from, to, [&](const std::vector<int>& rules) {
        for (const int i : rules) {
            const double p = fareRules[static_cast<size_t>(i)].price;
            if (!out.found) {
                out.found = true;
                out.price = high = p;
            } else {
                out.price = std::min(out.price, p);
                high = std::max(high, p);
            }
        }
    });
    out.conflict = out.found && high != out.price;
    return out;
}

// The visit follows the order of the keys, so the rules are sorted back by their line in
// fare_rules.txt. The pointers lead into fareRules and last as long as that vector is left
// unchanged.
std::vector<const GtfsFareRule*> GtfsFeed::DecidingRules(const QString& routeId, int from, int to) const
{
    std::vector<const GtfsFareRule*> out;
    VisitDeciding(ruleRoutes_.value(routeId, 0), from, to, [&](const std::vector<int>& rules) {
        for (const int i : rules)
            out.push_back(&fareRules[static_cast<size_t>(i)]);
    });
    std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->line < b->line; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QStringList GtfsFeed::RuleRoutes() const
{
    QStringList out;
    for (auto it = ruleRoutes_.constBegin(); it != ruleRoutes_.constEnd(); ++it)
        if (!it.key().isEmpty())
            out << it.key();
    out.sort();
    return out;
}

namespace GtfsFeedReader {

namespace {

// CannotOpen and BadArchive come from Open, the other two from Read; a cancelled reading carries
// kCancelled instead.
enum Code { CannotOpen = 1, BadArchive = 2, MissingFile = 3, BadTable = 4 };

// Takes the next piece of a table; false stops the reading.
using ChunkSink = std::function<bool(const char* data, size_t size)>;

// Where the tables come from.
class TableSource {
public:
    virtual ~TableSource() = default;
    // Has must be asked before the other calls: the archive and folder sources look the name up
    // with std::map::at, which throws if it is absent.
    virtual bool Has(const QString& name) const = 0;
    // What the archive says the table unpacks to, or -1.
    virtual qint64 DeclaredSize(const QString& name) const = 0;
    // What the table holds as far as it is known beforehand, for progress.
    virtual qint64 Bytes(const QString& name) const { return DeclaredSize(name); }
    // Hands the table's bytes over in pieces; an error text, or empty.
    virtual QString Read(const QString& name, const ChunkSink& sink) const = 0;
};

// Tables already in memory. It keeps a reference, so the files must outlive it. With no declared
// size, the limit on a table is enforced by ReadTable's running count alone.
class MemorySource : public TableSource {
public:
    explicit MemorySource(const Files& files)
        : files_(files)
    {
    }
    bool Has(const QString& name) const override { return files_.count(name) > 0; }
    qint64 DeclaredSize(const QString&) const override { return -1; }
    qint64 Bytes(const QString& name) const override { return files_.at(name).size(); }
    QString Read(const QString& name, const ChunkSink& sink) const override
    {
        // Small pieces, as an archive gives them, so that rows cross piece boundaries.
        const QByteArray& bytes = files_.at(name);
        constexpr qsizetype kPiece = 4096;
        for (qsizetype at = 0; at < bytes.size(); at += kPiece)
            if (!sink(bytes.constData() + at, static_cast<size_t>(std::min(kPiece, bytes.size() - at))))
                break;
        return QString();
    }

private:
    const Files& files_;
};

QString ZipError(int code)
{
    zip_error_t error;
    Zip().error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(Zip().error_strerror(&error));
    // The text has been copied into a QString by now; error_fini may free the buffer that
    // error_strerror returned.
    Zip().error_fini(&error);
    return text;
}

// Owns the archive: the destructor discards it, which closes it without writing. Copying is
// forbidden because two owners would close it twice.
class ZipSource : public TableSource {
public:
    // The archive's *.txt entries by base name; the first of a name counts.
    explicit ZipSource(zip_t* archive)
        : archive_(archive)
    {
        const zip_int64_t count = Zip().get_num_entries(archive, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            Zip().stat_init(&st);
            if (Zip().stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0
                || !(st.valid & ZIP_STAT_NAME))
                continue;
            const QString name = QString::fromUtf8(st.name);
            // feed/routes.txt is found as routes.txt, so a feed packed inside a folder reads like
            // one at the top level.
            const QString base = name.section(u'/', -1);
            if (name.endsWith(u'/') || !base.endsWith(QStringLiteral(".txt")) || entries_.count(base))
                continue;
            // The size is capped at INT64_MAX because it is kept signed; a plain cast of a larger
            // one could turn negative and pass under ReadTable's limit.
            entries_[base] = { static_cast<zip_uint64_t>(i), name,
                (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(std::min<zip_uint64_t>(st.size, INT64_MAX))
                                           : -1 };
        }
    }
    ~ZipSource() override { Zip().discard(archive_); }
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    bool Has(const QString& name) const override { return entries_.count(name) > 0; }
    qint64 DeclaredSize(const QString& name) const override { return entries_.at(name).size; }
    QString Read(const QString& name, const ChunkSink& sink) const override
    {
        const Entry& e = entries_.at(name);
        zip_file_t* file = Zip().fopen_index(archive_, e.index, 0);
        if (!file)
            return QStringLiteral("cannot read %1: %2")
                .arg(e.path, QString::fromUtf8(Zip().strerror(archive_)));
        QString error;
        std::vector<char> buffer(size_t(1) << 18);
        zip_int64_t got = 0;
        // A sink that says stop leaves got above 0, so stopping early is not taken for a read
        // error. The reason stays with the sink's owner.
        while ((got = Zip().fread(file, buffer.data(), buffer.size())) > 0)
            if (!sink(buffer.data(), static_cast<size_t>(got)))
                break;
        if (got < 0)
            error = QStringLiteral("cannot read %1: %2")
                        .arg(e.path, QString::fromUtf8(Zip().error_strerror(Zip().file_get_error(file))));
        Zip().fclose(file);
        return error;
    }

private:
    struct Entry {
        zip_uint64_t index;
        QString path;
        qint64 size;
    };
    zip_t* archive_;
    std::map<QString, Entry> entries_;
};

// The *.txt files of one folder, by name.
class FolderSource : public TableSource {
public:
    explicit FolderSource(const QString& dir)
    {
        const QFileInfoList files
            = QDir(dir).entryInfoList({ QStringLiteral("*.txt") }, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& f : files)
            files_.emplace(f.fileName(), f);
    }
    bool Has(const QString& name) const override { return files_.count(name) > 0; }
    qint64 DeclaredSize(const QString& name) const override { return files_.at(name).size(); }
    QString Read(const QString& name, const ChunkSink& sink) const override
    {
        QFile file(files_.at(name).filePath());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        std::vector<char> buffer(size_t(1) << 18);
        qint64 got = 0;
        while ((got = file.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0)
            if (!sink(buffer.data(), static_cast<size_t>(got)))
                return QString();
        return got < 0 ? QStringLiteral("cannot read %1: %2").arg(name, file.errorString()) : QString();
    }

private:
    std::map<QString, QFileInfo> files_;
};

// Another source's tables, with the watch asked before every piece: a cancel
// stops the table being read and hands no more pieces of the later ones.
class WatchedSource : public TableSource {
public:
    WatchedSource(const TableSource& inner, Watch& watch)
        : inner_(inner)
        , watch_(watch)
    {
        // Sums the tables that Read asks for, so progress runs over the whole feed and not per
        // table. An unknown size of -1 counts as 0.
        for (const char* name : { "routes.txt", "trips.txt", "stops.txt", "stop_times.txt",
                 "fare_attributes.txt", "fare_rules.txt", "translations.txt" })
            if (inner.Has(QString::fromLatin1(name)))
                total_ += std::max<qint64>(0, inner.Bytes(QString::fromLatin1(name)));
    }
    bool Has(const QString& name) const override { return inner_.Has(name); }
    qint64 DeclaredSize(const QString& name) const override { return inner_.DeclaredSize(name); }
    QString Read(const QString& name, const ChunkSink& sink) const override
    {
        if (Stopped())
            return QString();
        return inner_.Read(name, [&](const char* data, size_t size) {
            if (Stopped())
                return false;
            done_ += static_cast<qint64>(size);
            // The total is raised when more arrives than was declared: with 100 declared and 150
            // read, Progress gets 150 of 150.
            watch_.Progress(done_, std::max(total_, done_));
            return sink(data, size);
        });
    }
    bool Stopped() const
    {
        if (!cancelled_ && watch_.Cancelled())
            cancelled_ = true;
        return cancelled_;
    }

private:
    const TableSource& inner_;
    Watch& watch_;
    qint64 total_ = 0;
    mutable qint64 done_ = 0;
    mutable bool cancelled_ = false;
};

// One decimal unless the size is a whole number of MiB: 1572864 gives 1.5 and 2097152 gives 2.
QString Mib(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / double(1 << 20), 'f', bytes % (1 << 20) ? 1 : 0);
}

// Reads one table through the handlers; an error text, or empty. `found`
// tells whether the feed has the table (an optional one may be missing).
QString ReadTable(const TableSource& source, const QString& name, bool required, qint64 limit,
    CsvParser::HeaderHandler onHeader, CsvParser::RowHandler onRow, bool* found = nullptr)
{
    if (found)
        *found = source.Has(name);
    if (!source.Has(name))
        return required ? QStringLiteral("the feed has no %1").arg(name) : QString();
    const qint64 declared = source.DeclaredSize(name);
    // Refuses an oversized table before a byte is read, where the size is known; -1 passes this
    // test and is left to the count below.
    if (declared > limit)
        return QStringLiteral("%1 unpacks to %2 MiB; a table may take at most %3 MiB")
            .arg(name, Mib(declared), Mib(limit));
    CsvParser parser(std::move(onHeader), std::move(onRow));
    qint64 total = 0;
    bool tooLarge = false;
    const QString readError = source.Read(name, [&](const char* data, size_t size) {
        total += static_cast<qint64>(size);
        // The declared size may be absent or wrong, so the real bytes are counted, and a piece
        // that crosses the limit is not parsed.
        if (total > limit) {
            tooLarge = true;
            return false;
        }
        return parser.Feed(data, size);
    });
    if (tooLarge)
        return QStringLiteral("%1 unpacks to more than %2 MiB; a table may take at most %2 MiB")
            .arg(name, Mib(limit));
    if (!readError.isEmpty())
        return readError;
    // The last row may still be waiting for its end. Sources report a sink's stop as success, so
    // the parser's own error has to be looked at here.
    if (parser.Error().isEmpty())
        parser.Finish();
    if (parser.Error().isEmpty())
        return QString();
    // Handler texts name their table themselves, so just the parser's own get it put in front.
    return parser.FromHandler() ? parser.Error() : QStringLiteral("%1: %2").arg(name, parser.Error());
}

// The columns' indexes into `at`, in the order named; an error text for a missing one.
QString Columns(const QString& file, const QStringList& header, const QStringList& required,
    const QStringList& optional, std::vector<int>& at)
{
    // Missing optional columns go in as -1, which CsvRow::Bytes reads as empty, so each column
    // keeps its place in the list. Asking for stop_id and stop_name, with zone_id and
    // parent_station optional, on the header stop_id,stop_name,parent_station gives 0, 1, -1, 2.
    at.clear();
    for (const QString& c : required) {
        const int i = static_cast<int>(header.indexOf(c));
        if (i < 0)
            return QStringLiteral("%1 has no column %2").arg(file, c);
        at.push_back(i);
    }
    for (const QString& c : optional)
        at.push_back(static_cast<int>(header.indexOf(c)));
    return QString();
}

// Wraps the bytes without copying, for lookups while the row is alive. A key that is inserted in a
// hash must be a real copy, because the parser reuses the row's buffer.
QByteArray Key(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Fills the feed table by table and gives up at the first error. col is shared between tables: a
// header handler refills it through Columns, and the indexes col[0], col[1] and so on in the row
// handler follow the order of the names in that call, so the two must be changed together.
IoResult<GtfsFeed> Read(const TableSource& source, const Scope& scope, const Limits& limits)
{
    GtfsFeed feed;
    std::vector<int> col;
    const qint64 small = limits.tableBytes;
    auto fail = [](int code, const QString& error) { return IoResult<GtfsFeed>::Fail(code, error); };
    // All four are checked before the first is read, so a missing one is reported at once and not
    // after a long read.
    for (const char* name : { "routes.txt", "trips.txt", "stops.txt", "stop_times.txt" })
        if (!source.Has(QString::fromLatin1(name)))
            return fail(MissingFile, QStringLiteral("the feed has no %1").arg(QString::fromLatin1(name)));

    QString error = ReadTable(
        source, QStringLiteral("routes.txt"), true, small,
        [&](const QStringList& h) {
            return Columns(QStringLiteral("routes.txt"), h, { QStringLiteral("route_id") },
                { QStringLiteral("agency_id"), QStringLiteral("route_short_name"),
                    QStringLiteral("route_long_name") },
                col);
        },
        [&](const CsvRow& row) {
            feed.routes.push_back({ row.Text(col[0]), row.Text(col[1]), row.Text(col[2]), row.Text(col[3]) });
            return QString();
        });
    if (!error.isEmpty())
        return fail(BadTable, error);

    // Trip ids as stop_times.txt spells them, to find a row's trip without decoding it.
    QHash<QByteArray, int> tripOf;
    std::vector<int> tripLines;
    error = ReadTable(
        source, QStringLiteral("trips.txt"), true, small,
        [&](const QStringList& h) {
            return Columns(QStringLiteral("trips.txt"), h,
                { QStringLiteral("route_id"), QStringLiteral("trip_id") },
                { QStringLiteral("trip_headsign") }, col);
        },
        [&](const CsvRow& row) {
            const QByteArray id(row.Bytes(col[1]).data(), static_cast<qsizetype>(row.Bytes(col[1]).size()));
            const auto seen = tripOf.constFind(id);
            if (seen != tripOf.constEnd())
                return QStringLiteral("trips.txt: lines %1 and %2 both give trip_id \"%3\"")
                    .arg(tripLines[static_cast<size_t>(*seen)])
                    .arg(row.Line())
                    .arg(QString::fromUtf8(id));
            tripOf.insert(id, static_cast<int>(feed.trips.size()));
            tripLines.push_back(row.Line());
            feed.trips.push_back(
                { QString::fromUtf8(id), row.Text(col[0]), row.Text(col[2]).trimmed(), {}, {} });
            return QString();
        });
    if (!error.isEmpty())
        return fail(BadTable, error);

    QHash<QByteArray, int> stopOf;
    error = ReadTable(
        source, QStringLiteral("stops.txt"), true, small,
        [&](const QStringList& h) {
            return Columns(QStringLiteral("stops.txt"), h,
                { QStringLiteral("stop_id"), QStringLiteral("stop_name") },
                { QStringLiteral("zone_id"), QStringLiteral("parent_station") }, col);
        },
        [&](const CsvRow& row) {
            const std::string_view idBytes = row.Bytes(col[0]);
            GtfsStop stop { row.Text(col[0]), row.Text(col[1]).trimmed(), row.Text(col[2]),
                row.Text(col[3]) };
            const auto seen = stopOf.constFind(Key(idBytes));
            if (seen != stopOf.constEnd()) {
                // Overwriting in place keeps the stop's index, so the value in stopOf stays right.
                feed.stops[static_cast<size_t>(*seen)] = std::move(stop); // the last row of an id counts
            } else {
                stopOf.insert(QByteArray(idBytes.data(), static_cast<qsizetype>(idBytes.size())),
                    static_cast<int>(feed.stops.size()));
                feed.stops.push_back(std::move(stop));
            }
            return QString();
        });
    if (!error.isEmpty())
        return fail(BadTable, error);

    // -1 takes all trips, a value from 0 up takes that one, and -2 stands for a trip the feed
    // lacks: it equals neither -1 nor a trip's index, so no stop times are kept.
    const int only = scope.trip.isEmpty() ? -1 : tripOf.value(scope.trip.toUtf8(), -2);
    struct Call {
        long long seq;
        int stop;
        int arrival;
        int departure;
    };
    std::vector<std::vector<Call>> calls(feed.trips.size());
    const auto seconds = [](std::string_view text) {
        if (text.empty())
            return GtfsTrip::kNoTime;
        const std::optional<int> t = TimetableFile::ParseTime(Key(text));
        return t ? *t : GtfsTrip::kBadTime;
    };
    error = ReadTable(
        source, QStringLiteral("stop_times.txt"), true, limits.stopTimesBytes,
        [&](const QStringList& h) {
            return Columns(QStringLiteral("stop_times.txt"), h,
                { QStringLiteral("trip_id"), QStringLiteral("stop_id"), QStringLiteral("stop_sequence") },
                { QStringLiteral("arrival_time"), QStringLiteral("departure_time") }, col);
        },
        [&](const CsvRow& row) {
            const int trip = tripOf.value(Key(row.Bytes(col[0])), -1);
            if (trip < 0)
                return QString();
            const std::string_view seqText = Trimmed(row.Bytes(col[2]));
            long long seq = 0;
            const auto [end, ec] = std::from_chars(seqText.data(), seqText.data() + seqText.size(), seq);
            // The number has to fill the whole trimmed field: 12 passes, while 12a and an empty
            // field fail. The test comes before the scope's, so a bad number in another listed
            // trip fails the reading too.
            if (ec != std::errc() || end != seqText.data() + seqText.size() || seqText.empty())
                return QStringLiteral("stop_times.txt: line %1: stop_sequence \"%2\" is not a number")
                    .arg(row.Line())
                    .arg(row.Text(col[2]));
            if (only != -1 && trip != only)
                return QString();
            const std::string_view stopBytes = row.Bytes(col[1]);
            int stop = stopOf.value(Key(stopBytes), -1);
            if (stop < 0) {
                // A stop that stops.txt lacks goes by its id.
                stop = static_cast<int>(feed.stops.size());
                const QString id = row.Text(col[1]);
                feed.stops.push_back({ id, id, {}, {} });
                stopOf.insert(QByteArray(stopBytes.data(), static_cast<qsizetype>(stopBytes.size())), stop);
            }
            calls[static_cast<size_t>(trip)].push_back(
                { seq, stop, seconds(Trimmed(row.Bytes(col[3]))), seconds(Trimmed(row.Bytes(col[4]))) });
            return QString();
        });
    if (!error.isEmpty())
        return fail(BadTable, error);
    for (size_t i = 0; i < calls.size(); ++i) {
        auto& c = calls[i];
        // Rows may come in any order and the numbers may have gaps: 10, 20, 5 becomes 5, 10, 20.
        // The stable sort leaves rows with equal numbers in file order.
        std::stable_sort(c.begin(), c.end(), [](const Call& a, const Call& b) { return a.seq < b.seq; });
        GtfsTrip& t = feed.trips[i];
        t.stops.reserve(c.size());
        t.times.reserve(c.size());
        for (const Call& call : c) {
            t.stops.push_back(call.stop);
            t.times.push_back({ call.arrival, call.departure });
        }
        // Swapping with an empty vector frees the memory at once, so the calls and the finished
        // trips are not both held in full.
        std::vector<Call>().swap(c);
    }

    // An empty fare file is as good as none.
    QHash<QString, double> prices;
    error = ReadTable(
        source, QStringLiteral("fare_attributes.txt"), false, small,
        [&](const QStringList& h) {
            // The header list is empty for an empty file, so the column check is left out; no row
            // follows that would use the stale col.
            return !h.isEmpty() ? Columns(QStringLiteral("fare_attributes.txt"), h,
                       { QStringLiteral("fare_id"), QStringLiteral("price") },
                       { QStringLiteral("agency_id") }, col)
                                : QString();
        },
        [&](const CsvRow& row) {
            bool number = false;
            const QString text = row.Text(col[1]).trimmed();
            const double value = text.toDouble(&number);
            if (!number || std::isnan(value))
                return QStringLiteral("fare_attributes.txt: line %1: price \"%2\" is not a number")
                    .arg(row.Line())
                    .arg(row.Text(col[1]));
            const QString id = row.Text(col[0]);
            prices.insert(id, value);
            feed.fares.push_back({ id, value, row.Text(col[2]).trimmed(), row.Line() });
            return QString();
        });
    if (!error.isEmpty())
        return fail(BadTable, error);

    error = ReadTable(
        source, QStringLiteral("fare_rules.txt"), false, small,
        [&](const QStringList& h) {
            return !h.isEmpty() ? Columns(QStringLiteral("fare_rules.txt"), h, { QStringLiteral("fare_id") },
                       { QStringLiteral("route_id"), QStringLiteral("origin_id"),
                           QStringLiteral("destination_id"), QStringLiteral("contains_id") },
                       col)
                                : QString();
        },
        [&](const CsvRow& row) {
            // Set for any data row, before the rule is judged, so a file whose rules are all
            // dropped still counts, while one with just a header does not.
            feed.hasRulesFile = true;
            const QString fare = row.Text(col[0]);
            const auto p = prices.constFind(fare);
            // Rules through named zones (contains_id) price whole journeys, not stop pairs.
            if (p == prices.constEnd() || !row.Bytes(col[4]).empty())
                return QString();
            // The rule carries its own copy of the price, so pricing does not need the fares
            // again. Rules whose fare_id has no price were dropped above.
            feed.fareRules.push_back(
                { fare, row.Text(col[1]), row.Text(col[2]), row.Text(col[3]), *p, row.Line() });
            return QString();
        });
    if (!error.isEmpty())
        return fail(BadTable, error);

    // Two layouts: the older one keyed by the Japanese text itself
    // (trans_id, lang, translation), and the newer one (table_name,
    // field_name, language, translation, record_id, field_value) by the
    // record or by field_value.
    int key = -1, lang = -1, text = -1, table = -1, field = -1, record = -1;
    const QStringList& languages = NamesFile::FeedLanguages();
    error = ReadTable(
        source, QStringLiteral("translations.txt"), false, small,
        [&](const QStringList& h) {
            const auto at
                = [&h](const char* name) { return static_cast<int>(h.indexOf(QLatin1String(name))); };
            key = at("trans_id") >= 0 ? at("trans_id") : at("field_value");
            lang = at("lang") >= 0 ? at("lang") : at("language");
            text = at("translation");
            table = at("table_name");
            field = at("field_name");
            record = at("record_id");
            return QString();
        },
        [&](const CsvRow& row) {
            // These columns are not required: without a language or a translation column the table
            // is read and ignored.
            if (lang < 0 || text < 0)
                return QString();
            const QString translation = GtfsImport::OneLine(row.Text(text).trimmed());
            if (translation.isEmpty())
                return QString();
            const std::string_view language = Trimmed(row.Bytes(lang));
            // The language tag for Japanese written in kana. These rows go into readings, keyed by
            // the text they belong to, and not among the translations.
            if (language == "ja-Hrkt") {
                if (key >= 0)
                    feed.readings.insert(row.Text(key).trimmed(), translation);
                return QString();
            }
            const QString name = QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size()));
            if (!languages.contains(name))
                return QString();
            // Of the newer layout only the names the importer writes.
            const QString tableName = table >= 0 ? row.Text(table).trimmed() : QString();
            const QString fieldName = field >= 0 ? row.Text(field).trimmed() : QString();
            if (table >= 0 && !(tableName == u"stops" && fieldName == u"stop_name")
                && !(tableName == u"trips" && fieldName == u"trip_headsign"))
                return QString();
            QHash<QString, QString>& names = feed.translations[name];
            const QString recordId = record >= 0 ? row.Text(record).trimmed() : QString();
            // The key must be built as StopNameIn and HeadsignIn build theirs: table stops and
            // record S1 give stops/S1. Rows without a record are filed under the text they
            // translate, and a later row with the same key replaces the earlier one.
            if (!recordId.isEmpty())
                names.insert(tableName + u'/' + recordId, translation);
            else if (key >= 0 && !row.Text(key).trimmed().isEmpty())
                names.insert(row.Text(key).trimmed(), translation);
            return QString();
        });
    if (!error.isEmpty())
        return fail(BadTable, error);

    // Comes last because stop_times.txt may have added stops and the stop keys depend on the fare
    // rules. The lookups hold positions, so they stay right when the feed is moved out.
    feed.Index();
    return IoResult<GtfsFeed>::Ok(std::move(feed));
}

// Reads through the watch, when there is one; a cancelled reading fails as such.
IoResult<GtfsFeed> ReadWatched(
    const TableSource& source, const Scope& scope, const Limits& limits, Watch* watch)
{
    if (!watch)
        return Read(source, scope, limits);
    const WatchedSource watched(source, *watch);
    IoResult<GtfsFeed> feed = Read(watched, scope, limits);
    // To Read, a cancelled table looks like one that ended early, which may give a short feed or
    // an odd error such as a missing column. Asking Stopped afterwards replaces either with
    // kCancelled.
    if (watched.Stopped())
        return IoResult<GtfsFeed>::Fail(kCancelled, QStringLiteral("reading cancelled"));
    return feed;
}

} // namespace

IoResult<GtfsFeed> Parse(const Files& files, const Scope& scope, const Limits& limits, Watch* watch)
{
    return ReadWatched(MemorySource(files), scope, limits, watch);
}

IoResult<GtfsFeed> Open(const QString& zipPath, const Scope& scope, const Limits& limits, Watch* watch)
{
    if (QFileInfo(zipPath).isDir()) {
        IoResult<GtfsFeed> feed = ReadWatched(FolderSource(zipPath), scope, limits, watch);
        // The path is put before an error's text, but a cancel is passed on as it is.
        if (!feed && feed.error().code != kCancelled)
            return IoResult<GtfsFeed>::Fail(
                feed.error().code, QStringLiteral("%1: %2").arg(zipPath, feed.error().message));
        return feed;
    }
    if (!Zip().missing.isEmpty())
        return IoResult<GtfsFeed>::Fail(CannotOpen, QStringLiteral("%1: %2").arg(zipPath, Zip().missing));
    int code = 0;
    zip_t* archive = Zip().open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        const bool exists = QFileInfo::exists(zipPath);
        // The failure is split by whether the path exists: a file that is there but will not open
        // counts as a bad archive, and an absent one as CannotOpen.
        return IoResult<GtfsFeed>::Fail(exists ? BadArchive : CannotOpen,
            QStringLiteral("%1: %2").arg(zipPath, exists ? ZipError(code) : QStringLiteral("no such file")));
    }
    const ZipSource source(archive);
    IoResult<GtfsFeed> feed = ReadWatched(source, scope, limits, watch);
    if (!feed && feed.error().code != kCancelled)
        return IoResult<GtfsFeed>::Fail(
            feed.error().code, QStringLiteral("%1: %2").arg(zipPath, feed.error().message));
    return feed;
}

} // namespace GtfsFeedReader
