#include "ride/core/Ride.h"

namespace {

using Ns = std::chrono::nanoseconds;

Ns Seconds(int s)
{
    return std::chrono::seconds(s);
}

int WholeSeconds(Ns t)
{
    return static_cast<int>(std::chrono::floor<std::chrono::seconds>(t).count());
}

} // namespace

Ride::Ride(IRideClock& clock, IRideStepper& stepper, IRideTape& tape, IRideView& view)
    : clock_(clock)
    , stepper_(stepper)
    , tape_(tape)
    , view_(view)
{
}

Ride::~Ride()
{
    clock_.CancelWake();
}

Ns Ride::RideNow() const
{
    if (state_ != RideState::Running)
        return rideAnchor_;
    return rideAnchor_ + (clock_.Now() - steadyAnchor_) * speed_;
}

int Ride::RideTime() const
{
    return WholeSeconds(RideNow());
}

void Ride::SetState(RideState state)
{
    if (state_ == state)
        return;
    // The ride's clock stands where it was when the ride stops running.
    if (state_ == RideState::Running)
        rideAnchor_ = RideNow();
    state_ = state;
    if (state != RideState::Running)
        clock_.CancelWake();
    view_.RideStateChanged(state);
}

void Ride::Reanchor()
{
    rideAnchor_ = RideNow();
    steadyAnchor_ = clock_.Now();
}

void Ride::MapTape()
{
    // Stop n is announced by the (n - 1)-th entry that steps the board with
    // "送り": entries without a step (a greeting) stand between them.
    entryForStop_.assign(static_cast<size_t>(schedule_.StopCount()) + 1, 0);
    int stop = 1;
    for (int e = 1; e <= tape_.TapeCount() && stop < schedule_.StopCount(); ++e)
        if (tape_.TapeStepFlagAt(e) == 1)
            entryForStop_[static_cast<size_t>(++stop)] = e;
}

bool Ride::Start(RideSchedule schedule, int from)
{
    const int count = schedule.StopCount();
    if (count == 0 || count != stepper_.StopCount() || from < 1 || from > count || !stepper_.CanStep())
        return false;
    clock_.CancelWake();
    schedule_ = std::move(schedule);
    MapTape();
    if (stepper_.CurrentStop() != from)
        stepper_.MoveTo(from);
    pos_ = from;
    announced_ = false;
    lateNightTicked_ = false;
    shownMinute_ = -1;
    rideAnchor_ = Seconds(schedule_.At(from).arrival);
    steadyAnchor_ = clock_.Now();
    SetState(RideState::Running);
    ClockReaches(rideAnchor_);
    // From the first stop, a greeting before the first stop's announcement
    // is said as the ride begins.
    if (from == 1 && tape_.TapeCount() >= 1 && tape_.TapeStepFlagAt(1) != 1)
        tape_.AnnounceEntry(1);
    if (pos_ == count) {
        SetState(RideState::Finished);
        return true;
    }
    Woken();
    return true;
}

void Ride::Pause()
{
    if (state_ == RideState::Running)
        SetState(RideState::Paused);
}

bool Ride::Resume()
{
    if (state_ != RideState::Paused)
        return false;
    if (!stepper_.CanStep() || stepper_.StopCount() != schedule_.StopCount())
        return false;
    const int shown = stepper_.CurrentStop();
    if (shown < 1 || shown > schedule_.StopCount())
        return false;
    MapTape();
    if (shown != pos_) {
        pos_ = shown;
        announced_ = false;
        rideAnchor_ = Seconds(schedule_.At(shown).arrival);
    }
    steadyAnchor_ = clock_.Now();
    SetState(RideState::Running);
    ClockReaches(rideAnchor_);
    if (pos_ == schedule_.StopCount()) {
        SetState(RideState::Finished);
        return true;
    }
    Woken();
    return true;
}

void Ride::Stop()
{
    SetState(RideState::Idle);
}

bool Ride::SetSpeed(int speed)
{
    if (!IsRideSpeed(speed))
        return false;
    if (speed == speed_)
        return true;
    Reanchor();
    speed_ = speed;
    if (state_ == RideState::Running && !inWake_)
        Arm();
    return true;
}

void Ride::SetLateNightHour(std::optional<int> hour)
{
    lateNightHour_ = hour;
    if (state_ == RideState::Running || state_ == RideState::Paused)
        ClockReaches(RideNow());
}

void Ride::ManualStep()
{
    Pause();
}

void Ride::RouteSet()
{
    Pause();
}

Ride::Next Ride::NextEvent(Ns* at) const
{
    if (pos_ >= schedule_.StopCount())
        return Next::None;
    if (!announced_) {
        *at = Seconds(schedule_.At(pos_).departure);
        return Next::Announce;
    }
    *at = Seconds(schedule_.At(pos_ + 1).arrival);
    return Next::Step;
}

void Ride::ClockReaches(Ns t)
{
    const int seconds = WholeSeconds(t);
    if (lateNightHour_ && !lateNightTicked_ && seconds >= *lateNightHour_ * 3600) {
        lateNightTicked_ = true;
        view_.TickLateNight();
    }
    if (seconds / 60 != shownMinute_) {
        shownMinute_ = seconds / 60;
        view_.ShowRideTime(seconds);
    }
}

void Ride::Announce()
{
    announced_ = true;
    view_.Departed(pos_);
    const int next = pos_ + 1;
    if (next < static_cast<int>(entryForStop_.size()) && entryForStop_[static_cast<size_t>(next)] > 0)
        tape_.AnnounceEntry(entryForStop_[static_cast<size_t>(next)]);
}

void Ride::StepArrival()
{
    // The ride steps only where the user could, and only from the stop it
    // stands at: a board moved behind its back stops the ride instead.
    if (!stepper_.CanStep() || stepper_.CurrentStop() != pos_) {
        Pause();
        return;
    }
    stepper_.StepForward();
    if (stepper_.CurrentStop() != pos_ + 1) {
        Pause();
        return;
    }
    ++pos_;
    announced_ = false;
    if (pos_ == schedule_.StopCount())
        SetState(RideState::Finished);
}

void Ride::Woken()
{
    if (inWake_ || state_ != RideState::Running)
        return;
    inWake_ = true;
    // Everything due by now, in order; a step's composition already sees
    // the late-night box of its own moment.
    Ns at {};
    for (Next next = NextEvent(&at); state_ == RideState::Running && next != Next::None;
         next = NextEvent(&at)) {
        if (at > RideNow())
            break;
        ClockReaches(at);
        if (next == Next::Announce)
            Announce();
        else
            StepArrival();
    }
    if (state_ == RideState::Running)
        ClockReaches(RideNow());
    inWake_ = false;
    if (state_ == RideState::Running)
        Arm();
}

void Ride::Arm()
{
    Ns at {};
    const Next next = NextEvent(&at);
    // The next whole minute of the ride's clock, for the clock cells.
    const Ns now = RideNow();
    const Ns minute = std::chrono::ceil<std::chrono::minutes>(now + Ns(1));
    const Ns target = next == Next::None ? minute : std::min(at, minute);
    // Rounded up, so the ride's clock has reached the target at the deadline.
    const Ns wait = target > rideAnchor_ ? (target - rideAnchor_ + Ns(speed_ - 1)) / speed_ : Ns(0);
    clock_.WakeAt(steadyAnchor_ + wait, *this);
}
