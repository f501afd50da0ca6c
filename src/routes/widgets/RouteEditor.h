#pragma once
// The window "運賃表の編集": a route's stops (with their names in other
// languages and their times) and fare matrix in two tables, edited in place
// with undo, opened from and saved to the fare folder.
#include "platform/widgets/ControlTable.h"
#include "routes/core/RouteDocument.h"
#include "routes/widgets/RouteTableModels.h"

#include <QUndoStack>
#include <QWidget>

class QLabel;
class QTableView;

// Where routes are opened from and saved to: the fare file N.hy3 in `fare`,
// the announcement table Ntp.csv in `tape` (empty: the working directory).
struct RouteFolders {
    QString fare;
    QString tape;
};

// The board as the editor shows a table on it without saving ("盤面で確認").
// The panel supplies one over route setting.
class IBoardTrial {
public:
    virtual ~IBoardTrial() = default;
    // `table` on the board at stop `stop` (1..its count); false when it cannot be shown.
    virtual bool ShowOnBoard(const FareReadResult& table, int stop) = 0;
    // The board back to the route it had before the first ShowOnBoard.
    virtual void RestoreBoard() = 0;
};

// The controls of the command bar, by the name the table gives them.
enum class EditorControl {
    RouteLabel,
    RouteNumber,
    Open,
    New,
    Save,
    Undo,
    Redo,
    Insert,
    Remove,
    Up,
    Down,
    ValueLabel,
    Value,
    FillColumn,
    BandLabel,
    BandNear,
    BandFar,
    FillBand,
    ShowData,
    TryOnBoard,
    LanguageLabel,
    Language,
    AddLanguage,
    StartLabel,
    StartTime,
    IntervalLabel,
    Interval,
    FillTimes,
    Count,
};

// The command bar as data: one row per control, in the order of the enum.
const ControlTable& RouteEditorTable();
QString NameOf(EditorControl id);

// A window of its own (also when given a parent). The panel makes one with
// the fare folder and the announcement folder of the options and shows it;
// Document().BoardTable() is the edited table in the form route setting
// adopts, unsaved edits included.
class RouteEditor : public QWidget {
    Q_OBJECT

public:
    // `board` (may be null: the button is disabled) shows the table on the
    // board and is told to restore it when the window closes.
    explicit RouteEditor(RouteFolders folders, QWidget* parent = nullptr, IBoardTrial* board = nullptr);
    ~RouteEditor() override;

    // Opens route `number` of the folders (its tp.csv when there). False,
    // with a message shown, when it cannot be opened; a question first when
    // the route in the window has unsaved changes.
    bool OpenRoute(int number);
    // An empty route (after the same question).
    bool NewRoute();
    // Saves to the route number of the bar; false with a message on failure.
    bool Save();
    // Before the window or the program closes: true when nothing unsaved is
    // lost (saved, discarded, or nothing to save), false to stay open.
    bool MayClose() { return MayDiscard(); }

    RouteDocument& Document() { return doc_; }
    QUndoStack& UndoStack() { return undo_; }
    QWidget* Control(EditorControl id) const;
    QTableView* StopsView() const { return stopsView_; }
    QTableView* MatrixView() const { return matrixView_; }
    StopsTableModel& StopsModel() { return stops_; }
    FareMatrixModel& MatrixModel() { return matrix_; }
    // The last reason shown for a refused edit (empty after a good one).
    QString Message() const;

    // Edits of the bar's buttons, on the current cell and selection.
    void InsertStop();
    void RemoveStops();
    void MoveStop(int by);
    void FillColumn();
    void FillBand();
    // The language of the bar's box as a column of names.
    void AddLanguage();
    // Times for every stop from the bar's first time, its interval apart.
    void FillTimes();
    // "盤面で確認": the table as edited on the board at the current stop.
    bool TryOnBoard();
    // F6: the keyboard goes to the other table, on the same stop.
    void SwitchTable();
    // Tab-separated text into the view at its current cell.
    void Paste(QTableView* view, const QString& text);
    QString Copy(QTableView* view) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool MayDiscard();
    void UpdateTitle();
    void ShowDataColumns();
    void SizeStopColumns();
    RoutePaths PathsOf(int number) const;
    void Refuse(const QString& reason);
    void Said(const QString& text);
    int RouteNumber() const;

    RouteFolders folders_;
    IBoardTrial* board_;
    bool onBoard_ = false; // a table shown on the board since the window opened
    RouteDocument doc_;
    QUndoStack undo_;
    StopsTableModel stops_;
    FareMatrixModel matrix_;
    ControlSet controls_;
    QTableView* stopsView_ = nullptr;
    QTableView* matrixView_ = nullptr;
    QLabel* message_ = nullptr;
    int openNumber_ = -1; // the route the window shows, -1 for a new one
};
