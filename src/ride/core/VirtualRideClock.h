#pragma once
// A clock for recordings: its time stands still while work is done and
// jumps to the next deadline when the work is over, so a ride of an hour is
// recorded as fast as its steps can be drawn, on the times it would have.
#include "ride/core/RidePorts.h"

class VirtualRideClock : public IRideClock {
public:
    using Ns = std::chrono::nanoseconds;

    TimePoint Now() const override { return TimePoint(elapsed_); }
    void WakeAt(TimePoint deadline, IRideWakeTarget& target) override;
    void CancelWake() override { target_ = nullptr; }

    // Time spent where the program waits (a sound played to its end).
    void Spend(Ns d);
    // Wakes the target at each deadline in turn until none is asked for.
    void Run();
    // Time since the clock was made.
    Ns Elapsed() const { return elapsed_; }

private:
    Ns elapsed_ { 0 };
    TimePoint deadline_ {};
    IRideWakeTarget* target_ = nullptr;
};
