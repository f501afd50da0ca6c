/*
 * Builds the fare editor window and turns its buttons, keys and cell edits into changes of one
 * RouteDocument shown in two tables. The bar's edits take one path: the document checks or plans
 * the edit, a refusal goes to the message line, and otherwise a command is pushed on the undo
 * stack and does the work. The stack's clean state stands for "nothing unsaved", so opening and
 * clearing empty it and saving marks it clean. openNumber_ is the route last opened or saved, or
 * -1 for a new one.
 */
#include "routes/widgets/RouteEditor.h"
#include "routes/widgets/BarTable.h"

#include "platform/Twips.h"
#include "platform/widgets/MessageBox.h"
#include "routes/core/NamesFile.h"
#include "routes/core/Timetable.h"
#include "routes/widgets/PlainKeys.h"
#include "routes/widgets/RouteCommands.h"
#include "sound/TapeTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Room for three rows of controls: the last starts at 900 and is 330 high, so it ends at 1230 and
// leaves 90 below it.
constexpr int kBarHeightTwips = 1320;
constexpr int kDefaultInterval = 90; // seconds between stops, as a ride without a timetable takes

// A cell editor that keeps a refused value where it was typed: Return or
// Tab with a bad value shows the reason and leaves the editor open.
class CheckingDelegate : public QStyledItemDelegate {
public:
    CheckingDelegate(RouteTableModel& model, RouteEditor& editor)
        : QStyledItemDelegate(&editor)
        , model_(model)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // eventFilter is handed the widget without its index, so the cell's place travels with the
        // editor as properties.
        line->setProperty("row", index.row());
        line->setProperty("column", index.column());
        return line;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    // A bad value does not get here by Return or Tab, since eventFilter stops those keys before
    // the base class asks for a commit.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* line = qobject_cast<QLineEdit*>(object);
        if (line && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // These are the keys on which the base class commits and closes the editor. Escape is
            // not among them, so a bad value can still be given up with it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
                || key == Qt::Key_Backtab) {
                const QModelIndex index
                    = model_.index(line->property("row").toInt(), line->property("column").toInt());
                const QString why = model_.CheckEdit(index, line->text());
                if (!why.isEmpty()) {
                    emit model_.Refused(why);
                    QToolTip::showText(line->mapToGlobal(QPoint(0, line->height())), why, line);
                    // Swallowing the key keeps the base class from seeing it, and so the editor
                    // stays open with the typed text.
                    return true;
                }
            }
        }
        // Leaving the cell with a bad value drops it, with the reason.
        if (line && event->type() == QEvent::FocusOut && line->isVisible()) {
            const QModelIndex index
                = model_.index(line->property("row").toInt(), line->property("column").toInt());
            const QString why = model_.CheckEdit(index, line->text());
            if (!why.isEmpty()) {
                emit model_.Refused(why);
                emit const_cast<CheckingDelegate*>(this)->closeEditor(
                    line, QAbstractItemDelegate::RevertModelCache);
                // The base class would commit the text when focus is lost; returning here prevents
                // that. A good value goes on to the base class and is committed in the usual way.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    RouteTableModel& model_;
};

using Bar = BarTable<EditorControl>;

// Rows must follow the order of EditorControl, with none left out, or the BarTable constructor
// stops the program. That order need not be the one on screen: TryOnBoard comes after ShowData
// here but sits in the top row. Names are also keys, since MakeSpin and the control lookup go by
// them.
std::vector<Bar::Entry> MakeBar()
{
    using ControlBuilder::Row;
    using K = ControlKind;
    using E = EditorControl;
    // Labels are 270 high against 330 for the other controls, so they start 30 lower to be centred
    // beside them.
    const int top = 60, second = 480, third = 900, h = 330;
    return {
        { E::RouteLabel,
            Row(K::Label, QStringLiteral("lblRoute"), -1, {}, { 60, top + 30, 450, 270 },
                QStringLiteral("系統")) },
        { E::RouteNumber,
            Row(K::Custom, QStringLiteral("spnRoute"), -1, {}, { 510, top, 1100, h })
                .Tip(QStringLiteral("開く、保存する系統番号 (N.hy3, Ntp.csv)")) },
        { E::Open,
            Row(K::Button, QStringLiteral("cmdOpen"), -1, {}, { 1680, top, 900, h }, QStringLiteral("開く"))
                .Tip(QStringLiteral("この番号の系統を運賃データのフォルダーから開く (Ctrl+O)")) },
        { E::New,
            Row(K::Button, QStringLiteral("cmdNew"), -1, {}, { 2640, top, 900, h }, QStringLiteral("新規"))
                .Tip(QStringLiteral("空の系統 (Ctrl+N)")) },
        { E::Save,
            Row(K::Button, QStringLiteral("cmdSave"), -1, {}, { 3600, top, 900, h }, QStringLiteral("保存"))
                .Tip(QStringLiteral("運賃データと放送用データを保存 (Ctrl+S)")) },
        { E::Undo,
            Row(K::Button, QStringLiteral("cmdUndo"), -1, {}, { 4800, top, 1200, h },
                QStringLiteral("元に戻す"))
                .Tip(QStringLiteral("元に戻す (Ctrl+Z)")) },
        { E::Redo,
            Row(K::Button, QStringLiteral("cmdRedo"), -1, {}, { 6060, top, 1200, h },
                QStringLiteral("やり直し"))
                .Tip(QStringLiteral("やり直し (Ctrl+Y)")) },
        { E::Insert,
            Row(K::Button, QStringLiteral("cmdInsert"), -1, {}, { 60, second, 1380, h },
                QStringLiteral("停留所を追加"))
                .Tip(QStringLiteral("選んだ停留所の後に空の停留所を入れる (Ctrl+Insert)")) },
        { E::Remove,
            Row(K::Button, QStringLiteral("cmdRemove"), -1, {}, { 1500, second, 840, h },
                QStringLiteral("削除"))
                .Tip(QStringLiteral("選んだ停留所を削除 (Ctrl+Delete)")) },
        { E::Up,
            Row(K::Button, QStringLiteral("cmdUp"), -1, {}, { 2400, second, 660, h }, QStringLiteral("上へ"))
                .Tip(QStringLiteral("選んだ停留所を一つ前へ (Ctrl+Up)")) },
        { E::Down,
            Row(K::Button, QStringLiteral("cmdDown"), -1, {}, { 3120, second, 660, h },
                QStringLiteral("下へ"))
                .Tip(QStringLiteral("選んだ停留所を一つ後へ (Ctrl+Down)")) },
        { E::ValueLabel,
            Row(K::Label, QStringLiteral("lblValue"), -1, {}, { 3960, second + 30, 300, 270 },
                QStringLiteral("値")) },
        { E::Value,
            Row(K::TextBox, QStringLiteral("txtValue"), -1, {}, { 4260, second, 900, h })
                .Tip(QStringLiteral("列や帯に入れる値")) },
        { E::FillColumn,
            Row(K::Button, QStringLiteral("cmdFillColumn"), -1, {}, { 5220, second, 1200, h },
                QStringLiteral("列に入れる"))
                .Tip(QStringLiteral(
                    "運賃表の今の列 (選んだ行、なければその整理券の出る停留所から後) に値を入れる")) },
        { E::BandLabel,
            Row(K::Label, QStringLiteral("lblBand"), -1, {}, { 6600, second + 30, 300, 270 },
                QStringLiteral("帯")) },
        { E::BandNear,
            Row(K::Custom, QStringLiteral("spnBandNear"), -1, {}, { 6900, second, 800, h })
                .Tip(QStringLiteral("帯の近い端: 停留所番号 − 整理券番号 (0 は乗った停留所)")) },
        { E::BandFar,
            Row(K::Custom, QStringLiteral("spnBandFar"), -1, {}, { 7740, second, 800, h })
                .Tip(QStringLiteral("帯の遠い端: 停留所番号 − 整理券番号")) },
        { E::FillBand,
            Row(K::Button, QStringLiteral("cmdFillBand"), -1, {}, { 8600, second, 1200, h },
                QStringLiteral("帯に入れる"))
                .Tip(QStringLiteral("運賃表の斜めの帯に値を入れる")) },
        { E::ShowData,
            Row(K::CheckBox, QStringLiteral("chkShowData"), -1, {}, { 9960, second, 2400, h },
                QStringLiteral("データ列 127～150"))
                .Tip(QStringLiteral("運賃の後のデータ列をすべて表示 (値のある列はいつも表示)")) },
        { E::TryOnBoard,
            Row(K::Button, QStringLiteral("cmdTryOnBoard"), -1, {}, { 7440, top, 1500, h },
                QStringLiteral("盤面で確認"))
                .Tip(QStringLiteral("編集中の運賃表を選んだ停留所で盤面に表示 "
                                    "(保存はしない。閉じると元の系統に戻る) (F5)")) },
        { E::LanguageLabel,
            Row(K::Label, QStringLiteral("lblLanguage"), -1, {}, { 60, third + 30, 450, 270 },
                QStringLiteral("言語")) },
        { E::Language,
            Row(K::TextBox, QStringLiteral("txtLanguage"), -1, {}, { 510, third, 1100, h })
                .Tip(QStringLiteral("停留所名の訳の言語タグ (en, zh-Hans, zh-Hant, ko など)")) },
        { E::AddLanguage,
            Row(K::Button, QStringLiteral("cmdAddLanguage"), -1, {}, { 1680, third, 1380, h },
                QStringLiteral("言語を追加"))
                .Tip(QStringLiteral("この言語の停留所名の列を加える (保存すると Nnames.csv に書く)")) },
        { E::StartLabel,
            Row(K::Label, QStringLiteral("lblStartTime"), -1, {}, { 3300, third + 30, 600, 270 },
                QStringLiteral("始発")) },
        { E::StartTime,
            Row(K::TextBox, QStringLiteral("txtStartTime"), -1, {}, { 3900, third, 1100, h },
                QStringLiteral("06:00:00"))
                .Tip(QStringLiteral("最初の停留所の時刻 (HH:MM:SS、24 時過ぎは 25:10:00 のように)")) },
        { E::IntervalLabel,
            Row(K::Label, QStringLiteral("lblInterval"), -1, {}, { 5100, third + 30, 1000, 270 },
                QStringLiteral("間隔 (秒)")) },
        { E::Interval,
            Row(K::Custom, QStringLiteral("spnInterval"), -1, {}, { 6100, third, 900, h })
                .Tip(QStringLiteral("停留所の間の秒数")) },
        { E::FillTimes,
            Row(K::Button, QStringLiteral("cmdFillTimes"), -1, {}, { 7100, third, 1500, h },
                QStringLiteral("時刻を入れる"))
                .Tip(QStringLiteral("始発から一定の間隔で全停留所の到着・発車時刻を入れる "
                                    "(保存すると Ntt.csv に書く)")) },
    };
}

// The table is built at the first use and kept, so the order check of its constructor runs once.
const Bar& TheBar()
{
    static const Bar bar(MakeBar());
    return bar;
}

// Makes the number boxes and tells them apart by row name. A name not tested for here gets the
// last branch, meant for the two band ends, with a range of 0 to kMaxStops.
QWidget* MakeSpin(const ControlRow& row, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    if (row.name == u"spnRoute") {
        // The range goes first: a spin box clamps its value to the range in force when the value
        // is set.
        spin->setRange(0, 99999);
        spin->setValue(1);
    } else if (row.name == u"spnInterval") {
        spin->setRange(1, 3600);
        spin->setValue(kDefaultInterval);
    } else {
        spin->setRange(0, RouteDocument::kMaxStops);
        spin->setValue(row.name == u"spnBandNear" ? 0 : 0);
    }
    return spin;
}

// Copies the rectangle around the selected cells, picked or not, so that columns still line up
// when pasted. Cells at row 2, column 1 and row 4, column 3 give three lines of three cells. Each
// line ends in a line break, the last one too; no selection gives an empty text.
QString AsTsv(const QTableView* view)
{
    const QModelIndexList picked = view->selectionModel()->selectedIndexes();
    if (picked.isEmpty())
        return {};
    int top = picked.front().row(), bottom = top, left = picked.front().column(), right = left;
    for (const QModelIndex& i : picked) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QString out;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        // The edit text is what a cell editor would start from, so what is copied has the form
        // that can be typed back.
        for (int c = left; c <= right; ++c)
            cells << view->model()->index(r, c).data(Qt::EditRole).toString();
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace

const ControlTable& RouteEditorTable()
{
    return TheBar().Table();
}

QString NameOf(EditorControl id)
{
    return TheBar().NameOf(id);
}

RouteEditor::RouteEditor(RouteFolders folders, QWidget* parent, IBoardTrial* board)
    : QWidget(parent, Qt::Window)
    , folders_(std::move(folders))
    , board_(board)
    , stops_(doc_, undo_)
    , matrix_(doc_, undo_)
{
    // Closing just hides the window; the object stays until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* bar = new QWidget(this);
    // Control() looks widgets up in controls_, so it can't be used before this line. MakeSpin
    // supplies the widgets of the Custom rows.
    controls_ = ControlBuilder::Build(bar, RouteEditorTable(), MakeSpin);
    bar->setFixedHeight(Twips::ToPx(kBarHeightTwips));
    bar->setMinimumWidth(Twips::ToPx(12480));

    stopsView_ = new QTableView(this);
    stopsView_->setObjectName(QStringLiteral("grdStops"));
    stopsView_->setModel(&stops_);
    matrixView_ = new QTableView(this);
    matrixView_->setObjectName(QStringLiteral("grdFares"));
    matrixView_->setModel(&matrix_);
    for (QTableView* v : { stopsView_, matrixView_ }) {
        // Both views are given a RouteTableModel, which this cast and the one in Paste rely on.
        auto* model = static_cast<RouteTableModel*>(v->model());
        // A view does not own its delegate; the editor window does, as the delegate's parent.
        v->setItemDelegate(new CheckingDelegate(*model, *this));
        // Typing a character opens the cell for editing, which needs the plain keys that event()
        // keeps in this window.
        v->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
            | QAbstractItemView::EditKeyPressed);
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        connect(model, &RouteTableModel::Refused, this, &RouteEditor::Refuse);
        auto* paste = new QAction(v);
        paste->setShortcut(QKeySequence::Paste);
        // Limited to the table with focus, so both tables can carry the same shortcut without a
        // clash and text boxes keep their own paste.
        paste->setShortcutContext(Qt::WidgetShortcut);
        connect(paste, &QAction::triggered, this, [this, v] { Paste(v, QApplication::clipboard()->text()); });
        v->addAction(paste);
        auto* copy = new QAction(v);
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetShortcut);
        connect(copy, &QAction::triggered, this, [this, v] { QApplication::clipboard()->setText(Copy(v)); });
        v->addAction(copy);
    }
    // Fare columns are as wide as five digits and a small margin.
    matrixView_->horizontalHeader()->setDefaultSectionSize(
        matrixView_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
    stopsView_->horizontalHeader()->setStretchLastSection(false);
    // Comes after setModel, since the header has no sections to size before that.
    SizeStopColumns();

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(stopsView_);
    split->addWidget(matrixView_);
    split->setSizes({ 590, 610 });
    stopsView_->setAccessibleName(QStringLiteral("停留所"));
    matrixView_->setAccessibleName(QStringLiteral("運賃表"));
    Control(EditorControl::RouteNumber)->setAccessibleName(QStringLiteral("系統"));
    Control(EditorControl::Value)->setAccessibleName(QStringLiteral("値"));
    Control(EditorControl::BandNear)->setAccessibleName(QStringLiteral("帯の近い端"));
    Control(EditorControl::BandFar)->setAccessibleName(QStringLiteral("帯の遠い端"));
    Control(EditorControl::Language)->setAccessibleName(QStringLiteral("言語"));
    Control(EditorControl::StartTime)->setAccessibleName(QStringLiteral("始発"));
    Control(EditorControl::Interval)->setAccessibleName(QStringLiteral("間隔 (秒)"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lblMessage"));
    message_->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(message_);

    const auto button = [this](EditorControl id) { return static_cast<QPushButton*>(Control(id)); };
    connect(button(EditorControl::Open), &QPushButton::clicked, this, [this] { OpenRoute(RouteNumber()); });
    connect(button(EditorControl::New), &QPushButton::clicked, this, [this] { NewRoute(); });
    connect(button(EditorControl::Save), &QPushButton::clicked, this, [this] { Save(); });
    connect(button(EditorControl::Undo), &QPushButton::clicked, &undo_, &QUndoStack::undo);
    connect(button(EditorControl::Redo), &QPushButton::clicked, &undo_, &QUndoStack::redo);
    connect(button(EditorControl::Insert), &QPushButton::clicked, this, [this] { InsertStop(); });
    connect(button(EditorControl::Remove), &QPushButton::clicked, this, [this] { RemoveStops(); });
    connect(button(EditorControl::Up), &QPushButton::clicked, this, [this] { MoveStop(-1); });
    connect(button(EditorControl::Down), &QPushButton::clicked, this, [this] { MoveStop(1); });
    connect(button(EditorControl::FillColumn), &QPushButton::clicked, this, [this] { FillColumn(); });
    connect(button(EditorControl::FillBand), &QPushButton::clicked, this, [this] { FillBand(); });
    connect(button(EditorControl::TryOnBoard), &QPushButton::clicked, this, [this] { TryOnBoard(); });
    connect(button(EditorControl::AddLanguage), &QPushButton::clicked, this, [this] { AddLanguage(); });
    connect(button(EditorControl::FillTimes), &QPushButton::clicked, this, [this] { FillTimes(); });
    // Without a board to show the table on, the button stays off; TryOnBoard tests for it again
    // because F5 does not go through the button.
    button(EditorControl::TryOnBoard)->setEnabled(board_ != nullptr);
    connect(static_cast<QCheckBox*>(Control(EditorControl::ShowData)), &QCheckBox::toggled, this,
        [this] { ShowDataColumns(); });
    connect(&undo_, &QUndoStack::canUndoChanged, button(EditorControl::Undo), &QWidget::setEnabled);
    connect(&undo_, &QUndoStack::canRedoChanged, button(EditorControl::Redo), &QWidget::setEnabled);
    // The stack signals only changes, so the state of an empty stack has to be set by hand.
    button(EditorControl::Undo)->setEnabled(false);
    button(EditorControl::Redo)->setEnabled(false);
    // Undoing back to the saved state, or away from it, changes the mark in the title without a
    // new save.
    connect(&undo_, &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
    // Another route may bring other languages and data columns, so hiding and widths are worked
    // out again.
    connect(&doc_, &RouteDocument::Reset, this, [this] {
        ShowDataColumns();
        SizeStopColumns();
    });

    // Keys of the bar, named in its tooltips.
    const auto key = [this](const QKeySequence& seq, auto slot) {
        auto* a = new QAction(this);
        a->setShortcut(seq);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        // The parent given above only owns the action; its shortcut works once the action is added
        // to a widget.
        addAction(a);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenRoute(RouteNumber()); });
    key(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewRoute(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo_.undo(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { undo_.redo(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { undo_.redo(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { InsertStop(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { RemoveStops(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { MoveStop(-1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { MoveStop(1); });
    // KeepPlainKey leaves function keys alone, so F5 and F6 still arrive as shortcuts, even from
    // within a table.
    key(QKeySequence(Qt::Key_F6), [this] { SwitchTable(); });
    key(QKeySequence(Qt::Key_F5), [this] { TryOnBoard(); });

    resize(1200, 640);
    // No signal has come yet, so the first state of the columns and the title is set here.
    ShowDataColumns();
    UpdateTitle();
}

// C++ destroys the members, and with them the models, before the QWidget base deletes its child
// widgets. Hence the views are deleted by hand.
RouteEditor::~RouteEditor()
{
    // The views and their cell editors go before the models they show.
    delete stopsView_;
    delete matrixView_;
}

// Callers cast the result to the widget class they expect, so a change of a row's kind in MakeBar
// must be followed in their casts.
QWidget* RouteEditor::Control(EditorControl id) const
{
    return controls_(NameOf(id));
}

QString RouteEditor::Message() const
{
    return message_->text();
}

// The number in the box, which can differ from openNumber_ once the user has changed it.
int RouteEditor::RouteNumber() const
{
    return static_cast<QSpinBox*>(Control(EditorControl::RouteNumber))->value();
}

void RouteEditor::UpdateTitle()
{
    const QString what = openNumber_ < 0 ? QStringLiteral("新規") : QStringLiteral("%1.hy3").arg(openNumber_);
    // Qt shows the [*] as an asterisk while the window is marked modified, and as nothing
    // otherwise.
    setWindowTitle(QStringLiteral("運賃表の編集 - %1[*]").arg(what));
    setWindowModified(!undo_.isClean());
}

// A data column is hidden only when the box is unticked and the column holds no value, so data in
// use can't go unnoticed. Called again wherever columns may have gained values in bulk or been
// replaced.
void RouteEditor::ShowDataColumns()
{
    const bool all = static_cast<QCheckBox*>(Control(EditorControl::ShowData))->isChecked();
    for (int f = RouteField::LastFare + 1; f <= RouteField::LastColumn; ++f)
        matrixView_->setColumnHidden(matrix_.ColumnOf(f), !all && !matrix_.HasDataColumn(f));
}

// Widths are in pixels and chosen by the field shown, not by position, since added languages shift
// the columns. Fields not named here get 44; time columns are measured in the view's font to fit
// eight characters.
void RouteEditor::SizeStopColumns()
{
    QHeaderView* header = stopsView_->horizontalHeader();
    for (int c = 0; c < stops_.columnCount(); ++c) {
        const int field = stops_.FieldOf(c);
        int width = 44;
        if (field == RouteField::TicketNo)
            width = 80;
        else if (field == RouteField::Name || RouteField::IsLanguageName(field))
            width = 160;
        else if (field == RouteField::Announcement)
            width = 210;
        else if (RouteField::IsTime(field))
            width = stopsView_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16;
        header->resizeSection(c, width);
    }
}

// The announcement table has a folder of its own, while names and timetable lie beside the fare
// file. The four paths must stand in the order of the fields of RoutePaths.
RoutePaths RouteEditor::PathsOf(int number) const
{
    const QString route = QString::number(number);
    return { DataIo::FarePath(folders_.fare, number), TapeFile::TapePath(folders_.tape, route),
        NamesFile::NamesPath(folders_.fare, route), TimetableFile::TimetablePath(folders_.fare, route) };
}

void RouteEditor::Refuse(const QString& reason)
{
    message_->setText(reason);
}

// Shares the label with Refuse, so the later text wins. Edits that succeed call it with an empty
// text to clear an old refusal.
void RouteEditor::Said(const QString& text)
{
    message_->setText(text);
}

// True when the contents may be replaced or the window closed. Answering Yes allows that only if
// the save went through: a failed save or a declined overwrite counts as Cancel, so the edits are
// kept.
bool RouteEditor::MayDiscard()
{
    if (undo_.isClean())
        return true;
    const auto answer = MessageBox::Show(this, QMessageBox::Question, QStringLiteral("運賃表の編集"),
        QStringLiteral("運賃表は変更されています。保存しますか？"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return Save();
    return answer == QMessageBox::No;
}

bool RouteEditor::OpenRoute(int number)
{
    if (!MayDiscard())
        return false;
    const RoutePaths paths = PathsOf(number);
    const QString& fare = paths.fare;
    const IoStatus done = doc_.Load(paths);
    if (!done) {
        MessageBox::Show(this, QMessageBox::Warning, QStringLiteral("運賃表の編集"), done.error().message);
        // Returns before the undo stack, the number box and openNumber_ are touched.
        return false;
    }
    // The old commands hold stop positions and texts of the earlier route, and would be wrong on
    // this one. An emptied stack is also clean, so the new route starts as unmodified.
    undo_.clear();
    openNumber_ = number;
    // The number may come from a caller and not from the box; Save goes by the box, so the two
    // must agree.
    static_cast<QSpinBox*>(Control(EditorControl::RouteNumber))->setValue(number);
    Said(QStringLiteral("%1 を開きました (%2 停留所)").arg(QFileInfo(fare).fileName()).arg(doc_.StopCount()));
    UpdateTitle();
    return true;
}

bool RouteEditor::NewRoute()
{
    if (!MayDiscard())
        return false;
    doc_.Clear();
    undo_.clear();
    // The box starts at 0, so -1 matches no number and the first save of a new route asks before
    // it replaces a file.
    openNumber_ = -1;
    Said({});
    UpdateTitle();
    return true;
}

// Saves under the number in the box, which makes it a "save as" too. With 12 open and 15 in the
// box it writes route 15, asks first if 15.hy3 is there, and from then on 15 is the open route.
bool RouteEditor::Save()
{
    const int number = RouteNumber();
    const RoutePaths paths = PathsOf(number);
    const QString& fare = paths.fare;
    // The contents are checked before the overwrite question, so the user is not asked about a
    // save that can't be made.
    const QString why = doc_.CheckSave();
    if (!why.isEmpty()) {
        MessageBox::Show(this, QMessageBox::Warning, QStringLiteral("運賃表の編集"), why);
        return false;
    }
    if (number != openNumber_ && QFileInfo::exists(fare)) {
        const auto answer = MessageBox::Show(this, QMessageBox::Question, QStringLiteral("運賃表の編集"),
            QStringLiteral("%1 はもうあります。上書きしますか？").arg(QFileInfo(fare).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    const IoStatus done = doc_.Save(paths);
    if (!done) {
        MessageBox::Show(this, QMessageBox::Warning, QStringLiteral("運賃表の編集"),
            QStringLiteral("保存できませんでした。\n%1").arg(done.error().message));
        return false;
    }
    // Marked clean and not emptied, so edits from before the save can still be undone; doing so
    // shows the route as modified again.
    undo_.setClean();
    openNumber_ = number;
    Said(QStringLiteral("%1 を保存しました").arg(QFileInfo(fare).fileName()));
    // Needed besides the cleanChanged signal: saving an unmodified route under another number
    // changes the title but not the clean state.
    UpdateTitle();
    return true;
}

void RouteEditor::SwitchTable()
{
    // From the fares to the stops; from anywhere else, the bar included, to the fares.
    QTableView* to = matrixView_->hasFocus() ? stopsView_ : matrixView_;
    const QTableView* from = to == stopsView_ ? matrixView_ : stopsView_;
    if (!to->currentIndex().isValid() && doc_.StopCount() > 0) {
        // The same stop as in the other table.
        const int row = std::max(0, from->currentIndex().row());
        // A table without a current cell reports row -1, which was raised to 0 above. The stops
        // start at the name, the fares at the first column.
        to->setCurrentIndex(to->model()->index(row, to == stopsView_ ? int(StopsTableModel::Name) : 0));
    }
    to->setFocus(Qt::ShortcutFocusReason);
}

void RouteEditor::InsertStop()
{
    const QString why = doc_.CheckAdd(1);
    if (!why.isEmpty()) {
        Refuse(why);
        return;
    }
    const QModelIndex current = stopsView_->currentIndex();
    // After the current stop, or at the end when there is none: with row 4 current the new stop
    // becomes row 5.
    const int at = current.isValid() ? current.row() + 1 : doc_.StopCount();
    undo_.push(RouteCommands::InsertStops(doc_, at, 1));
    // The row exists only after the push, so the cursor is moved last.
    stopsView_->setCurrentIndex(stops_.index(at, StopsTableModel::Name));
    stopsView_->setFocus();
    Said({});
}

void RouteEditor::RemoveStops()
{
    // A set, so several picked cells of one stop count once and the rows come out sorted.
    std::set<int> rows;
    for (const QModelIndex& i : stopsView_->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    if (rows.empty() && stopsView_->currentIndex().isValid())
        rows.insert(stopsView_->currentIndex().row());
    // Leaves before the macro begins; an empty macro would be an undo step that does nothing.
    if (rows.empty())
        return;
    // The macro joins the removals into one step for undo.
    undo_.beginMacro(QStringLiteral("停留所の削除"));
    // From the last row up, so the rows still to go keep their numbers. For rows 2 and 5, removing
    // 2 first would turn 5 into 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        undo_.push(RouteCommands::RemoveStops(doc_, *it, 1));
    undo_.endMacro();
    Said({});
}

void RouteEditor::MoveStop(int by)
{
    const QModelIndex current = stopsView_->currentIndex();
    if (!current.isValid())
        return;
    const int to = current.row() + by;
    // At either end of the route a move does nothing, without a message.
    if (to < 0 || to >= doc_.StopCount())
        return;
    undo_.push(RouteCommands::MoveStop(doc_, current.row(), to));
    // The cursor follows the stop, so pressing again moves the same stop further.
    stopsView_->setCurrentIndex(stops_.index(to, current.column()));
}

// Fills the current column over the rows picked in it. Rows 3 and 7 picked give 3 to 7, with those
// between included; a single picked cell stands for the column as a whole.
void RouteEditor::FillColumn()
{
    const QModelIndex current = matrixView_->currentIndex();
    if (!current.isValid()) {
        Refuse(QStringLiteral("運賃表で列を選んでください"));
        return;
    }
    const int field = matrix_.FieldOf(current.column());
    // Starts as an empty range, last below first, which the test further down treats like a single
    // cell.
    int first = doc_.StopCount(), last = -1;
    for (const QModelIndex& i : matrixView_->selectionModel()->selectedIndexes())
        if (i.column() == current.column()) {
            first = std::min(first, i.row());
            last = std::max(last, i.row());
        }
    if (last <= first) {
        // One cell: the whole column, for a fare from the stop that issues its ticket on.
        first = 0;
        last = doc_.StopCount() - 1;
        // Columns past the last fare have no triangle, so they are filled from the first stop.
        if (field <= RouteField::LastFare)
            while (first <= last && !matrix_.InTriangle(first, field))
                ++first;
    }
    const QString value = static_cast<QLineEdit*>(Control(EditorControl::Value))->text();
    EditPlan plan = doc_.PlanFillColumn(field, first, last, value);
    if (!plan.Ok()) {
        Refuse(plan.error);
        return;
    }
    // The plan is moved into the command, which is why its error is looked at before this.
    undo_.push(RouteCommands::RunPlan(doc_, std::move(plan), QStringLiteral("列に入れる")));
    Said({});
}

// The band is counted as stop number less ticket number. With 1 and 3, stop 5 gets the value for
// tickets 4, 3 and 2.
void RouteEditor::FillBand()
{
    const int nearest = static_cast<QSpinBox*>(Control(EditorControl::BandNear))->value();
    const int farthest = static_cast<QSpinBox*>(Control(EditorControl::BandFar))->value();
    const QString value = static_cast<QLineEdit*>(Control(EditorControl::Value))->text();
    EditPlan plan = doc_.PlanFillBand(nearest, farthest, value);
    if (!plan.Ok()) {
        Refuse(plan.error);
        return;
    }
    undo_.push(RouteCommands::RunPlan(doc_, std::move(plan), QStringLiteral("帯に入れる")));
    Said({});
}

void RouteEditor::AddLanguage()
{
    // Trimmed before the check, so the tag checked is also the one stored and shown.
    const QString tag = static_cast<QLineEdit*>(Control(EditorControl::Language))->text().trimmed();
    const QString why = doc_.CheckAddLanguage(tag);
    if (!why.isEmpty()) {
        Refuse(why);
        return;
    }
    undo_.push(RouteCommands::AddLanguage(doc_, tag));
    // Asked after the push, when the new language is in the list as the last one: with two before,
    // its index is now 2.
    const int column
        = stops_.ColumnOf(RouteField::LanguageName(static_cast<int>(doc_.Languages().size()) - 1));
    // Without stops there is no cell to go to, and the focus stays where it was.
    if (doc_.StopCount() > 0) {
        stopsView_->setCurrentIndex(stops_.index(0, column));
        stopsView_->setFocus();
    }
    Said(QStringLiteral("言語「%1」の列を加えました").arg(tag));
}

void RouteEditor::FillTimes()
{
    const QString text = static_cast<QLineEdit*>(Control(EditorControl::StartTime))->text();
    const std::optional<int> start = TimetableFile::ParseTime(text.toUtf8());
    if (!start) {
        // The reason comes from the check for arrival times, so the wording is the same as for a
        // time typed into a cell.
        Refuse(RouteDocument::Check(RouteField::Arrival, text));
        return;
    }
    const int interval = static_cast<QSpinBox*>(Control(EditorControl::Interval))->value();
    // From 06:00:00 with 90 seconds, the stops follow at 06:01:30, 06:03:00 and so on.
    EditPlan plan = doc_.PlanFillTimes(*start, interval);
    if (!plan.Ok()) {
        Refuse(plan.error);
        return;
    }
    undo_.push(RouteCommands::RunPlan(doc_, std::move(plan), QStringLiteral("時刻を入れる")));
    Said({});
}

void RouteEditor::Paste(QTableView* view, const QString& text)
{
    auto* model = static_cast<RouteTableModel*>(view->model());
    const QModelIndex current = view->currentIndex();
    // With no current cell the text goes in after the last stop, from the first column of that
    // table on.
    const int stop = current.isValid() ? current.row() : doc_.StopCount();
    // The plan works on fields of the document, not on columns of a view, so one paste serves both
    // tables.
    const int field = model->FieldOf(current.isValid() ? current.column() : 0);
    EditPlan plan = doc_.PlanPaste(stop, field, text);
    if (!plan.Ok()) {
        Refuse(plan.error);
        return;
    }
    undo_.push(RouteCommands::RunPlan(doc_, std::move(plan), QStringLiteral("貼り付け")));
    // Pasted values may land in data columns hidden until now.
    ShowDataColumns();
    Said({});
}

QString RouteEditor::Copy(QTableView* view) const
{
    return AsTsv(view);
}

// The board is put back only once the close is certain, and only if a trial changed it. Clearing
// the flag keeps a later close of the reopened window from restoring it again.
void RouteEditor::closeEvent(QCloseEvent* event)
{
    if (!MayDiscard()) {
        event->ignore();
        return;
    }
    event->accept();
    if (onBoard_ && board_)
        board_->RestoreBoard();
    onBoard_ = false;
}

bool RouteEditor::event(QEvent* event)
{
    // KeepPlainKey has to look first, because it must accept the shortcut override before the base
    // class handles it. Events it does not claim go on as usual.
    return KeepPlainKey(event) || QWidget::event(event);
}

bool RouteEditor::TryOnBoard()
{
    if (!board_)
        return false;
    QTableView* view = matrixView_->hasFocus() ? matrixView_ : stopsView_;
    // Rows count from 0 and stops from 1: row 4 is stop 5, and no current cell (-1) gives stop 1.
    const int stop = std::max(view->currentIndex().row(), 0) + 1;
    if (doc_.StopCount() == 0 || !board_->ShowOnBoard(doc_.BoardTable(), stop)) {
        Said(QStringLiteral("盤面に表示できる停留所がありません"));
        return false;
    }
    // Set only after the board has taken the table; closeEvent relies on it to know that there is
    // something to restore.
    onBoard_ = true;
    Said(QStringLiteral("停留所 %1 を盤面に表示しました (保存していません)").arg(stop));
    return true;
}
