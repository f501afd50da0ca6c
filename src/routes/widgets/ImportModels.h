#pragma once
// Table models of the import window: a feed's stop patterns, and the preview
// of one pattern's fare table and announcements.
#include "routes/gtfs/FeedListing.h"

#include <QAbstractTableModel>
#include <QSet>

// One row per stop pattern of the feed.
class PatternListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Route, Headsign, Ends, Stops, Trips, Fares, FirstTrip, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    // Shows `listing`; returns the one shown before.
    FeedListing SetListing(FeedListing listing);
    const FeedListing& Listing() const { return listing_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "すべて", "一部 (n/m)" or "なし".
    static QString CoverText(const PatternEntry& e);

private:
    FeedListing listing_;
};

// The fare table of one imported pattern: row i is stop i, column k ticket
// k + 1 (the triangle k <= i), as the fare file holds it.
class FarePreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a cell is marked as: a pair the feed has no fare for, or one
    // whose rules disagree.
    enum Mark { Plain, Gap, Conflict };
    static constexpr int MarkRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;
    void SetImport(const RouteImport* imported);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The ride a cell's fare is for: k to i, and for the ticket just issued
    // (k == i) i to the next stop.
    static quint64 PairKey(int row, int column);

    const RouteImport* imported_ = nullptr;
    QSet<quint64> gaps_;
    QHash<quint64, const FareConflict*> conflicts_;
};

// The announcements of one imported pattern: what each is about (the
// headsign, then the stops), its reading in the feed and the text spoken.
class TapePreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Reading, Text, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;
    void SetImport(const RouteImport* imported, const GtfsFeed* feed, const QString& headsign);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QString name;
        QString reading;
        QString text;
    };
    std::vector<Row> rows_;
};
