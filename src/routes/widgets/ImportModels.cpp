/*
 * Feeds the import window's tables from a feed listing and from one imported pattern. Each model
 * swaps its whole content inside a model reset, so attached views drop their old indexes, and then
 * answers the views cell by cell from data(). The listing and the announcement rows are held by
 * value, while the fare preview keeps pointers into the import it was given.
 */
#include "routes/widgets/ImportModels.h"

#include <QBrush>
#include <QColor>

FeedListing PatternListModel::SetListing(FeedListing listing)
{
    beginResetModel();
    // The swap leaves the earlier listing in the parameter, which is then moved out to the caller,
    // so no listing is copied.
    std::swap(listing_, listing);
    endResetModel();
    return listing;
}

int PatternListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(listing_.patterns.size());
}

int PatternListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The counts appear only for a partly priced pattern: 40 priced of 45 pairs reads 一部 (40/45).
QString PatternListModel::CoverText(const PatternEntry& e)
{
    switch (e.Cover()) {
    case FareCover::Complete:
        return QStringLiteral("すべて");
    case FareCover::Partly:
        return QStringLiteral("一部 (%1/%2)").arg(e.coverage.priced).arg(e.coverage.pairs);
    case FareCover::None:
        break;
    }
    return QStringLiteral("なし");
}

QVariant PatternListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PatternEntry& e = listing_.patterns[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Route:
            return e.routeTitle.isEmpty() ? e.pattern.routeId : e.routeTitle;
        case Headsign:
            return GtfsImport::OneLine(e.pattern.headsign);
        case Ends:
            return e.first + QStringLiteral(" → ") + e.last;
        case Stops:
            return static_cast<int>(e.pattern.stops.size());
        case Trips:
            return static_cast<int>(e.pattern.tripIds.size());
        case Fares:
            return CoverText(e);
        case FirstTrip:
            // value(0) gives an empty entry for a pattern without trips, where an index would be
            // out of range.
            return e.pattern.tripIds.value(0);
        }
    }
    if (role == Qt::ToolTipRole && index.column() == Fares && !e.coverage.noFares.isEmpty())
        return e.coverage.noFares;
    if (role == Qt::TextAlignmentRole && (index.column() == Stops || index.column() == Trips))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PatternListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The headings stand in the order of Column, so a column added or moved there needs the same
    // change here.
    static const char* const names[ColumnCount]
        = { "路線", "行き先", "始点 → 終点", "停留所", "便", "運賃", "最初の便" };
    return QString::fromUtf8(names[section]);
}

// Packs a pair of stops into one number, the earlier stop in the upper 32 bits. Row 5, column 2 is
// the ride 2 to 5; on the diagonal, row 5, column 5 is the ride 5 to 6.
quint64 FarePreviewModel::PairKey(int row, int column)
{
    const int from = column < row ? column : row;
    const int to = column < row ? row : row + 1;
    return (quint64(quint32(from)) << 32) | quint32(to);
}

// Keeps the pointer, not a copy: the import has to stay alive and its conflict list unchanged
// until the next call, because conflicts_ points at the list's elements. Null empties the table.
void FarePreviewModel::SetImport(const RouteImport* imported)
{
    beginResetModel();
    imported_ = imported;
    gaps_.clear();
    conflicts_.clear();
    if (imported_) {
        // With no fare at all every cell would be a gap; the message says so instead.
        if (imported_->noFares.isEmpty())
            for (const StopPair& p : imported_->missingPairs)
                gaps_.insert((quint64(quint32(p.from)) << 32) | quint32(p.to));
        // Keys are packed as in PairKey, so data() can look a cell up directly. For a pair listed
        // twice the later conflict replaces the earlier one.
        for (const FareConflict& c : imported_->conflicts)
            conflicts_.insert((quint64(quint32(c.pair.from)) << 32) | quint32(c.pair.to), &c);
    }
    endResetModel();
}

int FarePreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !imported_ ? 0 : static_cast<int>(imported_->records.size());
}

int FarePreviewModel::columnCount(const QModelIndex& parent) const
{
    // One column per stop, up to the limit of tickets; the rows have no such limit, so a long
    // route gives a table taller than it is wide.
    return parent.isValid() || !imported_
        ? 0
        : std::min(static_cast<int>(imported_->records.size()), GtfsImport::kBoardTickets);
}

QVariant FarePreviewModel::data(const QModelIndex& index, int role) const
{
    // Cells right of the diagonal stay blank for each role: a ticket issued later than the row's
    // stop has no fare there.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()
        || index.column() > index.row())
        return {};
    const FareRecord& r = imported_->records[static_cast<size_t>(index.row())];
    const quint64 key = PairKey(index.row(), index.column());
    const auto conflict = conflicts_.constFind(key);
    // A conflict goes before a gap, so a pair found in both sets shows its fare and not a dash.
    const Mark mark = conflict != conflicts_.constEnd() ? Conflict : gaps_.contains(key) ? Gap : Plain;
    switch (role) {
    case Qt::DisplayRole:
        // The values are read from index 1 on: column 0 shows Values[1], the fare of ticket 1.
        return mark == Gap ? QStringLiteral("—")
                           : QString::number(r.Values[static_cast<size_t>(index.column() + 1)]);
    case MarkRole:
        return mark;
    case Qt::BackgroundRole:
        if (mark == Gap)
            return QBrush(QColor(0xff, 0xe0, 0x80));
        if (mark == Conflict)
            return QBrush(QColor(0xff, 0xa0, 0xa0));
        return {};
    case Qt::ToolTipRole:
        if (mark == Gap)
            return QStringLiteral("この区間の運賃は路線データにありません (0 で書き込みます)");
        if (mark == Conflict) {
            QStringList rules;
            // Twelve significant digits in the shortest form: a price of 210 reads 210, and 1.5
            // reads 1.5.
            for (const GtfsFareRule& rule : (*conflict)->rules)
                rules << QStringLiteral("%1 (%2, fare_rules.txt %3 行)")
                             .arg(QString::number(rule.price, 'g', 12), rule.fareId)
                             .arg(rule.line);
            return QStringLiteral("運賃の規則が食い違っています: %1。安い %2 を書き込みます")
                .arg(rules.join(QStringLiteral("、")))
                .arg((*conflict)->written);
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FarePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !imported_)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return QString::number(section + 1);
    if (section < rowCount())
        return QStringLiteral("%1 %2")
            .arg(section + 1)
            .arg(imported_->records[static_cast<size_t>(section)].StopName);
    return {};
}

void TapePreviewModel::SetImport(const RouteImport* imported, const GtfsFeed* feed, const QString& headsign)
{
    beginResetModel();
    rows_.clear();
    if (imported && feed) {
        // The tape sets the number of rows. With three records, entry 0 is the headsign, entries 1
        // and 2 are records[1] and records[2], and an entry 3 gets an empty name. records[0], the
        // first stop, is not named here.
        for (size_t i = 0; i < imported->tape.size(); ++i) {
            // The first announcement names the headsign, each later one stop i.
            const QString name = i == 0        ? headsign
                : i < imported->records.size() ? imported->records[i].StopName
                                               : QString();
            // The texts are copied into the row, so this model needs neither the import nor the
            // feed after the call.
            rows_.push_back({ name, feed->Reading(name), imported->tape[i].text });
        }
    }
    endResetModel();
}

int TapePreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TapePreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TapePreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Name:
            return r.name;
        case Reading:
            // The placeholder is made only for display. The row keeps its empty reading, which is
            // what the grey colour below tests for.
            return r.reading.isEmpty() ? QStringLiteral("(読みなし)") : r.reading;
        case Text:
            return r.text;
        }
    }
    if (role == Qt::ForegroundRole && index.column() == Reading && r.reading.isEmpty())
        return QBrush(QColor(0x90, 0x90, 0x90));
    return {};
}

QVariant TapePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const names[ColumnCount] = { "停留所・行き先", "読み", "放送文" };
    return QString::fromUtf8(names[section]);
}
