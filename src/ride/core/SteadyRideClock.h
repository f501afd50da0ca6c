#pragma once
// The ride's clock on the steady clock, woken by a precise single-shot
// timer of the event loop. A timer that fires early is set again for what
// is left, so the target is never woken before its deadline.
#include "ride/core/RidePorts.h"

#include <QObject>
#include <QTimer>

class SteadyRideClock : public QObject, public IRideClock {
    Q_OBJECT
public:
    explicit SteadyRideClock(QObject* parent = nullptr);

    TimePoint Now() const override;
    void WakeAt(TimePoint deadline, IRideWakeTarget& target) override;
    void CancelWake() override;

private:
    void Fire();
    void ArmTimer();

    QTimer timer_;
    TimePoint deadline_ {};
    IRideWakeTarget* target_ = nullptr;
};
