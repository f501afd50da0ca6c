/*
 * Forwards event-loop calls to UiWait and takes today's date from the system clock.
 */
#include "fare/StandardPorts.h"

#include "platform/UiWait.h"

void EventLoopPump::ProcessPendingEvents()
{
    UiWait::ProcessPendingEvents();
}

void EventLoopPump::WaitWithoutInput(int ms)
{
    UiWait::WaitWithoutInput(ms);
}

QDate SystemClock::Today() const
{
    return QDate::currentDate();
}
