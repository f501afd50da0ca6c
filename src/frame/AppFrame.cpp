#include "frame/AppFrame.h"

#include "fare/FareController.h"
#include "frame/ApplyDefaults.h"
#include "frame/Fonts.h"
#include "frame/Form1.h"
#include "frame/FrameExtents.h"
#include "frame/SettingsTargets.h"
#include "frame/StopNameWindow.h"
#include "frame/TapePanel.h"
#include "frame/frmCtl.h"
#include "platform/Twips.h"
#include "settings/SetProp.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"
#include "settings/widgets/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "ticket/model/mdlSeiriken.h"
#include "ticket/widgets/OptionPreviewPage.h"
#include "ticket/widgets/PanelPreview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <utility>

namespace {

// Calls its work once, when the watched window's first paint begins: the
// windows are on the screen then, and the main thread busy painting.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> work)
        : window_(window)
        , work_(std::move(work))
    {
        window_->installEventFilter(this);
    }
    ~FirstPaintWatch() override { window_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint && work_) {
            window_->removeEventFilter(this);
            std::exchange(work_, nullptr)();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> work_;
};

} // namespace

void FrameEnds::ReadSettingsFile(mdlIniIo& file)
{
    file.LoadIni();
}

void FrameEnds::WriteSettingsFile(mdlIniIo& file)
{
    file.SaveIni();
}

void FrameEnds::Quit()
{
    QCoreApplication::exit(0);
}

// The frame as the windows' host: the options dialog, the shut-down, the
// stop-name window, the panel's restored place and the tape's board steps.
class AppFrame::Host : public PanelHost, public IBoardStepper {
public:
    explicit Host(AppFrame& frame)
        : frame_(frame)
    {
    }
    void ShowOptions() override { frame_.EnsureOptionDialog().exec(); }
    void ShutDown() override { frame_.ShutDown(); }
    void ToggleStopNameWindow() override { frame_.stopNames_->Toggle(); }
    void PlacePanel(QWidget&, QPoint at) override
    {
        frame_.MovePanelFrameTo(frame_.OpenPanelOnScreen(at), frame_.PanelFrame());
    }
    void Command2Click(int i) override { frame_.controller_->Command2Click(i); }

private:
    AppFrame& frame_;
};

static std::unique_ptr<mdlSndAPI> MakeSound(ISoundDevice* device)
{
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    return device ? std::make_unique<mdlSndAPI>(base, *device) : std::make_unique<mdlSndAPI>(base);
}

AppFrame::AppFrame(const StartOptions& options, ISoundDevice* soundDevice, FrameEnds* ends)
    : options_(options)
    , ends_(ends ? *ends : ownEnds_)
    , host_(std::make_unique<Host>(*this))
    , settings_(std::make_unique<SettingsStore>())
    , board_(std::make_unique<Form1>())
    , panel_(std::make_unique<frmCtl>(*settings_, *board_, *host_))
    , sound_(MakeSound(soundDevice))
    , tape_(std::make_unique<TapePanel>(*settings_, *sound_, *panel_, *host_))
{
    messages_.SetOwner(panel_.get());
    board_->SetPanelWindow(panel_.get());
    stopNames_ = std::make_unique<StopNameWindow>(*settings_, *board_, *board_);
    stopNameTee_ = std::make_unique<StopNameTee>(*board_, *stopNames_);

    FarePorts ports;
    ports.board = board_.get();
    ports.scroller = stopNameTee_.get();
    ports.sound = sound_.get();
    ports.tape = &tape_->Tape();
    ports.preview = panel_.get();
    ports.messages = &messages_;
    ports.pump = &pump_;
    ports.clock = &clock_;
    ports.panel = panel_.get();
    controller_ = std::make_unique<FareController>(*settings_, ports);
    controller_->SetDataFolderOverride(options_.fareFolder);
    panel_->SetController(controller_.get());
    seirikenCalls_ = std::make_unique<Vor4SeirikenCalls>();
    previewClock_ = std::make_unique<SystemPreviewClock>();
    preview_ = std::make_unique<PanelPreview>(
        panel_->picSeirikenPrev, [this]() -> QImage& { return panel_->picSeirikenPrev->Image(); },
        panel_->Combo1);
    seiriken_ = std::make_unique<mdlSeiriken>(*settings_, *seirikenCalls_, *preview_, *previewClock_);
    panel_->previewDrawer = seiriken_.get();

    // The stored plug-in is adopted again after a load; a refused one gives
    // no message at start.
    iniTargets_ = std::make_unique<SettingsTargets>(*settings_, *board_, *panel_, *seiriken_);
    iniIo_ = std::make_unique<mdlIniIo>(
        *settings_, *iniTargets_, mdlIniIo::DefaultLocation(options_.settingsFile));
}

AppFrame::~AppFrame()
{
    cornerKeeper_.reset();
    surfaceWatch_.reset();
    // The dialog refers to the board and the panel, the panel to the controller.
    seiriken_->SetPage(nullptr);
    optionPage_.reset();
    optionDialog_.reset();
    panel_->SetController(nullptr);
    panel_->previewDrawer = nullptr;
    seiriken_.reset();
    preview_.reset();
    panel_.reset();
    controller_.reset();
}

void AppFrame::StartUp()
{
    // 1. Cells prepared and blanked.
    board_->InitDegitCells();
    // 2, 3. Start-up defaults, into the store the options dialog shows.
    BoardStart::ApplyDefaults(*settings_, *board_);
    panel_->SetOptionsEnabled(true);
    // 4. The panel's load, then the panel shown.
    tape_->Tape().TapeInit();
    panel_->Load(tape_->Tape());
    // The panel's first place, taken before it is shown, so that it appears
    // there and not where the window manager puts new windows: the one the
    // settings file will restore (step 9), else the corner (step 7).
    // A window manager slow to say which frame it gives is waited for a moment:
    // shown before that, the panel would be framed off its place and moved.
    announcedFrame_ = AwaitFrameExtents(panel_.get(), std::chrono::milliseconds(50));
    // The panel's record, read ahead: the panel appears as wide as step 9
    // leaves it (the preview open or folded) and at its place.
    const std::optional<CtrlDataInfo> savedPanel = iniIo_->PeekCtrlData();
    std::optional<QPoint> saved;
    if (savedPanel) {
        panel_->SetPreviewOpen(savedPanel->PreviewOpen != 0);
        saved = OpenPanelOnScreen(
            QPoint(Twips::ToPx(savedPanel->PanelLeft), Twips::ToPx(savedPanel->PanelTop)));
    }
    if (saved && !OnSomeScreen(QRect(*saved, panel_->size().grownBy(PanelFrame()))))
        saved.reset();
    const auto firstPlace = [this, saved] {
        if (saved)
            MovePanelFrameTo(*saved, PanelFrame());
        else
            PlacePanelAtCorner();
    };
    firstPlace();
    panel_->show();
    // 5. Panel to the top.
    panel_->raise();
    // 6. Board to the top left corner of the screen's free area.
    board_->move(AvailableArea(board_.get()).topLeft());
    // 7. Panel's frame to the bottom right corner of the free area (not under
    //    a dock), kept there while the window manager adds its frame; to the
    //    place step 9 restores instead, when there is one, so that the panel
    //    does not visit the corner on the way.
    KeepPanelPlaced(firstPlace);
    // 8. Board shaped and repainted.
    board_->ApplyRegion();
    // 9. The settings file, when there is one, restores the windows and the options.
    ends_.ReadSettingsFile(*iniIo_);
    if (panel_->pos() != placedAt_) { // a saved place, kept as well
        const QPoint restored = panel_->pos();
        KeepPanelPlaced([this, restored] { MovePanelFrameTo(restored, PanelFrame()); });
    }
    // A place saved on a larger or another screen may lie off every screen
    // now; the panel is the only way to end the program, so bring it back.
    if (!OnSomeScreen(panel_->frameGeometry()))
        KeepPanelPlaced([this] { PlacePanelAtCorner(); });
    if (!OnSomeScreen(board_->frameGeometry()))
        board_->move(AvailableArea(board_.get()).topLeft());
    board_->show();
    // While the panel paints, the board under its cells is drawn on another
    // thread, and the image plug-ins that the panel's paint needs are loaded.
    surfaceWatch_ = std::make_unique<FirstPaintWatch>(panel_.get(), [this] {
        imagePlugins_ = LoadImagePluginsAhead();
        board_->PrepareSurface();
    });
    stopNames_->RestoreShown();
}

bool AppFrame::OnSomeScreen(const QRect& window)
{
    // Enough of the window to take hold of it with the mouse.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(window);
        if (common.width() >= 32 && common.height() >= 16)
            return true;
    }
    return false;
}

QRect AppFrame::AvailableArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins AppFrame::PanelFrame()
{
    const QRect outer = panel_->frameGeometry(), inner = panel_->geometry();
    if (outer.size() != inner.size())
        return { inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom() };
    // Not framed yet, as far as the toolkit knows: what the window manager
    // said, read again once it says something new.
    if (!announcedFrame_)
        announcedFrame_ = KnownFrameExtents(panel_.get());
    return *announcedFrame_;
}

void AppFrame::MovePanelFrameTo(QPoint at, const QMargins& frame)
{
    if (panel_->frameGeometry().size() == panel_->size()) {
        // Until the toolkit knows the frame, a move would put the client
        // there; it goes where it will sit inside the frame instead.
        panel_->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), panel_->size()));
        return;
    }
    panel_->move(at);
}

QPoint AppFrame::OpenPanelOnScreen(QPoint at)
{
    if (!panel_->PreviewOpen())
        return at;
    const QMargins frame = PanelFrame();
    const QScreen* screen = QGuiApplication::screenAt(at + QPoint(frame.left(), frame.top()));
    if (!screen)
        screen = panel_->screen();
    if (!screen)
        return at;
    return { frmCtl::OnScreenLeft(at.x(), panel_->width() + frame.left() + frame.right(), screen->geometry()),
        at.y() };
}

void AppFrame::PlacePanelAtCorner()
{
    const QRect a = AvailableArea(panel_.get());
    const QMargins frame = PanelFrame();
    const QSize outer = panel_->size().grownBy(frame);
    if (a.isValid())
        MovePanelFrameTo(
            QPoint(a.x() + a.width() - outer.width(), a.y() + a.height() - outer.height()), frame);
}

namespace {

// Until the window manager has framed the panel, its outer size is not known
// and a place asked for may land off by the frame: whenever the frame changes
// the outer size, the place is taken again, checked at once when the frame's
// extents arrive. A move with the size unchanged is someone else's (the user)
// and ends the watch; so does the end of the start-up period.
class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* panel, std::function<void()> replace, std::function<QSize()> placedSize,
        std::function<QPoint()> placedAt, std::function<void()> frameAnnounced)
        : panel_(panel)
        , replace_(std::move(replace))
        , placedSize_(std::move(placedSize))
        , placedAt_(std::move(placedAt))
    {
        panel_->installEventFilter(this);
        frame_
            = std::make_unique<FrameExtentsWatch>(panel_, [this, frameAnnounced = std::move(frameAnnounced)] {
                  frameAnnounced();
                  CheckSoon();
              });
        for (int ms : { 100, 300, 700, 1500 })
            QTimer::singleShot(ms, this, [this] { Check(); });
        QTimer::singleShot(2500, this, [this] {
            panel_->removeEventFilter(this);
            frame_.reset();
        });
    }
    ~PlaceKeeper() override { panel_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (watched == panel_ && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show))
            CheckSoon();
        return false;
    }

private:
    void CheckSoon()
    {
        QTimer::singleShot(0, this, [this] { Check(); });
    }

    void Check()
    {
        if (!active_)
            return;
        if (panel_->frameGeometry().size() != placedSize_())
            replace_();
        else if (panel_->pos() != placedAt_())
            active_ = false;
    }

    QWidget* panel_;
    std::function<void()> replace_;
    std::function<QSize()> placedSize_;
    std::function<QPoint()> placedAt_;
    std::unique_ptr<FrameExtentsWatch> frame_;
    bool active_ = true;
};

} // namespace

void AppFrame::KeepPanelPlaced(std::function<void()> place)
{
    auto placeAndNote = [this, place = std::move(place)] {
        place();
        placedOuter_ = panel_->frameGeometry().size();
        placedAt_ = panel_->pos();
    };
    placeAndNote();
    cornerKeeper_.reset();
    cornerKeeper_ = std::make_unique<PlaceKeeper>(
        panel_.get(), placeAndNote, [this] { return placedOuter_; }, [this] { return placedAt_; },
        [this] { announcedFrame_.reset(); });
}

frmOption& AppFrame::EnsureOptionDialog()
{
    if (!optionDialog_) {
        optionDialog_ = std::make_unique<frmOption>(*settings_);
        optionDialog_->SetPorts(board_.get(), panel_.get());
        // Its ticket-preview page belongs to the plug-in side, and shows the
        // plug-in adopted before the dialog was made.
        optionPage_ = std::make_unique<OptionPreviewPage>(*optionDialog_, *settings_, *seiriken_);
        seiriken_->SetPage(optionPage_.get());
        seiriken_->FillPage(settings_->Text(Setting::txtSeiriPlgDir));
    }
    return *optionDialog_;
}

void AppFrame::ShutDown()
{
    board_->SetChimei(QString());
    stopNames_->SetChimei(QString());
    stopNames_->hide();
    board_->DeleteRgn();
    sound_->SndCloseAll();
    tape_->Tape().TapeRelease();
    ends_.WriteSettingsFile(*iniIo_); // collects GetCtrlDataInfo and GetFormInfo
    ends_.Quit();
}
