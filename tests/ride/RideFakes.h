#pragma once
// A clock the test moves by hand and recording fakes of the ride's ports:
// each call adds "what @ms" (the fake clock's time since its start) to one
// log, so a test checks what happened, in order, and when.
#include "ride/core/RidePorts.h"

#include <QStringList>
#include <optional>
#include <vector>

class FakeRideClock : public IRideClock {
public:
    using Ns = std::chrono::nanoseconds;

    TimePoint Now() const override { return start_ + now_; }
    void WakeAt(TimePoint deadline, IRideWakeTarget& target) override
    {
        deadline_ = deadline;
        target_ = &target;
        deadlines.push_back(deadline - start_);
    }
    void CancelWake() override { target_ = nullptr; }

    // Moves time on to `t` after the start, waking the target at every
    // deadline passed on the way (`late` after it, as a busy timer would).
    void AdvanceTo(Ns t)
    {
        while (target_ && deadline_ - start_ + late <= t) {
            now_ = std::max(now_, deadline_ - start_ + late);
            IRideWakeTarget* target = target_;
            target_ = nullptr;
            target->Woken();
        }
        now_ = std::max(now_, t);
    }
    void Advance(Ns d) { AdvanceTo(now_ + d); }
    Ns Elapsed() const { return now_; }
    bool Pending() const { return target_ != nullptr; }

    Ns late { 0 };
    std::vector<Ns> deadlines; // every WakeAt, from the start

private:
    TimePoint start_ { std::chrono::hours(1000) };
    Ns now_ { 0 };
    TimePoint deadline_ {};
    IRideWakeTarget* target_ = nullptr;
};

struct RideLog {
    explicit RideLog(const FakeRideClock& c)
        : clock(c)
    {
    }
    void Add(const QString& what)
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.Elapsed()).count();
        lines << QStringLiteral("%1 @%2").arg(what).arg(ms);
    }
    // The lines that start with `prefix`, in order.
    QStringList With(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    const FakeRideClock& clock;
    QStringList lines;
};

class FakeStepper : public IRideStepper {
public:
    FakeStepper(RideLog& log, int count, int current = 1)
        : log_(log)
        , count_(count)
        , current_(current)
    {
    }
    int CurrentStop() const override { return current_; }
    int StopCount() const override { return count_; }
    bool CanStep() const override { return canStep; }
    void MoveTo(int stop) override
    {
        current_ = stop;
        log_.Add(QStringLiteral("move %1").arg(stop));
    }
    void StepForward() override
    {
        if (current_ < count_)
            ++current_;
        log_.Add(QStringLiteral("step %1").arg(current_));
    }
    // The user's own press, which the ride does not see unless told.
    void UserStep(int direction) { current_ = std::clamp(current_ + direction, 1, count_); }

    bool canStep = true;

private:
    RideLog& log_;
    int count_;
    int current_;
};

class FakeTape : public IRideTape {
public:
    FakeTape(RideLog& log, std::vector<qint16> stepFlags)
        : log_(log)
        , flags_(std::move(stepFlags))
    {
    }
    int TapeCount() const override { return static_cast<int>(flags_.size()); }
    qint16 TapeStepFlagAt(int n) const override
    {
        return n >= 1 && n <= TapeCount() ? flags_[static_cast<size_t>(n - 1)] : 0;
    }
    void AnnounceEntry(int n) override { log_.Add(QStringLiteral("say %1").arg(n)); }

private:
    RideLog& log_;
    std::vector<qint16> flags_;
};

class FakeRideView : public IRideView {
public:
    explicit FakeRideView(RideLog& log)
        : log_(log)
    {
    }
    void RideStateChanged(RideState state) override
    {
        static const char* names[] = { "idle", "running", "paused", "finished" };
        log_.Add(QStringLiteral("state %1").arg(QLatin1String(names[int(state)])));
    }
    void ShowRideTime(int seconds) override
    {
        log_.Add(QStringLiteral("time %1:%2")
                     .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')));
    }
    void TickLateNight() override { log_.Add(QStringLiteral("late night")); }

private:
    RideLog& log_;
};
