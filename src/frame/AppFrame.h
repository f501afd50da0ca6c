#pragma once
// The program's windows and the parts they drive, with the start-up and
// shut-down sequences.
#include "fare/Ports.h"
#include "fare/StandardPorts.h"
#include "frame/MessageBox.h"
#include "frame/StartOptions.h"

#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

class FareController;
class Form1;
class SettingsStore;
class TapePanel;
class frmCtl;
class mdlSndAPI;

// A tape without tables or voice, for the panel on its own.
class NoAnnouncements : public IAnnouncements {
public:
    void TapeLoad(const QString&, const QString&) override { }
    bool SpeechAvailable() const override { return false; }
};

class AppFrame {
public:
    explicit AppFrame(const StartOptions& options = {});
    ~AppFrame();

    // Start-up: cells, defaults, panel, window places, region, settings file.
    void StartUp();
    // The steps after a confirmed close; `quit` then ends the program.
    void ShutDown();
    std::function<void()> quit;
    // The settings file: read as the last start-up step (it restores the
    // windows with SetCtrlDataInfo and SetFormInfo), written during shut-down.
    // Empty until the file's reader and writer are installed.
    std::function<void()> readSettingsFile;
    std::function<void()> writeSettingsFile;

    const StartOptions& Options() const { return options_; }
    SettingsStore& Settings() { return *settings_; }
    Form1& Board() { return *board_; }
    frmCtl& Panel() { return *panel_; }
    FareController& Controller() { return *controller_; }
    mdlSndAPI& Sound() { return *sound_; }
    TapePanel& Tape() { return *tape_; }

private:
    void PlacePanelAtCorner();
    static bool OnSomeScreen(const QRect& window);

    StartOptions options_;
    QPoint placedAt_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Form1> board_;
    std::unique_ptr<frmCtl> panel_;
    std::unique_ptr<mdlSndAPI> sound_;
    std::unique_ptr<TapePanel> tape_;
    EventLoopPump pump_;
    SystemClock clock_;
    PanelMessages messages_;
    std::unique_ptr<FareController> controller_;
};
