/*
 * Holds one pending wake-up, a deadline and its target, and passes it on from a Qt timer once the
 * steady clock has got there.
 */
#include "ride/core/SteadyRideClock.h"

SteadyRideClock::SteadyRideClock(QObject* parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SteadyRideClock::Fire);
}

IRideClock::TimePoint SteadyRideClock::Now() const
{
    return std::chrono::steady_clock::now();
}

void SteadyRideClock::WakeAt(TimePoint deadline, IRideWakeTarget& target)
{
    deadline_ = deadline;
    target_ = &target;
    ArmTimer();
}

void SteadyRideClock::CancelWake()
{
    timer_.stop();
    target_ = nullptr;
}

void SteadyRideClock::ArmTimer()
{
    const auto left = deadline_ - Now();
    // Whole milliseconds, rounded up: the timer never fires before it.
    const auto ms
        = std::max(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds(0));
    timer_.start(ms);
}

void SteadyRideClock::Fire()
{
    if (!target_)
        return;
    if (Now() < deadline_) {
        ArmTimer();
        return;
    }
    IRideWakeTarget* target = target_;
    // Cleared before the call, because Woken may ask for the next wake-up through WakeAt; clearing
    // it afterwards would drop that new target.
    target_ = nullptr;
    target->Woken();
}
