/*
 * A window that reads a transit feed on a worker thread, lists its stop patterns, previews the
 * chosen one as fares and announcements, and writes it out as a numbered route. OpenFeed starts
 * the worker, whose Reading object carries the cancel flag, progress and result; queued calls
 * bring these to ShowProgress and Finished on the window's thread. Finished fills the list and
 * selects a row, the selection signal runs PatternChosen, and that builds the import held in
 * shown_, which ImportSelected writes. The preview models point into shown_ and the listing, so
 * they are emptied or repointed before either is replaced. The worker must be stopped before the
 * window goes.
 */
#include "routes/widgets/RouteImporter.h"
#include "routes/widgets/BarTable.h"

#include "fare/DataIo.h"
#include "platform/Twips.h"
#include "platform/widgets/MessageBox.h"
#include "routes/widgets/PlainKeys.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <future>

namespace {

const QString kTitle = QStringLiteral("路線データの取り込み");
// Holds both rows of the bar: the second starts at 480 and is 330 high, so it ends at 810, with 90
// to spare.
constexpr int kBarHeightTwips = 900;

using Bar = BarTable<ImportControl>;

// Positions are { left, top, width, height } in twips with gaps of 60: the feed box runs from 1200
// to 6600 and the next button starts at 6660. The kind given here decides the widget class that
// the constructor and the methods below cast to, so a change of kind needs a change of those casts
// too.
std::vector<Bar::Entry> MakeBar()
{
    using ControlBuilder::Row;
    using K = ControlKind;
    using C = ImportControl;
    // Labels sit 30 lower than the boxes of their row and are 270 high instead of 330, so their
    // text lines up with the text in the boxes.
    const int top = 60, second = 480, h = 330;
    return {
        { C::FeedLabel,
            Row(K::Label, QStringLiteral("lblFeed"), -1, {}, { 60, top + 30, 1100, 270 },
                QStringLiteral("路線データ")) },
        { C::Feed,
            Row(K::TextBox, QStringLiteral("txtFeed"), -1, {}, { 1200, top, 5400, h })
                .Tip(QStringLiteral(
                    "GTFS-JP の路線データ (.zip、または表 .txt のフォルダー)。Enter で読み込む")) },
        { C::PickFile,
            Row(K::Button, QStringLiteral("cmdPickFile"), -1, {}, { 6660, top, 1200, h },
                QStringLiteral("ファイル…"))
                .Tip(QStringLiteral(".zip の路線データを選んで読み込む (Ctrl+O)")) },
        { C::PickFolder,
            Row(K::Button, QStringLiteral("cmdPickFolder"), -1, {}, { 7920, top, 1320, h },
                QStringLiteral("フォルダー…"))
                .Tip(QStringLiteral("表 (.txt) の入ったフォルダーを選んで読み込む")) },
        { C::Cancel,
            Row(K::Button, QStringLiteral("cmdCancel"), -1, {}, { 9300, top, 900, h }, QStringLiteral("中止"))
                .Tip(QStringLiteral("読み込みを中止 (Esc)"))
                .Disabled() },
        { C::Progress,
            Row(K::Custom, QStringLiteral("prgRead"), -1, {}, { 10260, top, 2160, h })
                .Tip(QStringLiteral("読み込みの進み具合")) },
        { C::FilterLabel,
            Row(K::Label, QStringLiteral("lblFilter"), -1, {}, { 60, second + 30, 1100, 270 },
                QStringLiteral("絞り込み")) },
        { C::Filter,
            Row(K::TextBox, QStringLiteral("txtFilter"), -1, {}, { 1200, second, 2400, h })
                .Tip(QStringLiteral("この文字を含む系統だけを一覧に出す")) },
        { C::RouteLabel,
            Row(K::Label, QStringLiteral("lblRoute"), -1, {}, { 3720, second + 30, 900, 270 },
                QStringLiteral("系統番号")) },
        { C::RouteNumber,
            Row(K::Custom, QStringLiteral("spnRoute"), -1, {}, { 4620, second, 1100, h })
                .Tip(QStringLiteral("書き込む系統番号 (N.hy3, Ntp.csv)。保存先で空いている番号が出ます")) },
        { C::FolderLabel,
            Row(K::Label, QStringLiteral("lblFolder"), -1, {}, { 5820, second + 30, 700, 270 },
                QStringLiteral("保存先")) },
        { C::Folder,
            Row(K::TextBox, QStringLiteral("txtFolder"), -1, {}, { 6520, second, 3500, h })
                .Tip(QStringLiteral("書き込むフォルダー (はじめは運賃データのフォルダー)")) },
        { C::PickOut,
            Row(K::Button, QStringLiteral("cmdPickOut"), -1, {}, { 10080, second, 900, h },
                QStringLiteral("参照…"))
                .Tip(QStringLiteral("書き込むフォルダーを選ぶ")) },
        { C::Import,
            Row(K::Button, QStringLiteral("cmdImport"), -1, {}, { 11040, second, 1380, h },
                QStringLiteral("取り込む"))
                .Tip(QStringLiteral("選んだ系統を運賃データと放送用データとして書き込む (Ctrl+Enter)"))
                .Disabled() },
    };
}

// Built on the first call and kept for the life of the program, so the references handed out by
// RouteImporterTable stay valid.
const Bar& TheBar()
{
    static const Bar bar(MakeBar());
    return bar;
}

// Makes the widgets for the rows of kind Custom. Whatever is not named prgRead becomes the route
// number's spin box, so a further Custom row needs a branch of its own here.
QWidget* MakeCustom(const ControlRow& row, QWidget* parent)
{
    if (row.name == u"prgRead") {
        auto* bar = new QProgressBar(parent);
        // Thousandths, the unit in which Reading::Progress reports.
        bar->setRange(0, 1000);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    auto* spin = new QSpinBox(parent);
    // setValue clamps to this range, so a number proposed by SetFolder outside it would show as
    // the nearest end.
    spin->setRange(0, 99999);
    spin->setValue(1);
    return spin;
}

QTableView* MakeView(QWidget* parent, const QString& name, const QString& accessible)
{
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    v->setAccessibleName(accessible);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One height for all rows, taken from the font and not from the contents, so a long list needs
    // no measuring row by row.
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return v;
}

} // namespace

const ControlTable& RouteImporterTable()
{
    return TheBar().Table();
}

QString NameOf(ImportControl id)
{
    return TheBar().NameOf(id);
}

// One reading of a feed: what the worker thread and the window share. The
// worker hands progress and the result to the window as queued calls; the
// window outlives the worker (its destructor cancels and waits).
struct RouteImporter::Reading : GtfsFeedReader::Watch {
    Reading(RouteImporter* w, QString p)
        : window(w)
        , path(std::move(p))
    {
    }
    // Asked on the worker thread while the window may be setting the flag. Relaxed order is enough
    // because no other data is published through it.
    bool Cancelled() const override { return cancel.load(std::memory_order_relaxed); }
    void Progress(qint64 done, qint64 total) override
    {
        // Multiplied in 64 bits before dividing, so the fraction survives and large byte counts do
        // not overflow: 1500 of 4000 gives 375. A total of 0 counts as no progress.
        const int permille = total > 0 ? static_cast<int>(done * 1000 / total) : 0;
        // Posts a call only when the value differs from the last one posted, which keeps frequent
        // reports from flooding the window's event queue. The start value of -1 lets the first 0
        // through.
        if (posted.exchange(permille) != permille) {
            // The lambda captures the window pointer and not this Reading, which may be gone by
            // the time the queued call runs.
            RouteImporter* w = window;
            QMetaObject::invokeMethod(
                w, [w, permille] { w->ShowProgress(permille); }, Qt::QueuedConnection);
        }
    }

    // The listing the window drops when this one replaces it: the worker
    // frees it, so that a large feed's memory is not given back on the
    // window's thread. Handed over once, also empty.
    void Hand(FeedListing old = {})
    {
        // A promise takes its value once and throws on a second try. StopWorker calls Hand even
        // when Finished has already done so, and this flag makes that second call harmless.
        if (!handed) {
            handed = true;
            leftover.set_value(std::move(old));
        }
    }

    RouteImporter* window;
    const QString path;
    std::atomic<bool> cancel { false };
    std::atomic<int> posted { -1 };
    IoResult<FeedListing> result; // written by the worker before it posts the end
    // The worker waits on this at its end, so a Reading whose thread has started must get a Hand
    // call or the thread does not finish.
    std::promise<FeedListing> leftover;
    bool handed = false; // on the window's thread
};

// Builds the bar, the three views and the message line, then connects them. Connections come after
// the widgets and models they use, and SetFolder comes last because it writes into the bar.
RouteImporter::RouteImporter(QString fareFolder, ImportedRouteTarget* target, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , fareFolder_(std::move(fareFolder))
    , target_(target)
{
    // Closing hides the window and keeps its state; deleting it is left to the owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(kTitle);
    auto* bar = new QWidget(this);
    controls_ = ControlBuilder::Build(bar, RouteImporterTable(), MakeCustom);
    bar->setFixedHeight(Twips::ToPx(kBarHeightTwips));
    // The right edge of the last control, 11040 + 1380 = 12420, plus the usual gap of 60.
    bar->setMinimumWidth(Twips::ToPx(12480));

    filtered_ = new QSortFilterProxyModel(this);
    filtered_->setSourceModel(&patterns_);
    // -1 makes the filter look in every column, so a text matches in whichever column it appears.
    filtered_->setFilterKeyColumn(-1);
    filtered_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    patternView_ = MakeView(this, QStringLiteral("grdPatterns"), QStringLiteral("系統の一覧"));
    patternView_->setModel(filtered_);
    patternView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    patternView_->setSelectionMode(QAbstractItemView::SingleSelection);
    patternView_->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [column, width] :
        { std::pair { PatternListModel::Route, 150 }, { PatternListModel::Headsign, 120 },
            { PatternListModel::Ends, 200 }, { PatternListModel::Stops, 50 }, { PatternListModel::Trips, 40 },
            { PatternListModel::Fares, 90 } })
        patternView_->horizontalHeader()->resizeSection(column, width);
    fareView_ = MakeView(this, QStringLiteral("grdFarePreview"), QStringLiteral("運賃表"));
    fareView_->setModel(&farePreview_);
    fareView_->horizontalHeader()->setDefaultSectionSize(
        fareView_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 10);
    tapeView_ = MakeView(this, QStringLiteral("grdTapePreview"), QStringLiteral("放送"));
    tapeView_->setModel(&tapePreview_);
    tapeView_->horizontalHeader()->setStretchLastSection(true);
    // A view gets a new selection model with setModel, so this connection has to follow it.
    // Clicks, arrow keys, SelectPattern and filtering all reach PatternChosen through this one
    // signal.
    connect(patternView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { PatternChosen(); });

    auto* preview = new QSplitter(Qt::Vertical, this);
    preview->addWidget(fareView_);
    preview->addWidget(tapeView_);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(patternView_);
    split->addWidget(preview);
    split->setSizes({ 620, 580 });
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lblMessage"));
    // Messages contain file names and error texts, which must not be read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(message_);

    Control(ImportControl::Feed)->setAccessibleName(QStringLiteral("路線データ"));
    Control(ImportControl::Filter)->setAccessibleName(QStringLiteral("絞り込み"));
    Control(ImportControl::RouteNumber)->setAccessibleName(QStringLiteral("系統番号"));
    Control(ImportControl::Folder)->setAccessibleName(QStringLiteral("保存先"));
    Control(ImportControl::Progress)->setAccessibleName(QStringLiteral("読み込みの進み具合"));

    const auto button = [this](ImportControl id) { return static_cast<QPushButton*>(Control(id)); };
    auto* feed = static_cast<QLineEdit*>(Control(ImportControl::Feed));
    auto* filter = static_cast<QLineEdit*>(Control(ImportControl::Filter));
    auto* folder = static_cast<QLineEdit*>(Control(ImportControl::Folder));
    connect(feed, &QLineEdit::returnPressed, this, [this, feed] {
        if (!feed->text().trimmed().isEmpty())
            OpenFeed(feed->text().trimmed());
    });
    connect(button(ImportControl::PickFile), &QPushButton::clicked, this, [this] {
        const QString path = FeedPathFromDialog(false);
        if (!path.isEmpty())
            OpenFeed(path);
    });
    connect(button(ImportControl::PickFolder), &QPushButton::clicked, this, [this] {
        const QString path = FeedPathFromDialog(true);
        if (!path.isEmpty())
            OpenFeed(path);
    });
    connect(button(ImportControl::Cancel), &QPushButton::clicked, this, [this] { Cancel(); });
    // A current row that passes the new filter stays chosen. When none is current, as after a
    // filter that matched nothing, the first row is taken; with an empty list SelectPattern does
    // nothing.
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        filtered_->setFilterFixedString(text);
        if (!patternView_->currentIndex().isValid())
            SelectPattern(0);
    });
    connect(filter, &QLineEdit::returnPressed, patternView_, qOverload<>(&QWidget::setFocus));
    // The signal also comes when the box merely loses focus. Without the isModified test, passing
    // through the box would replace a route number the user had typed with the next free one. The
    // flag is cleared by hand because SetFolder skips setText when the text is already the same.
    connect(folder, &QLineEdit::editingFinished, this, [this, folder] {
        if (folder->isModified()) {
            folder->setModified(false);
            SetFolder(folder->text());
        }
    });
    connect(button(ImportControl::PickOut), &QPushButton::clicked, this, [this, folder] {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("保存先"), folder->text());
        if (!dir.isEmpty())
            SetFolder(dir);
    });
    connect(button(ImportControl::Import), &QPushButton::clicked, this, [this] { ImportSelected(); });

    // Actions with window scope, so the keys work whichever child has the focus. They do not look
    // at the enabled state of the matching buttons; the methods they call check for themselves.
    const auto key = [this](const QKeySequence& seq, auto slot) {
        auto* a = new QAction(this);
        a->setShortcut(seq);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    key(QKeySequence(Qt::Key_Escape), [this] { Cancel(); });
    // Qt tells the main Return key from the Enter key of the number pad, so both are bound.
    key(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { ImportSelected(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { ImportSelected(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        const QString path = FeedPathFromDialog(false);
        if (!path.isEmpty())
            OpenFeed(path);
    });

    SetFolder(fareFolder_);
    resize(1200, 640);
}

// The worker holds a plain pointer to this window, so it is stopped first. The views are deleted
// here because QWidget's destructor would delete them only after the members, among them the
// models they show, are gone.
RouteImporter::~RouteImporter()
{
    StopWorker();
    delete patternView_;
    delete fareView_;
    delete tapeView_;
}

QWidget* RouteImporter::Control(ImportControl id) const
{
    return controls_(NameOf(id));
}

QString RouteImporter::Message() const
{
    return message_->text();
}

void RouteImporter::Say(const QString& text)
{
    message_->setText(text);
}

// Starts in the folder that contains the path in the feed box. The result is empty when the user
// cancels, and callers test for that.
QString RouteImporter::FeedPathFromDialog(bool folder)
{
    const QString start = QFileInfo(static_cast<QLineEdit*>(Control(ImportControl::Feed))->text()).path();
    if (folder)
        return QFileDialog::getExistingDirectory(this, QStringLiteral("路線データのフォルダー"), start);
    return QFileDialog::getOpenFileName(
        this, QStringLiteral("路線データ"), start, QStringLiteral("GTFS-JP (*.zip);;すべてのファイル (*)"));
}

// True from OpenFeed until Finished takes the result. The thread itself may live longer, so
// worker_ is no measure of this.
bool RouteImporter::IsReading() const
{
    return reading_ != nullptr;
}

// Ends the thread and blocks until it is done. Hand must come before wait: a worker that has
// finished reading sits in leftover.get(), and waiting first would hang both threads. The QThread
// may be deleted only once it has stopped. workerReading_ is kept apart from reading_ because
// Finished clears the latter while the worker still needs its Reading.
void RouteImporter::StopWorker()
{
    if (!worker_)
        return;
    workerReading_->cancel = true;
    workerReading_->Hand();
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    workerReading_.reset();
}

void RouteImporter::SetReadingState(bool reading)
{
    Control(ImportControl::Cancel)->setEnabled(reading);
    // Import needs a usable pattern and no reading under way, so this is called again whenever
    // either changes.
    Control(ImportControl::Import)->setEnabled(!reading && shown_ && shown_->Ok());
    if (!reading)
        static_cast<QProgressBar*>(Control(ImportControl::Progress))->setValue(0);
}

// Replaces a reading still under way. The old list and previews stay in use until the new feed has
// been read, so a failed or cancelled reading leaves them as they were.
void RouteImporter::OpenFeed(const QString& path)
{
    StopWorker();
    static_cast<QLineEdit*>(Control(ImportControl::Feed))->setText(path);
    reading_ = std::make_shared<Reading>(this, path);
    workerReading_ = reading_;
    // The thread shares ownership through this local copy, so the Reading outlives the reset of
    // reading_ in Finished.
    std::shared_ptr<Reading> reading = reading_;
    worker_ = QThread::create([reading] {
        std::future<FeedListing> leftover = reading->leftover.get_future();
        reading->result = GtfsRoutes::Read(reading->path, reading.get());
        RouteImporter* w = reading->window;
        // Posted after the result is written, and the worker does not touch the result again, so
        // Finished can take it without a lock.
        QMetaObject::invokeMethod(
            w, [w, reading] { w->Finished(reading); }, Qt::QueuedConnection);
        // Blocks until Finished or StopWorker calls Hand. The discarded return value is destroyed
        // at the end of this statement, on this thread.
        leftover.get(); // and freed here
    });
    worker_->setObjectName(QStringLiteral("feed reader"));
    SetReadingState(true);
    Say(QStringLiteral("%1 を読み込んでいます…").arg(QFileInfo(path).fileName()));
    worker_->start();
}

// Only asks the worker to stop and returns at once. The state of the window changes when Finished
// arrives, and a reading that completes before it notices the flag still counts as a success.
void RouteImporter::Cancel()
{
    if (reading_)
        reading_->cancel = true;
}

void RouteImporter::ShowProgress(int permille)
{
    // With no reading under way the bar keeps the 0 that SetReadingState gave it.
    if (!reading_)
        return;
    static_cast<QProgressBar*>(Control(ImportControl::Progress))->setValue(permille);
    emit Progressed(permille);
}

// Takes the worker's result on the window's thread. Each way out has to leave the Reading handed:
// failure hands an empty listing, success the old one, and a replaced reading was already handed
// by StopWorker.
void RouteImporter::Finished(const std::shared_ptr<Reading>& reading)
{
    if (reading != reading_)
        return; // a reading that a later one replaced
    reading_.reset();
    IoResult<FeedListing>& result = reading->result;
    if (!result) {
        // Before the message box, which waits for the user: the worker can end meanwhile.
        reading->Hand();
        SetReadingState(false);
        if (result.error().code == GtfsFeedReader::kCancelled) {
            Say(QStringLiteral("読み込みを中止しました。"));
        } else {
            Say(result.error().message);
            MessageBox::Show(this, QMessageBox::Warning, kTitle,
                QStringLiteral("路線データを読み込めません。\n%1").arg(result.error().message));
        }
        emit ReadingEnded(false);
        return;
    }
    // The previews point into shown_ and the old feed. They are emptied first, since the old
    // listing goes to the worker below and may be freed there at any moment.
    farePreview_.SetImport(nullptr);
    tapePreview_.SetImport(nullptr, nullptr, {});
    shown_.reset();
    feedPath_ = reading->path;
    // SetListing gives back the listing it replaces, an empty one at the first reading.
    reading->Hand(patterns_.SetListing(result.take()));
    setWindowTitle(QStringLiteral("%1 - %2").arg(kTitle, QFileInfo(feedPath_).fileName()));
    Say(QStringLiteral("%1: 停車パターン %2 件")
            .arg(QFileInfo(feedPath_).fileName())
            .arg(patterns_.rowCount()));
    // Before SelectPattern: Import is disabled here as shown_ is empty, and PatternChosen enables
    // it again if the first pattern is usable.
    SetReadingState(false);
    SelectPattern(0);
    // To the list, unless the user has gone on to another box meanwhile.
    QWidget* focus = focusWidget();
    if (!focus || focus == Control(ImportControl::Feed) || focus == Control(ImportControl::PickFile)
        || focus == Control(ImportControl::PickFolder) || focus == Control(ImportControl::Cancel))
        patternView_->setFocus();
    emit ReadingEnded(true);
}

// `row` counts the rows as filtered, not those of the feed. Changing the current row runs
// PatternChosen through the selection signal; false means there is no such row.
bool RouteImporter::SelectPattern(int row)
{
    if (row < 0 || row >= filtered_->rowCount())
        return false;
    patternView_->setCurrentIndex(filtered_->index(row, 0));
    return true;
}

// Builds the import for the current row and shows it. With no current row, `next` stays null,
// which empties both previews and disables Import.
void RouteImporter::PatternChosen()
{
    // Back to the row of the unfiltered list, which is the index into listing.patterns: if the
    // filter leaves only rows 4 and 9, the second row shown maps to 9.
    const QModelIndex current = filtered_->mapToSource(patternView_->currentIndex());
    std::unique_ptr<RouteImport> next;
    const FeedListing& listing = patterns_.Listing();
    QString headsign;
    if (current.isValid() && listing.feed) {
        const PatternEntry& e = listing.patterns[static_cast<size_t>(current.row())];
        // The pattern's first trip stands for the whole pattern, so a pattern must have at least
        // one.
        next = std::make_unique<RouteImport>(GtfsImport::Import(*listing.feed, e.pattern.tripIds.first()));
        headsign = e.pattern.headsign;
    }
    // Both models get the new import before the assignment to shown_ destroys the old one; the
    // other way round they would point at freed memory for a while.
    farePreview_.SetImport(next.get());
    tapePreview_.SetImport(next.get(), listing.feed.get(), headsign);
    shown_ = std::move(next);
    // The old list can still be browsed while another feed is being read, so the state is passed
    // on as it is: Import stays disabled and Cancel enabled.
    SetReadingState(IsReading());
    if (!shown_)
        return;
    if (!shown_->Ok()) {
        Say(shown_->error);
        return;
    }
    // The notes inform and do not stop the import. With 24 stops and 3 missing fares the line
    // reads 停留所 24、運賃のない区間 3 (0 で書き込みます). The count of missing fares is left out when there are no
    // fares at all, as that note already covers it.
    QStringList notes { QStringLiteral("停留所 %1").arg(shown_->records.size()) };
    if (!shown_->noFares.isEmpty())
        notes << QStringLiteral("運賃なし (%1): すべて 0 で書き込みます").arg(shown_->noFares);
    else if (shown_->missingFares > 0)
        notes << QStringLiteral("運賃のない区間 %1 (0 で書き込みます)").arg(shown_->missingFares);
    if (!shown_->conflicts.empty())
        notes << QStringLiteral("規則の食い違い %1 (安いほうを書き込みます)").arg(shown_->conflicts.size());
    if (shown_->records.size() > static_cast<size_t>(GtfsImport::kBoardTickets))
        notes << QStringLiteral("整理券 %1 より後の運賃は盤面に出ません").arg(GtfsImport::kBoardTickets);
    if (!shown_->missingReadings.isEmpty())
        notes << QStringLiteral("読みのない停留所 %1").arg(shown_->missingReadings.size());
    Say(notes.join(QStringLiteral("、")));
}

// Sets the folder and proposes a free route number in it, replacing the number in the box. Setting
// the text from code does not raise editingFinished, so this does not call itself again.
void RouteImporter::SetFolder(const QString& folder)
{
    auto* box = static_cast<QLineEdit*>(Control(ImportControl::Folder));
    if (box->text() != folder)
        box->setText(folder);
    static_cast<QSpinBox*>(Control(ImportControl::RouteNumber))->setValue(GtfsRoutes::NextFreeRoute(folder));
}

// Writes the import shown in the previews. True once the files are written, whatever the answer
// about the board; false when nothing is ready, the user declines to replace a file, or writing
// fails.
bool RouteImporter::ImportSelected()
{
    // Tested here as well as on the button, because Ctrl+Enter arrives even when the button is
    // disabled.
    if (IsReading() || !shown_ || !shown_->Ok())
        return false;
    const int number = static_cast<QSpinBox*>(Control(ImportControl::RouteNumber))->value();
    QString folder = static_cast<QLineEdit*>(Control(ImportControl::Folder))->text();
    if (folder.isEmpty())
        folder = fareFolder_;
    const QString existing = DataIo::FarePath(folder, number);
    if (QFileInfo::exists(existing)) {
        // No is the default, so a stray Enter does not replace an existing route.
        const auto answer = MessageBox::Show(this, QMessageBox::Question, kTitle,
            QStringLiteral("系統 %1 の運賃データ「%2」はすでにあります。置き換えますか？")
                .arg(number)
                .arg(existing),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
    }
    const IoResult<RouteFilesWritten> written = GtfsRoutes::WriteRoute(folder, number, *shown_);
    if (!written) {
        Say(written.error().message);
        MessageBox::Show(this, QMessageBox::Warning, kTitle,
            QStringLiteral("系統 %1 を書き込めません。\n%2").arg(number).arg(written.error().message));
        return false;
    }
    // Both names go into one arg call, so a % sequence in the first name is not taken for a place
    // marker.
    Say(QStringLiteral("%1 と %2 を書き込みました。")
            .arg(QFileInfo(written.value().farePath).fileName(),
                QFileInfo(written.value().tapePath).fileName()));
    // The route just written now occupies its number, so the box moves on to the next free one.
    // The question and the target below use `number`, read before this, and not the box.
    SetFolder(folder);
    if (target_
        && MessageBox::Show(this, QMessageBox::Question, kTitle,
               QStringLiteral("系統 %1 を取り込みました。盤面に設定しますか？").arg(number),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes)
        target_->SetImportedRoute(number, folder);
    return true;
}

// An event that KeepPlainKey takes goes no further; the rest get QWidget's usual handling.
bool RouteImporter::event(QEvent* event)
{
    return KeepPlainKey(event) || QWidget::event(event);
}
