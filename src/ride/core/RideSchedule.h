#pragma once
// When the bus arrives at and leaves each stop of a route, on the ride's
// clock: from the route's timetable, or a fixed time between stops for a
// route without one.
#include "routes/core/Timetable.h"

#include <array>
#include <vector>

// The speeds the ride's controls offer, times the timetable's pace.
constexpr std::array<int, 6> kRideSpeeds { 1, 2, 5, 10, 30, 60 };
bool IsRideSpeed(int speed);

// The fixed time between stops of a route without a timetable, seconds.
constexpr int kDefaultStopInterval = 90;

class RideSchedule {
public:
    struct Stop {
        int arrival = 0; // seconds after the service day's midnight
        int departure = 0;
    };

    RideSchedule() = default;
    // Times in the order of the rows; rows that pass TimetableFile::Check.
    static RideSchedule FromTimetable(const Timetable& rows);
    // `stopCount` stops `interval` seconds apart, the first at `start`, each
    // left as soon as it is reached.
    static RideSchedule FixedInterval(int stopCount, int interval, int start);

    int StopCount() const { return static_cast<int>(stops_.size()); }
    // Stop n, 1 ... StopCount().
    const Stop& At(int n) const { return stops_[static_cast<size_t>(n - 1)]; }

private:
    std::vector<Stop> stops_;
};

// The values of the clock cells TimeDegit(0..1) for a time of the ride's
// clock: the hour of the day (25:10 shows 1:10) and the minute.
struct ClockCells {
    int hour = 0;
    int minute = 0;
};
ClockCells ClockCellsAt(int seconds);
