#pragma once
// The window "路線データの取り込み": a GTFS-JP feed (a zip archive or a
// folder of its tables) read on a worker thread, its stop patterns listed,
// one previewed and written as a route of the fare folder.
#include "platform/widgets/ControlTable.h"
#include "routes/widgets/ImportModels.h"

#include <QWidget>
#include <memory>

class QLabel;
class QSortFilterProxyModel;
class QTableView;
class QThread;

// Where an imported route goes on at once, when the user says so. The panel
// supplies one that sets the route on the board.
class ImportedRouteTarget {
public:
    virtual ~ImportedRouteTarget() = default;
    // Route `route` has been written to `fareFolder` (its N.hy3 and Ntp.csv).
    virtual void SetImportedRoute(int route, const QString& fareFolder) = 0;
};

enum class ImportControl {
    FeedLabel,
    Feed,
    PickFile,
    PickFolder,
    Cancel,
    Progress,
    FilterLabel,
    Filter,
    RouteLabel,
    RouteNumber,
    FolderLabel,
    Folder,
    PickOut,
    Import,
    Count,
};

const ControlTable& RouteImporterTable();
QString NameOf(ImportControl id);

class RouteImporter : public QWidget {
    Q_OBJECT

public:
    // `fareFolder`: the fare folder of the options, offered to write to;
    // `target` (may be null) is offered the route once it is written.
    RouteImporter(QString fareFolder, ImportedRouteTarget* target, QWidget* parent = nullptr);
    ~RouteImporter() override;

    // Starts reading the feed at `path` (a reading under way is cancelled first).
    void OpenFeed(const QString& path);
    // Asks the worker to stop; ReadingEnded follows.
    void Cancel();
    bool IsReading() const;

    // Shows the pattern at `row` of the list as filtered; false when there is none.
    bool SelectPattern(int row);
    // Writes the pattern shown as the route of the bar; false when nothing was written.
    bool ImportSelected();

    QWidget* Control(ImportControl id) const;
    QTableView* PatternView() const { return patternView_; }
    QTableView* FarePreview() const { return fareView_; }
    QTableView* TapePreview() const { return tapeView_; }
    const PatternListModel& Patterns() const { return patterns_; }
    const RouteImport* Shown() const { return shown_.get(); }
    QString Message() const;

signals:
    // A reading ended: `ok` with the patterns listed, else refused or cancelled.
    void ReadingEnded(bool ok);
    // How far the reading is, 0 to 1000.
    void Progressed(int permille);

protected:
    bool event(QEvent* event) override;

private:
    struct Reading;
    void Finished(const std::shared_ptr<Reading>& reading);
    // Ends the worker thread (cancelling a reading under way) and joins it.
    void StopWorker();
    void ShowProgress(int permille);
    void PatternChosen();
    void SetFolder(const QString& folder);
    void SetReadingState(bool reading);
    void Say(const QString& text);
    QString FeedPathFromDialog(bool folder);

    QString fareFolder_;
    ImportedRouteTarget* target_;
    ControlSet controls_;
    PatternListModel patterns_;
    QSortFilterProxyModel* filtered_ = nullptr;
    FarePreviewModel farePreview_;
    TapePreviewModel tapePreview_;
    QTableView* patternView_ = nullptr;
    QTableView* fareView_ = nullptr;
    QTableView* tapeView_ = nullptr;
    QLabel* message_ = nullptr;
    QString feedPath_; // of the listing shown
    std::unique_ptr<RouteImport> shown_;
    std::shared_ptr<Reading> reading_; // the reading under way, or null
    QThread* worker_ = nullptr; // the last worker, until the next reading or the window's end
    std::shared_ptr<Reading> workerReading_; // what it reads
};
