#include "frame/AppFrame.h"

#include "controls/widgets/ChimeiCtl_B.h"
#include "controls/widgets/mdlN47_000.h"
#include "fare/FareController.h"
#include "frame/ApplyDefaults.h"
#include "frame/Form1.h"
#include "frame/TapePanel.h"
#include "frame/frmCtl.h"
#include "settings/SettingsStore.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

AppFrame::AppFrame(const StartOptions& options)
    : options_(options)
    , settings_(std::make_unique<SettingsStore>())
    , board_(std::make_unique<Form1>())
    , panel_(std::make_unique<frmCtl>(*settings_, *board_))
    , sound_(std::make_unique<mdlSndAPI>(QFileInfo(QCoreApplication::applicationFilePath()).baseName()))
    , tape_(std::make_unique<TapePanel>(*settings_, *sound_, *panel_))
{
    messages_.SetOwner(panel_.get());
    board_->SetPanelWindow(panel_.get());

    FarePorts ports;
    ports.board = board_.get();
    ports.scroller = board_.get();
    ports.sound = sound_.get();
    ports.tape = &tape_->Tape();
    ports.preview = panel_.get();
    ports.messages = &messages_;
    ports.pump = &pump_;
    ports.clock = &clock_;
    ports.panel = panel_.get();
    controller_ = std::make_unique<FareController>(*settings_, ports);
    controller_->SetFareFolderOverride(options_.fareFolder);
    panel_->SetController(controller_.get());
    tape_->step = [this](int i) { controller_->Command2Click(i); };
    panel_->onShutDown = [this] { ShutDown(); };
    quit = [] { QCoreApplication::exit(0); };
}

AppFrame::~AppFrame()
{
    // The panel refers to the controller; let it go first.
    panel_->SetController(nullptr);
    panel_.reset();
    controller_.reset();
}

void AppFrame::StartUp()
{
    // 1. Cells prepared and blanked.
    mdlN47_000::Cells cells {};
    for (int k = 0; k <= Form1::kCells; ++k)
        cells[static_cast<size_t>(k)] = board_->Degit[static_cast<size_t>(k)];
    mdlN47_000::InitDegitCells(cells);
    // 2, 3. Start-up defaults; the options dialog will be created here once it exists.
    mdlN47_000::ApplyDefaults(*settings_, *board_);
    // 4. The panel's load, then the panel shown.
    tape_->Tape().TapeInit();
    panel_->Load(tape_->Tape());
    panel_->show();
    // 5. Panel to the top.
    panel_->raise();
    // 6. Board to the top left corner.
    board_->move(0, 0);
    // 7. Panel to the bottom right corner of the whole screen. A window
    //    manager reports the panel's frame only after mapping; once it has,
    //    the corner is taken again unless the panel was moved meanwhile.
    PlacePanelAtCorner();
    QTimer::singleShot(300, panel_.get(), [this] {
        if (panel_->pos() == placedAt_)
            PlacePanelAtCorner();
    });
    // 8. Board shaped and repainted.
    board_->ApplyRegion();
    // 9. The settings file, when there is one, restores the windows and the options.
    if (readSettingsFile)
        readSettingsFile();
    // A place saved on a larger or another screen may lie off every screen
    // now; the panel is the only way to end the program, so bring it back.
    if (!OnSomeScreen(panel_->frameGeometry()))
        PlacePanelAtCorner();
    if (!OnSomeScreen(board_->frameGeometry()))
        board_->move(0, 0);
    board_->show();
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

void AppFrame::PlacePanelAtCorner()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QSize outer = panel_->frameGeometry().size();
        panel_->move(s.x() + s.width() - outer.width(), s.y() + s.height() - outer.height());
    }
    placedAt_ = panel_->pos();
}

void AppFrame::ShutDown()
{
    board_->SetChimei(QString());
    board_->DeleteRgn();
    sound_->SndCloseAll();
    tape_->Tape().TapeRelease();
    if (writeSettingsFile)
        writeSettingsFile(); // collects GetCtrlDataInfo and GetFormInfo
    if (quit)
        quit();
}
