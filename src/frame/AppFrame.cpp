#include "frame/AppFrame.h"
#include "frame/BoardKiosk.h"

#include "fare/FareController.h"
#include "frame/AppFrameRide.h"
#include "frame/ApplyDefaults.h"
#include "frame/Fonts.h"
#include "frame/Form1.h"
#include "frame/RouteNamesLoader.h"
#include "frame/SettingsTargets.h"
#include "frame/StopNameWindow.h"
#include "frame/TapePanel.h"
#include "frame/frmCtl.h"
#include "platform/Twips.h"
#include "routes/widgets/RouteEditor.h"
#include "routes/widgets/RouteImporter.h"
#include "settings/SetProp.h"
#include "settings/SettingsStore.h"
#include "settings/mdlIniIo.h"
#include "settings/widgets/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "ticket/model/mdlSeiriken.h"
#include "ticket/widgets/OptionPreviewPage.h"
#include "ticket/widgets/PanelPreview.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>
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

OptionPickers FrameEnds::Pickers() const
{
    return OptionPickers::Library();
}

static void ShowWindow(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// The frame as the windows' host: the options dialog, the shut-down, the
// stop-name window, the panel's restored place and the tape's board steps.
// The route windows' board: an imported route set, an edited table tried.
class AppFrame::Host : public PanelHost,
                       public BoardHost,
                       public IBoardStepper,
                       public IDriverMoves,
                       public ImportedRouteTarget,
                       public IBoardTrial {
public:
    explicit Host(AppFrame& frame)
        : frame_(frame)
    {
    }
    void ShowOptions() override { frame_.EnsureOptionDialog().exec(); }
    // The editor's unsaved route: saved, discarded or kept with the program running.
    bool MayShutDown() override { return !frame_.editor_ || frame_.editor_->MayClose(); }
    void ShutDown() override { frame_.ShutDown(); }
    void ToggleStopNameWindow() override { frame_.stopNames_->Toggle(); }
    void ShowRouteImporter() override { ShowWindow(frame_.RouteImport()); }
    void ShowRouteEditor() override { ShowWindow(frame_.RouteEdit()); }
    void ZoomBoard(int direction) override
    {
        if (!frame_.kiosk_->Active())
            frame_.board_->ZoomStep(direction);
    }
    void ToggleFullScreen() override { frame_.ToggleFullScreen(QString()); }
    bool FullScreen() const override { return frame_.kiosk_->Active(); }
    void SetImportedRoute(int route, const QString& fareFolder) override
    {
        // Both files are read from where they were written, for this setting
        // only: the options' folders stay as they are.
        SettingRouteByHand();
        frame_.controller_->SetRouteFrom(fareFolder, route);
    }
    bool ShowOnBoard(const FareReadResult& table, int stop) override
    {
        SettingRouteByHand();
        return frame_.controller_->ShowTrial(table, stop);
    }
    void RestoreBoard() override
    {
        SettingRouteByHand();
        frame_.controller_->EndTrial();
    }
    void PlacePanel(QWidget&, QPoint at) override { frame_.placement_->PlaceRestored(at); }
    // The tape's "送り" or "戻し" stepping the board.
    void Command2Click(int i) override
    {
        SteppingByHand();
        frame_.controller_->Command2Click(i);
    }
    // A ride, once there is one, pauses for the driver.
    void SteppingByHand() override
    {
        if (frame_.ride_)
            frame_.ride_->SteppingByHand();
    }
    void SettingRouteByHand() override
    {
        if (frame_.ride_)
            frame_.ride_->SettingRouteByHand();
    }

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
    , board_(std::make_unique<Form1>(*host_))
    , panel_(std::make_unique<frmCtl>(*settings_, *board_, *host_, *host_))
    , placement_(std::make_unique<PanelPlacement>(*panel_, desk_))
    , sound_(MakeSound(soundDevice))
    , tape_(std::make_unique<TapePanel>(*settings_, *sound_, panel_->TapeGroup(), *host_))
{
    messages_.SetOwner(panel_.get());
    board_->SetPanelWindow(panel_.get());
    kiosk_ = std::make_unique<BoardKiosk>(*board_);
    stopNames_ = std::make_unique<StopNameWindow>(*settings_, *board_, *board_);
    stopNameTee_ = std::make_unique<StopNameTee>(*board_, *stopNames_);
    routeNames_ = std::make_unique<RouteNamesLoader>(*stopNames_, tape_->Tape());
    seirikenCalls_ = std::make_unique<Vor4SeirikenCalls>();
    previewClock_ = std::make_unique<SystemPreviewClock>();
    preview_ = std::make_unique<PanelPreview>(panel_->PreviewPicture(), &panel_->PreviewCompanies());
    seiriken_ = std::make_unique<mdlSeiriken>(*settings_, *seirikenCalls_, *preview_, *previewClock_);

    FarePorts ports;
    ports.board = board_.get();
    ports.scroller = stopNameTee_.get();
    ports.sound = sound_.get();
    ports.tape = &tape_->Tape();
    ports.preview = seiriken_.get();
    ports.messages = &messages_;
    ports.pump = &pump_;
    ports.clock = &clock_;
    ports.panel = panel_.get();
    ports.names = routeNames_.get();
    controller_ = std::make_unique<FareController>(*settings_, ports);
    controller_->SetDataFolderOverride(options_.fareFolder);
    panel_->SetController(controller_.get());
    ride_ = std::make_unique<FrameRide>(*controller_, *panel_, *board_, tape_->Tape(), *stopNames_);

    // The stored plug-in is adopted again after a load; a refused one gives
    // no message at start.
    iniTargets_ = std::make_unique<SettingsTargets>(*settings_, *board_, *panel_, *seiriken_);
    iniIo_ = std::make_unique<mdlIniIo>(
        *settings_, *iniTargets_, mdlIniIo::DefaultLocation(options_.settingsFile));
}

AppFrame::~AppFrame()
{
    // The route windows are the panel's children and reach the controller.
    editor_.reset();
    importer_.reset();
    placement_.reset();
    surfaceWatch_.reset();
    // The ride steps through the controller and owns windows of the panel.
    ride_.reset();
    // The dialog refers to the board and the panel, the panel to the controller.
    seiriken_->SetPage(nullptr);
    optionPage_.reset();
    optionDialog_.reset();
    panel_->SetController(nullptr);
    seiriken_.reset();
    preview_.reset();
    panel_.reset();
    controller_.reset();
}

void AppFrame::StartUp()
{
    // Cells prepared and blanked.
    board_->InitDegitCells();
    // Start-up defaults, into the store the options dialog shows.
    BoardStart::ApplyDefaults(*settings_, *board_);
    board_->SetZoom(Form1::SavedZoomPercent() / 100.0);
    panel_->SetOptionsEnabled(true);
    // The panel's load, then the panel shown.
    tape_->Tape().TapeInit();
    panel_->Load(tape_->Tape());
    // The panel's first place, taken before it is shown, so that it appears
    // there and not where the window manager puts new windows: the one the
    // settings file will restore (read last), else the corner.
    // A window manager slow to say which frame it gives is waited for a moment:
    // shown before that, the panel would be framed off its place and moved.
    placement_->AwaitFrame(std::chrono::milliseconds(50));
    // The panel's record, read ahead: the panel appears as wide as the file
    // leaves it (the preview open or folded) and at its place.
    const std::optional<CtrlDataInfo> savedPanel = iniIo_->PeekCtrlData();
    std::optional<QPoint> saved;
    if (savedPanel) {
        panel_->SetPreviewOpen(savedPanel->PreviewOpen != 0);
        saved = placement_->OpenOnScreen(
            QPoint(Twips::ToPx(savedPanel->PanelLeft), Twips::ToPx(savedPanel->PanelTop)));
    }
    if (saved && !placement_->OnSomeScreen(QRect(*saved, panel_->size().grownBy(placement_->Frame()))))
        saved.reset();
    const auto firstPlace = [this, saved] {
        if (saved)
            placement_->MoveFrameTo(*saved, placement_->Frame());
        else
            placement_->PlaceAtCorner();
    };
    firstPlace();
    panel_->show();
    // Panel to the top.
    panel_->raise();
    // Board to the top left corner of the screen's free area.
    board_->move(placement_->FreeArea(*board_).topLeft());
    // Panel's frame to the bottom right corner of the free area (not under
    // a dock), kept there while the window manager adds its frame; to the
    // place the settings file restores instead, when there is one, so that
    // the panel does not visit the corner on the way.
    placement_->KeepPlaced(firstPlace);
    // Board shaped and repainted.
    board_->ApplyRegion();
    // The settings file, when there is one, restores the windows and the options.
    ends_.ReadSettingsFile(*iniIo_);
    if (panel_->pos() != placement_->PlacedAt()) { // a saved place, kept as well
        const QPoint restored = panel_->pos();
        placement_->KeepPlaced([this, restored] { placement_->MoveFrameTo(restored, placement_->Frame()); });
    }
    // A place saved on a larger or another screen may lie off every screen
    // now; the panel is the only way to end the program, so bring it back.
    if (!placement_->OnSomeScreen(panel_->frameGeometry()))
        placement_->KeepPlaced([this] { placement_->PlaceAtCorner(); });
    if (!placement_->OnSomeScreen(board_->frameGeometry()))
        board_->move(placement_->FreeArea(*board_).topLeft());
    board_->show();
    // While the panel paints, the board under its cells is drawn on another
    // thread. The panel's paint reads no picture file (StylePictures).
    surfaceWatch_ = std::make_unique<FirstPaintWatch>(panel_.get(), [this] { board_->PrepareSurface(); });
    stopNames_->RestoreShown();
    ride_->ApplyBoardClock();
    if (options_.fullScreen)
        ToggleFullScreen(options_.fullScreenOn);
    if (options_.rideRoute)
        StartRideAtStartUp();
}

void AppFrame::StartRideAtStartUp()
{
    // Route N at section 1 as the keypad sets it, then the ride.
    controller_->CommandButton1Click(10); // 系統
    for (const QChar digit : QString::number(*options_.rideRoute))
        controller_->CommandButton1Click(digit.digitValue());
    controller_->CommandButton1Click(11); // 区間
    controller_->CommandButton1Click(1);
    controller_->Command1Click(1);
    ride_->SetRideSpeed(options_.rideSpeed);
    ride_->StartRide(options_.rideFrom);
    const Ride& ride = ride_->TheRide();
    if (ride.State() == RideState::Idle) {
        qWarning().noquote()
            << QStringLiteral("N47: --ride %1: %2").arg(*options_.rideRoute).arg(ride_->Note());
        return;
    }
    // Where the ride's clock was set, for whoever watches the ride from outside.
    qInfo().noquote() << QStringLiteral(
        "N47: ride of route %1 from stop %2 at x%3: steady %4 ns = ride %5 ns")
                             .arg(*options_.rideRoute)
                             .arg(ride.RideStop())
                             .arg(ride.Speed())
                             .arg(ride.AnchorSteady().time_since_epoch().count())
                             .arg(ride.AnchorRide().count());
}

bool AppFrame::FullScreen() const
{
    return kiosk_->Active();
}

void AppFrame::ToggleFullScreen(const QString& screen)
{
    if (kiosk_->Active()) {
        kiosk_->Leave();
        return;
    }
    QScreen* on = BoardKiosk::ChooseScreen(screen, panel_->screen());
    if (!on) {
        std::fprintf(stderr, "N47: --fullscreen: no screen \"%s\"; the board goes full screen on another\n",
            screen.toLocal8Bit().constData());
        on = BoardKiosk::ChooseScreen(QString(), panel_->screen());
    }
    kiosk_->Enter(on);
}

RouteImporter& AppFrame::RouteImport()
{
    if (!importer_)
        importer_ = std::make_unique<RouteImporter>(controller_->FareFolder(), host_.get(), panel_.get());
    return *importer_;
}

RouteEditor& AppFrame::RouteEdit()
{
    if (!editor_) {
        const QString tape = options_.fareFolder.isEmpty() ? settings_->Text(Setting::AnnouncementFolder)
                                                           : options_.fareFolder;
        editor_ = std::make_unique<RouteEditor>(
            RouteFolders { controller_->FareFolder(), tape }, panel_.get(), host_.get());
    }
    return *editor_;
}

frmOption& AppFrame::EnsureOptionDialog()
{
    if (!optionDialog_) {
        optionDialog_ = std::make_unique<frmOption>(*settings_, *board_, *panel_, ends_.Pickers());
        // Its ticket-preview page belongs to the plug-in side, and shows the
        // plug-in adopted before the dialog was made.
        optionPage_ = std::make_unique<OptionPreviewPage>(*optionDialog_, *settings_, *seiriken_);
        seiriken_->SetPage(optionPage_.get());
        seiriken_->FillPage(settings_->Text(Setting::TicketPlugin));
    }
    return *optionDialog_;
}

void AppFrame::ShutDown()
{
    kiosk_->Leave(); // the board's own place is the one kept
    board_->SetChimei(QString());
    stopNames_->SetChimei(QString());
    stopNames_->hide();
    board_->DeleteRgn();
    sound_->SndCloseAll();
    tape_->Tape().TapeRelease();
    ends_.WriteSettingsFile(*iniIo_); // collects GetCtrlDataInfo and GetFormInfo
    ends_.Quit();
}
