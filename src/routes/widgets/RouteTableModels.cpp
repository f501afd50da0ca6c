/*
 * Presents the route document to Qt views as two editable tables, one of stop fields and one of
 * stops against numbered columns. The shared base class turns the document's before and after
 * signals into the matching begin and end calls of the item model, and reads and writes cells
 * through the field number that each subclass gives for a column. An edit runs from setData
 * through the check and the normal form to a command on the undo stack. Repainting comes back the
 * other way, when the document's Changed signal reaches OnChanged. The fare matrix also keeps a
 * running maximum of ticket numbers, rebuilt after each structural change, from which it shades
 * its cells.
 */
#include "routes/widgets/RouteTableModels.h"

#include "routes/widgets/RouteCommands.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

RouteTableModel::RouteTableModel(RouteDocument& doc, QUndoStack& undo, QObject* parent)
    : QAbstractTableModel(parent)
    , doc_(doc)
    , undo_(undo)
{
    // Qt wants the last row inclusive: 3 stops inserted at 2 are announced as rows 2 to 4.
    connect(&doc, &RouteDocument::StopsAboutToBeInserted, this,
        [this](int at, int count) { beginInsertRows({}, at, at + count - 1); });
    // The end call comes before OnStructure, which may emit dataChanged and needs the new row
    // count in force.
    connect(&doc, &RouteDocument::StopsInserted, this, [this] {
        endInsertRows();
        OnStructure();
    });
    connect(&doc, &RouteDocument::StopsAboutToBeRemoved, this,
        [this](int at, int count) { beginRemoveRows({}, at, at + count - 1); });
    connect(&doc, &RouteDocument::StopsRemoved, this, [this] {
        endRemoveRows();
        OnStructure();
    });
    // Qt names the destination as the row to insert before, counted before the move, while `to` is
    // the stop's final position. Moving stop 1 down to 3 therefore passes 4; moving 3 up to 1
    // passes 1 unchanged.
    connect(&doc, &RouteDocument::StopAboutToMove, this,
        [this](int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); });
    connect(&doc, &RouteDocument::StopMoved, this, [this] {
        endMoveRows();
        OnStructure();
    });
    connect(&doc, &RouteDocument::AboutToReset, this, [this] { beginResetModel(); });
    connect(&doc, &RouteDocument::Reset, this, [this] {
        endResetModel();
        OnStructure();
    });
    connect(&doc, &RouteDocument::Changed, this, [this](int first, int last, bool stopFields, bool columns) {
        OnChanged(first, last, stopFields, columns);
    });
}

int RouteTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent yields 0.
    return parent.isValid() ? 0 : doc_.StopCount();
}

QVariant RouteTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= doc_.StopCount())
        return {};
    const int field = FieldOf(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return doc_.Text(index.row(), field);
    if (role == Qt::TextAlignmentRole && field != RouteField::Name && field != RouteField::Announcement
        && !RouteField::IsLanguageName(field))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QString RouteTableModel::CheckEdit(const QModelIndex& index, const QString& text) const
{
    if (!index.isValid() || index.row() >= doc_.StopCount())
        return QStringLiteral("その停留所はありません");
    return RouteDocument::Check(FieldOf(index.column()), text);
}

// Emits no dataChanged itself; that is left to OnChanged when the document reports a change. A
// refused text leaves the document and the undo stack untouched.
bool RouteTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    const QString why = CheckEdit(index, text);
    if (!why.isEmpty()) {
        emit Refused(why);
        return false;
    }
    const int field = FieldOf(index.column());
    const QString normal = RouteDocument::Normal(field, text);
    // The comparison uses the normal form, so retyping the same value in another spelling adds no
    // undo step and still counts as accepted.
    if (doc_.Text(index.row(), field) != normal)
        undo_.push(RouteCommands::SetField(doc_, index.row(), field, normal));
    return true;
}

Qt::ItemFlags RouteTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// The field list is fetched from the document on each call, so the columns follow its current
// languages. A column outside the list gives 0.
int StopsTableModel::FieldOf(int column) const
{
    const std::vector<int> fields = doc_.StopFields();
    return column >= 0 && column < static_cast<int>(fields.size()) ? fields[static_cast<size_t>(column)] : 0;
}

int StopsTableModel::ColumnOf(int field) const
{
    const std::vector<int> fields = doc_.StopFields();
    const auto at = std::find(fields.begin(), fields.end(), field);
    return at == fields.end() ? -1 : static_cast<int>(at - fields.begin());
}

int StopsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(doc_.StopFields().size());
}

QVariant StopsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    const int field = FieldOf(section);
    // Language names are tested ahead of the switch because their header text is built from the
    // document's language list.
    if (RouteField::IsLanguageName(field))
        return QStringLiteral("停留所名 (%1)").arg(doc_.Languages().value(RouteField::LanguageOf(field)));
    switch (field) {
    case RouteField::TicketNo:
        return QStringLiteral("整理券番号");
    case RouteField::Name:
        return QStringLiteral("停留所名");
    case RouteField::Announcement:
        return QStringLiteral("放送文");
    case RouteField::StepFlag:
        return QStringLiteral("送り");
    case RouteField::SoundFlag:
        return QStringLiteral("音");
    case RouteField::Arrival:
        return QStringLiteral("到着");
    case RouteField::Departure:
        return QStringLiteral("発車");
    default:
        return {};
    }
}

// The column flag is ignored, as this table shows stop fields only.
void StopsTableModel::OnChanged(int first, int last, bool stopFields, bool)
{
    if (stopFields)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

FareMatrixModel::FareMatrixModel(RouteDocument& doc, QUndoStack& undo, QObject* parent)
    : RouteTableModel(doc, undo, parent)
{
    // Fills issued_ for the stops the document already holds, for which no signal will arrive.
    OnStructure();
}

int FareMatrixModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RouteField::LastColumn;
}

QVariant FareMatrixModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) {
        if (section >= doc_.StopCount())
            return {};
        return QStringLiteral("%1 %2").arg(section + 1).arg(doc_.Text(section, RouteField::Name));
    }
    const int field = FieldOf(section);
    if (role == Qt::ToolTipRole) {
        if (field <= RouteField::LastFare)
            return QStringLiteral("整理券 %1 の運賃").arg(field);
        if (field == RouteField::StepSoundColumn)
            return QStringLiteral("%1 列: 送りの音 (1, 2, 3)").arg(field);
        return QStringLiteral("%1 列のデータ").arg(field);
    }
    if (field == RouteField::StepSoundColumn)
        return QStringLiteral("%1 音").arg(field);
    return field <= RouteField::LastFare ? QString::number(field) : QStringLiteral("列%1").arg(field);
}

QVariant FareMatrixModel::data(const QModelIndex& index, int role) const
{
    // Columns past the fares get their own tint before the triangle is tested, so they are never
    // greyed as unissued.
    if (role == Qt::BackgroundRole && index.isValid()) {
        const int field = FieldOf(index.column());
        if (field > RouteField::LastFare)
            return QBrush(QColor(0xE8, 0xF0, 0xFF));
        if (!InTriangle(index.row(), field))
            return QBrush(QColor(0xE0, 0xE0, 0xE0));
        return {};
    }
    return RouteTableModel::data(index, role);
}

// With issued_ at 1, 1, 3, field 2 is outside the triangle at stop 1 and inside it at stop 2. A
// stop not covered by issued_ counts as outside.
bool FareMatrixModel::InTriangle(int stop, int field) const
{
    return stop >= 0 && stop < static_cast<int>(issued_.size())
        && field <= issued_[static_cast<size_t>(stop)];
}

bool FareMatrixModel::HasDataColumn(int field) const
{
    // Values is indexed by the field number itself, not by the view column, so `field` must lie
    // within that array.
    for (int s = 0; s < doc_.StopCount(); ++s)
        if (doc_.Stop(s).record.Values[static_cast<size_t>(field)] != 0)
            return true;
    return false;
}

void FareMatrixModel::OnChanged(int first, int last, bool stopFields, bool columns)
{
    if (columns)
        emit dataChanged(index(first, 0), index(last, RouteField::LastColumn - 1));
    // Row headers contain the stop name, and a changed ticket number can shift the triangle for
    // later stops too, beyond `last`.
    if (stopFields) {
        emit headerDataChanged(Qt::Vertical, first, last);
        OnStructure();
    }
}

// Ticket numbers 1, 3, 2, 5 give issued_ 1, 3, 3, 5: a lower number never shrinks the triangle.
void FareMatrixModel::OnStructure()
{
    const std::vector<int> before = issued_;
    issued_.assign(static_cast<size_t>(doc_.StopCount()), 0);
    int most = 0;
    for (int s = 0; s < doc_.StopCount(); ++s) {
        most = std::max(most, int(doc_.Stop(s).record.TicketNo));
        issued_[static_cast<size_t>(s)] = most;
    }
    // The shading of the rows whose triangle moved.
    const int n = doc_.StopCount();
    // These start values mean nothing has changed. If issued_ goes from 1, 2, 4 to 1, 3, 4, both
    // end at 1 and only that row is repainted. Rows beyond the old size count as changed, and an
    // empty route emits nothing.
    int first = n, last = -1;
    for (int s = 0; s < n; ++s)
        if (s >= static_cast<int>(before.size())
            || before[static_cast<size_t>(s)] != issued_[static_cast<size_t>(s)]) {
            first = std::min(first, s);
            last = s;
        }
    if (last >= first && last >= 0)
        emit dataChanged(index(first, 0), index(last, RouteField::LastFare - 1), { Qt::BackgroundRole });
}
