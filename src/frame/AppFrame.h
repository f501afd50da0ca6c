#pragma once
// The program's windows and the parts they drive, with the start-up and
// shut-down sequences.
#include "fare/Ports.h"
#include "fare/StandardPorts.h"
#include "frame/PanelMessages.h"
#include "frame/PanelPlacement.h"
#include "frame/StartOptions.h"
#include "platform/widgets/MessageBox.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

class FareController;
class ISoundDevice;
class Form1;
class SettingsTargets;
class mdlIniIo;
class SettingsStore;
class TapePanel;
class frmCtl;
class frmOption;
struct OptionPickers;
class mdlSndAPI;
class mdlSeiriken;
class PanelPreview;
class OptionPreviewPage;
class Vor4SeirikenCalls;
class SystemPreviewClock;
class RouteNamesLoader;
class StopNameTee;
class StopNameWindow;
class RouteImporter;
class RouteEditor;
class FrameRide;
class BoardKiosk;

// A tape without tables or voice, for the panel on its own.
class NoAnnouncements : public IAnnouncements {
public:
    void TapeLoad(const QString&, const QString&) override { }
    bool SpeechAvailable() const override { return false; }
};

// Where start-up and shut-down end: the settings file read as the last
// start-up step (it restores the windows with SetCtrlDataInfo and
// SetFormInfo), written during shut-down, and the program's end. A test
// hands in its own to watch or replace them.
class FrameEnds {
public:
    virtual ~FrameEnds() = default;
    virtual void ReadSettingsFile(mdlIniIo& file);
    virtual void WriteSettingsFile(mdlIniIo& file);
    virtual void Quit();
    // The options dialog's pickers and file manager: the real ones.
    virtual OptionPickers Pickers() const;
};

class AppFrame {
public:
    // Sound commands go to `soundDevice` when given (it must outlive the
    // frame), else to the sound card; `ends` (when given, it must outlive the
    // frame too) replaces FrameEnds.
    explicit AppFrame(
        const StartOptions& options = {}, ISoundDevice* soundDevice = nullptr, FrameEnds* ends = nullptr);
    ~AppFrame();

    // Start-up: cells, defaults, panel, window places, region, settings file.
    void StartUp();
    // The steps after a confirmed close, ending the program.
    void ShutDown();
    mdlIniIo& IniFile() { return *iniIo_; }

    const StartOptions& Options() const { return options_; }
    SettingsStore& Settings() { return *settings_; }
    Form1& Board() { return *board_; }
    frmCtl& Panel() { return *panel_; }
    // The options dialog, made hidden at its first use: it only shows the
    // store, so nothing on the way to the first frame waits for it.
    frmOption* OptionDialog() { return &EnsureOptionDialog(); }
    FareController& Controller() { return *controller_; }
    mdlSndAPI& Sound() { return *sound_; }
    mdlSeiriken& Seiriken() { return *seiriken_; }
    PanelPreview& Preview() { return *preview_; }
    StopNameWindow& StopNames() { return *stopNames_; }
    TapePanel& Tape() { return *tape_; }
    // The timetable ride, its window "運行" and its keys.
    FrameRide& RideFrame() { return *ride_; }

    PanelPlacement& Placement() { return *placement_; }
    // "路線データの取り込み" and "運賃表の編集", made hidden at their first use
    // with the folders route setting reads.
    RouteImporter& RouteImport();
    RouteEditor& RouteEdit();
    // F11 and --fullscreen: the board alone on a screen (`screen` names it,
    // as --fullscreen does), or back.
    void ToggleFullScreen(const QString& screen);
    bool FullScreen() const;

private:
    frmOption& EnsureOptionDialog();
    // --ride: the route set at section 1 and its ride started.
    void StartRideAtStartUp();

    class Host;

    StartOptions options_;
    FrameEnds ownEnds_;
    FrameEnds& ends_;
    std::unique_ptr<Host> host_; // what the windows ask of the frame
    SystemDesk desk_;
    std::unique_ptr<QObject> surfaceWatch_; // starts the work below at the panel's first paint
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Form1> board_;
    std::unique_ptr<frmCtl> panel_;
    std::unique_ptr<BoardKiosk> kiosk_; // gone before the board: it hands the board back
    std::unique_ptr<PanelPlacement> placement_;
    std::unique_ptr<frmOption> optionDialog_;
    std::unique_ptr<mdlSndAPI> sound_;
    std::unique_ptr<TapePanel> tape_;
    EventLoopPump pump_;
    SystemClock clock_;
    PanelMessages messages_;
    std::unique_ptr<FareController> controller_;
    std::unique_ptr<SettingsTargets> iniTargets_;
    std::unique_ptr<mdlIniIo> iniIo_;
    std::unique_ptr<Vor4SeirikenCalls> seirikenCalls_;
    std::unique_ptr<SystemPreviewClock> previewClock_;
    std::unique_ptr<PanelPreview> preview_;
    std::unique_ptr<mdlSeiriken> seiriken_;
    std::unique_ptr<StopNameWindow> stopNames_;
    std::unique_ptr<StopNameTee> stopNameTee_;
    std::unique_ptr<RouteNamesLoader> routeNames_;
    std::unique_ptr<OptionPreviewPage> optionPage_;
    std::unique_ptr<FrameRide> ride_;
    // Reset first in the destructor: the panel owns them, they reach the controller.
    std::unique_ptr<RouteImporter> importer_;
    std::unique_ptr<RouteEditor> editor_;
};
