#pragma once
// The timetable ride: the board steps, speaks and keeps time by itself. At
// each departure the tape announces the next stop; at each arrival the
// board steps as "データ送り" does. Every moment is an absolute deadline on
// the steady clock, worked out from where the ride's clock was last set
// (start, resume, a change of speed), so late wake-ups never add up.
#include "ride/core/RidePorts.h"
#include "ride/core/RideSchedule.h"

#include <optional>
#include <vector>

class Ride : public IRideWakeTarget {
public:
    Ride(IRideClock& clock, IRideStepper& stepper, IRideTape& tape, IRideView& view);
    ~Ride() override;

    // Starts a ride of the loaded route from stop `from` (the board is put
    // there, the ride's clock at its arrival). Refused, changing nothing,
    // when the schedule has another number of stops than the route, `from`
    // is not one of them, or the user could not step now.
    bool Start(RideSchedule schedule, int from);
    void Pause();
    // Goes on from the stop the board shows: where it is still the ride's
    // stop, the ride's clock goes on where it stood; where the user moved
    // the board meanwhile, the clock is set to that stop's arrival. Refused
    // while the user could not step.
    bool Resume();
    void Stop();
    // One of kRideSpeeds, at any time; the ride's clock goes on from where it
    // is. False, changing nothing, for another value.
    bool SetSpeed(int speed);
    // From this hour of the ride's clock on (hours as the timetable counts
    // them: 1 a.m. after midnight is 25), "深夜料金" is ticked. None: never.
    void SetLateNightHour(std::optional<int> hour);

    // The user stepped the board or set a route: a running ride pauses, so
    // the ride never steps a stop the user has stepped.
    void ManualStep();
    void RouteSet();

    RideState State() const { return state_; }
    int Speed() const { return speed_; }
    std::optional<int> LateNightHour() const { return lateNightHour_; }
    // The stop the ride stands at or has last left.
    int RideStop() const { return pos_; }
    // The ride's clock now, seconds after the service day's midnight.
    int RideTime() const;
    const RideSchedule& Schedule() const { return schedule_; }
    // Where the ride's clock was last set: at the steady time AnchorSteady()
    // it read AnchorRide() (after midnight), running Speed() times as fast
    // since then while it runs. Watchers outside work out the moments from it.
    IRideClock::TimePoint AnchorSteady() const { return steadyAnchor_; }
    std::chrono::nanoseconds AnchorRide() const { return rideAnchor_; }

    void Woken() override;

private:
    using Ns = std::chrono::nanoseconds;
    enum class Next { None, Announce, Step };

    Ns RideNow() const;
    void SetState(RideState state);
    void Reanchor();
    Next NextEvent(Ns* at) const;
    void Arm();
    // The clock cells and the late-night box for the ride's clock at `t`.
    void ClockReaches(Ns t);
    void Announce();
    void StepArrival();
    void MapTape();

    IRideClock& clock_;
    IRideStepper& stepper_;
    IRideTape& tape_;
    IRideView& view_;

    RideSchedule schedule_;
    RideState state_ = RideState::Idle;
    int speed_ = 1;
    std::optional<int> lateNightHour_;
    bool lateNightTicked_ = false;
    int pos_ = 0; // the ride's stop
    bool announced_ = false; // the next stop's announcement was made
    std::vector<int> entryForStop_; // the tape entry announcing stop n, 0 for none
    int shownMinute_ = -1;
    bool inWake_ = false;

    // The ride's clock read rideAnchor_ at steadyAnchor_; it runs speed_
    // times the steady clock while running and stands while not.
    Ns rideAnchor_ { 0 };
    IRideClock::TimePoint steadyAnchor_ {};
};
