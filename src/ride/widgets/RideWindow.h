#pragma once
// "運行": the small window of the timetable ride. Start, pause and resume,
// the speed, the stop to start at, stopping the ride, the time between stops
// of a route without a timetable, the late-night hour and the board's clock
// cells; each with a key, named in its tooltip. The window only asks and
// shows: the ride itself is its IRideControls.
#include "platform/widgets/ControlTable.h"
#include "ride/core/RidePorts.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QCheckBox;

enum class RideControl {
    lblState,
    lblClock,
    lblNext,
    cmdStart,
    cmdPause,
    cmdStop,
    lblSpeed,
    optSpeed, // 0 ... 5: x1 x2 x5 x10 x30 x60
    lblFrom,
    spnFrom,
    lblInterval,
    spnInterval,
    lblLateNight,
    spnLateNight,
    chkBoardClock,
};

QString RideControlName(RideControl id);
ControlTable RideWindowTable();

// What the window asks of the ride.
class IRideControls {
public:
    virtual ~IRideControls() = default;
    virtual void StartRide(int from) = 0;
    virtual void PauseOrResume() = 0;
    virtual void StopRide() = 0;
    virtual void SetRideSpeed(int speed) = 0;
    virtual void SetStopInterval(int seconds) = 0;
    virtual void SetLateNightHour(std::optional<int> hour) = 0;
    virtual void SetBoardClock(bool on) = 0;
};

// What the window shows.
struct RideWindowState {
    RideState state = RideState::Idle;
    int speed = 1;
    int stopCount = 0; // of the route set; 0 none
    int from = 1;
    int interval = 90;
    std::optional<int> lateNightHour;
    bool boardClock = false;
    QString clock; // the ride's clock, "HH:MM:SS"; empty outside a ride
    QString next; // the next stop's name; empty: none
    QString note; // why the last start was refused
};

class RideWindow : public QWidget {
    Q_OBJECT
public:
    RideWindow(IRideControls& ride, QWidget* parent = nullptr);

    void Show(const RideWindowState& state);
    const ControlSet& Controls() const { return controls_; }

protected:
    bool event(QEvent* event) override;

private:
    IRideControls& ride_;
    ControlSet controls_;
    bool showing_ = false; // the state being put on the controls
};
