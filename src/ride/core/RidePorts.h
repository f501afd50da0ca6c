#pragma once
// What the ride talks to. The windows supply the real ones; the tests supply
// recording fakes and a clock they move by hand.
#include <QtGlobal>

#include <chrono>

// Called by the clock when the moment asked for has come.
class IRideWakeTarget {
public:
    virtual ~IRideWakeTarget() = default;
    virtual void Woken() = 0;
};

// The steady clock the ride runs on.
class IRideClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~IRideClock() = default;
    virtual TimePoint Now() const = 0;
    // Calls target.Woken() once, at `deadline` or as soon after it as the
    // clock can; a later call replaces the earlier one.
    virtual void WakeAt(TimePoint deadline, IRideWakeTarget& target) = 0;
    virtual void CancelWake() = 0;
};

// The board's stepping as the ride uses it.
class IRideStepper {
public:
    virtual ~IRideStepper() = default;
    // The current stop number, 1 ... StopCount(); 0 without a route.
    virtual int CurrentStop() const = 0;
    virtual int StopCount() const = 0;
    // True while the user could step too ("データ送り" enabled).
    virtual bool CanStep() const = 0;
    // Puts the board at `stop` for the start of a ride, as the bus stands
    // there: composed again, no step sound.
    virtual void MoveTo(int stop) = 0;
    // "データ送り": its sound, its composition.
    virtual void StepForward() = 0;
};

// The announcement tape as the ride uses it.
class IRideTape {
public:
    virtual ~IRideTape() = default;
    virtual int TapeCount() const = 0;
    // The entry's step flag, 0 outside 1 ... TapeCount().
    virtual qint16 TapeStepFlagAt(int n) const = 0;
    // Speaks entry n as "送り" does on reaching it (its sound first, by the
    // same rules) and leaves the tape there. The board does not step.
    virtual void AnnounceEntry(int n) = 0;
};

enum class RideState {
    Idle, // no ride, or stopped
    Running,
    Paused,
    Finished, // arrived at the last stop
};

// The ride's controls, the clock cells and the late-night box of the panel.
class IRideView {
public:
    virtual ~IRideView() = default;
    virtual void RideStateChanged(RideState state) = 0;
    // The ride's clock, in seconds after the service day's midnight: at the
    // start, at every new minute and after a jump.
    virtual void ShowRideTime(int seconds) = 0;
    // Ticks "深夜料金" as the driver would.
    virtual void TickLateNight() = 0;
    // The bus leaves stop `stop` (before its next stop is announced).
    virtual void Departed(int stop) { Q_UNUSED(stop); }
};
