/*
 * Answers the toolkit's accessibility queries for the fare board with objects that compute their
 * answers from the live widgets. Install registers Factory, which picks a BoardTable for the board
 * and a CellPart, LabelPart or StopPart for the widgets under it. BoardTable numbers its children
 * in one flat list, and the table interface maps row and column onto the start of that list. The
 * parts find the board again through BoardOf at each query and hold no text of their own, so they
 * follow changes on the board. Names are put together in TicketName and CellName, and places on
 * the screen in OnScreen.
 */
#include "frame/BoardAccessible.h"

#include "controls/core/M_DegitModel.h"
#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/M_Degit.h"
#include "frame/Form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace BoardAccessible {

QString TicketName(const QString& label)
{
    // Only full-width digits are changed, each by its distance from the full-width zero, because
    // toInt reads ASCII digits only. Other characters pass unchanged, so a word keeps its own
    // spelling, inner spaces included.
    QString ascii;
    for (QChar c : label.trimmed())
        ascii += c >= u'０' && c <= u'９' ? QChar(u'0' + (c.unicode() - u'０')) : c;
    if (ascii.isEmpty())
        return u"番号なし"_s;
    bool number = false;
    ascii.toInt(&number);
    // The digits are kept as written and not printed from the parsed number, so a label 05 is read
    // as "05番".
    return number ? ascii + u"番"_s : ascii;
}

QString CellName(const QString& ticket, const QString& shown, bool lampTest)
{
    const QString name = TicketName(ticket);
    const QString text = shown.trimmed();
    // Tested before the empty and number cases: the eights of a lamp test would parse as a number
    // and be read out as a fare.
    if (lampTest)
        return name + u" 全点灯 "_s + text;
    if (text.isEmpty())
        return name + u" 表示なし"_s;
    // Only text that parses as a whole number gets the currency: ticket 12 with 210 gives "12番
    // 210円", while a cell showing letters or dashes is read as it stands.
    bool number = false;
    text.toLongLong(&number);
    return name + u' ' + text + (number ? u"円"_s : QString());
}

} // namespace BoardAccessible

namespace {

constexpr int kColumns = 18;
constexpr int kRows = Form1::kCells / kColumns;

// A child widget's place on the board, on the screen: the layers keep the
// places at 100 %, the board draws them at its zoom (full screen too).
QRect OnScreen(const Form1& board, const QRect& place)
{
    // Zoom first, then map: the board's own coordinates are already zoomed ones. Only the corner
    // is mapped; the size is the zoomed size.
    const QRect zoomed = board.Zoomed(place);
    return QRect(board.mapToGlobal(zoomed.topLeft()), zoomed.size());
}

// Looks at the object itself and at most two parents above it. Null gives null, which the parts
// rely on once their widget is gone.
Form1* BoardOf(QObject* o)
{
    // cell or label -> its layer -> the board; the stop scroller -> the board
    for (int up = 0; o && up < 3; ++up, o = o->parent())
        if (auto* board = qobject_cast<Form1*>(o))
            return board;
    return nullptr;
}

// Read-only text of one line: what the board paints for a cell or a label.
class StaticText : public QAccessibleTextInterface {
public:
    virtual QString Text() const = 0;
    virtual QRect Rect() const = 0;

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return int(Text().size()); }
    QRect characterRect(int offset) const override
    {
        // The line is split into equal shares, whatever the real glyph widths: 9 characters in 90
        // pixels give 10 each, so offset 3 starts 30 pixels in. At least one share is assumed, so
        // that empty text does not divide by zero, and an offset out of range is moved to the
        // nearest character.
        const QRect r = Rect();
        const int n = std::max(1, characterCount());
        const int w = r.width() / n;
        return QRect(r.x() + w * std::clamp(offset, 0, n - 1), r.y(), w, r.height());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QRect r = Rect();
        if (!r.contains(point) || characterCount() == 0)
            return -1;
        // The reverse of characterRect: 35 pixels into a 90 pixel line of 9 characters is 35 * 9 /
        // 90 = 3. The cap keeps the result a valid index.
        return std::min(
            characterCount() - 1, (point.x() - r.x()) * characterCount() / std::max(1, r.width()));
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }
};

// A child of the board that stands for one of its hidden widgets.
class BoardPart : public QAccessibleInterface, public StaticText {
public:
    explicit BoardPart(QWidget* w)
        : widget_(w)
    {
    }
    // False once the widget is deleted or can no longer be traced to a board.
    bool isValid() const override { return widget_ && BoardOf(widget_); }
    QObject* object() const override { return widget_; }
    QWindow* window() const override
    {
        Form1* board = BoardOf(widget_);
        return board ? board->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(BoardOf(widget_));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    using StaticText::text;
    void setText(QAccessible::Text, const QString&) override { }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? Text() : QString(); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        Form1* board = BoardOf(widget_);
        // Asks isHidden, not isVisible: the widget lies in a hidden layer, so isVisible would be
        // false for every part. isHidden tells only whether the widget itself was hidden. The
        // board test comes first and also covers a deleted widget, for which BoardOf gives null.
        s.invisible = !board || !board->isVisible() || widget_->isHidden();
        return s;
    }
    QRect rect() const override
    {
        Form1* board = BoardOf(widget_);
        return board && !widget_->isHidden() ? OnScreen(*board, widget_->geometry()) : QRect();
    }
    QRect Rect() const override { return rect(); }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast comes before the conversion to void*: with several base classes the text
        // interface lies at another address than the object, and the caller casts the pointer
        // straight back.
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

protected:
    // Turns null when the widget is deleted, as the toolkit may hold this object longer than the
    // widget lives.
    QPointer<QWidget> widget_;
};

class CellPart : public BoardPart, public QAccessibleTableCellInterface {
public:
    CellPart(M_Degit* cell, int k)
        : BoardPart(cell)
        , k_(k)
    {
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    // Put together at each query from the label with the same index and the cell's model. Empty
    // while the board has no label at that index yet.
    QString Text() const override
    {
        Form1* board = BoardOf(widget_);
        auto* cell = qobject_cast<M_Degit*>(widget_.data());
        const QLabel* label = board ? board->lblSeiriNum[size_t(k_)] : nullptr;
        if (!cell || !label)
            return QString();
        const M_DegitModel& model = cell->Model();
        // The type tells a lamp test from a fare: with Keta 3 the text "888" is the lamp test, but
        // a number 888 is read as a fare.
        const QVariant value = model.Value();
        // The lamp test lights every position: the cell holds Keta "8"s as text.
        const bool lamp = value.typeId() == QMetaType::QString && model.Keta() > 0
            && value.toString() == QString(model.Keta(), u'8');
        return BoardAccessible::CellName(label->text(), model.TextToShow(), lamp);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return BoardPart::interface_cast(t);
    }
    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // k counts from 1, row by row, while the toolkit counts rows and columns from 0: k = 20 is row
    // 1, column 1, and k = 126 is row 6, column 17.
    int columnIndex() const override { return (k_ - 1) % kColumns; }
    int rowIndex() const override { return (k_ - 1) / kColumns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    int k_;
};

class LabelPart : public BoardPart {
public:
    using BoardPart::BoardPart;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString Text() const override
    {
        auto* label = qobject_cast<QLabel*>(widget_.data());
        return label ? label->text() : QString();
    }
};

// The stop the board's (hidden) scroller was last given.
class StopPart : public BoardPart {
public:
    using BoardPart::BoardPart;
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QString Text() const override
    {
        // The name is taken from the scroller's accessibleName, so whoever gives it a stop must
        // set that too.
        const QString name = widget_ ? widget_->accessibleName() : QString();
        return name.isEmpty() ? u"停留所なし"_s : name;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = BoardPart::state();
        Form1* board = BoardOf(widget_);
        // Replaces the base's answer, which would call the stop invisible because its scroller is
        // hidden. Here only the board's visibility counts.
        s.invisible = !board || !board->isVisible();
        return s;
    }
    QRect rect() const override
    {
        // Where a stop name would stand: the board's top strip.
        Form1* board = BoardOf(widget_);
        return board ? OnScreen(*board, QRect(0, 0, Form1::kClientWidth, 20)) : QRect();
    }
};

class BoardTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardTable(Form1* board)
        : QAccessibleWidget(board, QAccessible::Table, u"運賃表示器"_s)
        , board_(board)
    {
    }

    // Children: the cells, then the labels, then the current stop.
    int childCount() const override { return 2 * Form1::kCells + 1; }
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        // The arrays are used from index 1, the children from 0. Children 0..125 are cells 1..126,
        // 126..251 are labels 1..126, and 252 is the stop; child 130 is label 130 - 126 + 1 = 5.
        QObject* o = i < Form1::kCells ? static_cast<QObject*>(board_->Degit[size_t(i + 1)])
            : i < 2 * Form1::kCells
            ? static_cast<QObject*>(board_->lblSeiriNum[size_t(i - Form1::kCells + 1)])
            : static_cast<QObject*>(board_->ChimeiCtl);
        return QAccessible::queryAccessibleInterface(o);
    }
    // The inverse of child and bound to the same order: change both together. Label 5 gives 126 +
    // 5 - 1 = 130, and an object that is none of the children gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        QObject* o = child->object();
        for (int k = 1; k <= Form1::kCells; ++k) {
            if (o == board_->Degit[size_t(k)])
                return k - 1;
            if (o == board_->lblSeiriNum[size_t(k)])
                return Form1::kCells + k - 1;
        }
        return o == board_->ChimeiCtl ? 2 * Form1::kCells : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Cells come before labels, so where the two overlap the cell is found. A hidden part has
        // an empty rectangle and is never hit.
        for (int i = 0; i < 2 * Form1::kCells; ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return u"整理券番号ごとの運賃、7段18列"_s;
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Both bounds are needed: column 18 would run on into the next row, and row 7 into the
        // labels. Row 1, column 1 is child 19, which is cell 20, in agreement with rowIndex and
        // columnIndex.
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
            return nullptr;
        return child(row * kColumns + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return QString::number(column + 1) + u"列"_s; }
    QString rowDescription(int row) const override { return QString::number(row + 1) + u"段"_s; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return kColumns; }
    int rowCount() const override { return kRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { }

private:
    Form1* board_;
};

// The index k (1..126) of a cell or label, from its place among its layer's
// children (made in index order from 0), or 0: its name may not be set yet.
// The clock cells after the fare cells are no part of the table.
int IndexIn(const QObject* o)
{
    // This ties the table to the order in which a layer's children are made: a widget put in
    // before the cells or labels would shift every index after it.
    const qsizetype k = o->parent()->children().indexOf(o);
    return k >= 1 && k <= Form1::kCells ? int(k) : 0;
}

// Decided by the widgets' places, not the board's arrays or their names: the
// toolkit may ask while the board is still making its cells, and keeps the
// first answer.
QAccessibleInterface* Factory(const QString&, QObject* o)
{
    if (auto* board = qobject_cast<Form1*>(o))
        return new BoardTable(board);
    QObject* layer = o ? o->parent() : nullptr;
    // The grandparent must be the board, so the same widget classes used elsewhere get null here
    // and are left to the toolkit's other factories.
    if (auto* cell = qobject_cast<M_Degit*>(o); cell && layer && qobject_cast<Form1*>(layer->parent())) {
        const int k = IndexIn(cell);
        if (!k)
            return nullptr;
        // A cell's new picture is a new name for a screen reader.
        QObject::connect(cell, &M_Degit::PictureChanged, cell, [cell] {
            // The event is built only while an assistive client is listening. With the cell as
            // context the connection ends with the cell, so the captured pointer stays valid.
            if (QAccessible::isActive()) {
                QAccessibleEvent event(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
        });
        return new CellPart(cell, k);
    }
    if (auto* label = qobject_cast<QLabel*>(o); label && layer && qobject_cast<Form1*>(layer->parent()))
        return IndexIn(label) ? new LabelPart(label) : nullptr;
    // The scroller is a direct child of the board, with no layer between, so its parent is tested
    // and not its grandparent.
    if (auto* stop = qobject_cast<ChimeiCtl_B*>(o); stop && qobject_cast<Form1*>(layer))
        return new StopPart(stop);
    return nullptr;
}

} // namespace

void BoardAccessible::Install()
{
    // A static's initialiser runs on the first call only, so the factory is registered once
    // however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
