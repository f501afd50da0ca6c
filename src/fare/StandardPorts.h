#pragma once
// The ports that need no window: the event loop and the system date.
#include "fare/Ports.h"

// Pending events and input-free waits on the application's event loop.
class EventLoopPump : public IUiPump {
public:
    void ProcessPendingEvents() override;
    void WaitWithoutInput(int ms) override;
};

// Today's date from the system clock.
class SystemClock : public IClock {
public:
    QDate Today() const override;
};
