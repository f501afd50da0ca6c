#pragma once
// The timetable ride in the program: the ride on the steady clock, stepping
// the board through the fare controller as "データ送り" does, announcing
// through the tape as "送り" does, its window "運行" and its keys, the
// board's clock cells ("時計つき") and the stop-name window's next stop and
// time. The driver's own steps and route settings pause it.
#include "frame/WindowHosts.h"
#include "ride/core/Ride.h"
#include "ride/core/RideOptions.h"
#include "ride/core/SteadyRideClock.h"
#include "ride/widgets/RideWindow.h"

#include <QObject>
#include <memory>

class FareController;
class Form1;
class frmCtl;
class mdlM_Tape;
class StopNameWindow;

class FrameRide : public QObject,
                  public IRideStepper,
                  public IRideTape,
                  public IRideView,
                  public IRideControls,
                  public IDriverMoves {
    Q_OBJECT
public:
    // `options` empty: the user's configuration.
    FrameRide(FareController& controller, frmCtl& panel, Form1& board, mdlM_Tape& tape,
        StopNameWindow& stopNames, const QString& optionsFile = {});
    ~FrameRide() override;

    Ride& TheRide() { return ride_; }
    RideOptions& Options() { return options_; }
    // "運行", made hidden at its first use.
    RideWindow& Window();
    void ShowWindow();
    // The board's clock cells as the option "時計つき" says.
    void ApplyBoardClock();
    // Why the last start or resume was refused; empty when it was not.
    QString Note() const { return note_; }

    // IRideStepper
    int CurrentStop() const override;
    int StopCount() const override;
    bool CanStep() const override;
    void MoveTo(int stop) override;
    void StepForward() override;
    // IRideTape
    int TapeCount() const override;
    qint16 TapeStepFlagAt(int n) const override;
    void AnnounceEntry(int n) override;
    // IRideView
    void RideStateChanged(RideState state) override;
    void ShowRideTime(int seconds) override;
    void TickLateNight() override;
    void Departed(int stop) override;
    // IRideControls
    void StartRide(int from) override;
    void PauseOrResume() override;
    void StopRide() override;
    void SetRideSpeed(int speed) override;
    void SetStopInterval(int seconds) override;
    void SetLateNightHour(std::optional<int> hour) override;
    void SetBoardClock(bool on) override;
    // IDriverMoves
    void SteppingByHand() override;
    void SettingRouteByHand() override;

private:
    void BuildKeys();
    // The window and the stop-name window brought up to the ride.
    void Update();
    RideSchedule ScheduleOfRoute(int from);
    QString StopName(int stop) const;

    FareController& controller_;
    frmCtl& panel_;
    Form1& board_;
    mdlM_Tape& tape_;
    StopNameWindow& stopNames_;
    RideOptions options_;
    SteadyRideClock clock_;
    Ride ride_;
    std::unique_ptr<RideWindow> window_;
    QString note_;
    int shownSeconds_ = -1; // the ride's clock as last shown; -1 none
    bool departed_ = false; // the ride has left its stop
};
