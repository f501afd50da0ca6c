/*
 * Delivers wake-ups in a loop without waiting, by moving its own time on.
 */
#include "ride/core/VirtualRideClock.h"

void VirtualRideClock::WakeAt(TimePoint deadline, IRideWakeTarget& target)
{
    deadline_ = deadline;
    target_ = &target;
}

void VirtualRideClock::Spend(Ns d)
{
    if (d > Ns(0))
        elapsed_ += d;
}

void VirtualRideClock::Run()
{
    while (target_) {
        // Spend may have passed the deadline already; time never goes back.
        elapsed_ = std::max(elapsed_, deadline_.time_since_epoch());
        IRideWakeTarget* target = target_;
        target_ = nullptr;
        target->Woken();
    }
}
