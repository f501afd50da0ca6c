#pragma once
// Table models over the route being edited: the stops (ticket number, name,
// announcement and its flags) and the fare matrix (stop x data column).
// An edit typed into a cell is checked; a good one goes onto the undo stack
// as a command, a bad one is refused with its reason.
#include "routes/core/RouteDocument.h"

#include <QAbstractTableModel>
#include <QUndoStack>
#include <vector>

class RouteTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    RouteTableModel(RouteDocument& doc, QUndoStack& undo, QObject* parent = nullptr);

    // The route field a column shows.
    virtual int FieldOf(int column) const = 0;
    // The column that shows a field, or -1.
    virtual int ColumnOf(int field) const = 0;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Why `text` cannot go into the cell, or empty.
    QString CheckEdit(const QModelIndex& index, const QString& text) const;

signals:
    // A typed value was refused, with the reason.
    void Refused(const QString& reason);

protected:
    RouteDocument& doc_;
    QUndoStack& undo_;
    // Columns whose data a change of stop fields or columns touches.
    virtual void OnChanged(int first, int last, bool stopFields, bool columns) = 0;
    virtual void OnStructure() { }
};

class StopsTableModel : public RouteTableModel {
    Q_OBJECT

public:
    // The first columns; the rest follow the route's languages (ColumnOf).
    enum Column { TicketNo, Name };
    using RouteTableModel::RouteTableModel;

    int FieldOf(int column) const override;
    int ColumnOf(int field) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    void OnChanged(int first, int last, bool stopFields, bool columns) override;
};

class FareMatrixModel : public RouteTableModel {
    Q_OBJECT

public:
    FareMatrixModel(RouteDocument& doc, QUndoStack& undo, QObject* parent = nullptr);

    int FieldOf(int column) const override { return column + RouteField::FirstColumn; }
    int ColumnOf(int field) const override
    {
        return RouteField::IsColumn(field) ? field - RouteField::FirstColumn : -1;
    }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Whether the ticket of column `field` has been issued at or before
    // `stop`: the triangle the board shows fares of.
    bool InTriangle(int stop, int field) const;
    // Whether any stop holds a value other than 0 in a data column past the fares.
    bool HasDataColumn(int field) const;

protected:
    void OnChanged(int first, int last, bool stopFields, bool columns) override;
    void OnStructure() override;

private:
    std::vector<int> issued_; // the greatest ticket number issued up to each stop
};
