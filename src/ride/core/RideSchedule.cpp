/*
 * Builds a ride's stop times from timetable rows or at a fixed interval, and turns seconds into
 * clock cells.
 */
#include "ride/core/RideSchedule.h"

#include <algorithm>

bool IsRideSpeed(int speed)
{
    return std::find(kRideSpeeds.begin(), kRideSpeeds.end(), speed) != kRideSpeeds.end();
}

RideSchedule RideSchedule::FromTimetable(const Timetable& rows)
{
    RideSchedule s;
    s.stops_.reserve(rows.size());
    for (const TimetableRow& r : rows)
        s.stops_.push_back({ r.arrival, r.departure });
    return s;
}

RideSchedule RideSchedule::FixedInterval(int stopCount, int interval, int start)
{
    RideSchedule s;
    s.stops_.reserve(static_cast<size_t>(std::max(stopCount, 0)));
    for (int i = 0; i < stopCount; ++i) {
        const int t = start + i * interval;
        s.stops_.push_back({ t, t });
    }
    return s;
}

ClockCells ClockCellsAt(int seconds)
{
    // 86700 seconds is 24:05 on the ride's clock: 86700 / 3600 % 24 = 0 and 86700 / 60 % 60 = 5.
    return { seconds / 3600 % 24, seconds / 60 % 60 };
}
