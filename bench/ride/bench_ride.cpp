// Figures of the ride's timing: a 30-stop trip at x60 on the real clock,
// each step costing a few milliseconds of work as a board composition does.
// How late every step lands against its moment on the timetable (scaled by
// 60), for the ride and, as the baseline in the same run, for a chain of
// single-shot timers of the intervals between stops.
#include "ride/core/Ride.h"
#include "ride/core/SteadyRideClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kStops = 30;
constexpr int kSpeed = 60;
constexpr auto kWork = 4ms; // what a step's composition and drawing take

void Busy(Clock::duration d)
{
    const auto end = Clock::now() + d;
    while (Clock::now() < end) { }
}

// Irregular gaps of 15 ... 49 s between stops, as a real timetable has.
Timetable Trip()
{
    Timetable rows;
    int t = 7 * 3600;
    for (int i = 0; i < kStops; ++i) {
        rows.push_back({ t, t, QString() });
        t += 15 + (i * 17) % 35;
    }
    return rows;
}

struct Figures {
    double median = 0, p95 = 0, max = 0, last = 0;
};

Figures Summarise(std::vector<double> lateMs)
{
    Figures f;
    if (lateMs.empty())
        return f;
    f.last = lateMs.back();
    std::sort(lateMs.begin(), lateMs.end());
    f.median = lateMs[lateMs.size() / 2];
    f.p95 = lateMs[std::min(lateMs.size() - 1, lateMs.size() * 95 / 100)];
    f.max = lateMs.back();
    return f;
}

class TimedStepper : public IRideStepper {
public:
    int CurrentStop() const override { return current_; }
    int StopCount() const override { return kStops; }
    bool CanStep() const override { return true; }
    void MoveTo(int stop) override { current_ = stop; }
    void StepForward() override
    {
        times.push_back(Clock::now());
        ++current_;
        Busy(kWork);
    }
    std::vector<Clock::time_point> times;

private:
    int current_ = 1;
};

class Silent : public IRideTape, public IRideView {
public:
    int TapeCount() const override { return 0; }
    qint16 TapeStepFlagAt(int) const override { return 0; }
    void AnnounceEntry(int) override { }
    void RideStateChanged(RideState state) override
    {
        if (state == RideState::Finished)
            QCoreApplication::quit();
    }
    void ShowRideTime(int) override { }
    void TickLateNight() override { }
};

std::vector<double> Lateness(
    const Timetable& trip, Clock::time_point start, const std::vector<Clock::time_point>& at)
{
    std::vector<double> late;
    for (size_t i = 0; i < at.size(); ++i) {
        const auto due = start
            + std::chrono::duration_cast<Clock::duration>(
                std::chrono::seconds(trip[i + 1].arrival - trip[0].arrival) / double(kSpeed));
        late.push_back(std::chrono::duration<double, std::milli>(at[i] - due).count());
    }
    return late;
}

Figures RunRide(const Timetable& trip)
{
    SteadyRideClock clock;
    TimedStepper stepper;
    Silent silent;
    Ride ride(clock, stepper, silent, silent);
    ride.SetSpeed(kSpeed);
    const auto start = clock.Now();
    ride.Start(RideSchedule::FromTimetable(trip), 1);
    QCoreApplication::exec();
    return Summarise(Lateness(trip, start, stepper.times));
}

// The baseline: after each step, a timer of the interval to the next stop.
Figures RunChained(const Timetable& trip)
{
    std::vector<Clock::time_point> times;
    const auto start = Clock::now();
    size_t next = 1;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    auto interval = [&](size_t i) {
        return std::chrono::milliseconds((trip[i].arrival - trip[i - 1].arrival) * 1000 / kSpeed);
    };
    QObject::connect(&timer, &QTimer::timeout, [&] {
        times.push_back(Clock::now());
        Busy(kWork);
        if (++next == trip.size()) {
            QCoreApplication::quit();
            return;
        }
        timer.start(interval(next));
    });
    timer.start(interval(next));
    QCoreApplication::exec();
    return Summarise(Lateness(trip, start, times));
}

void Print(const char* name, const Figures& f)
{
    std::printf("%-34s median %6.2f  p95 %6.2f  max %6.2f  last step %7.2f ms late\n", name, f.median, f.p95,
        f.max, f.last);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Timetable trip = Trip();
    std::printf("ride of %d stops at x%d, %lld ms of work a step (%.1f s of real time each run)\n", kStops,
        kSpeed, static_cast<long long>(kWork.count()),
        double(trip.back().arrival - trip.front().arrival) / kSpeed);
    const Figures ride = RunRide(trip);
    const Figures chained = RunChained(trip);
    Print("ride (absolute deadlines)", ride);
    Print("baseline (chained intervals)", chained);
    std::printf("goal: every step within 20 ms, median <= 5 ms: %s\n",
        ride.max <= 20 && ride.median <= 5 ? "met" : "NOT met");
    return 0;
}
