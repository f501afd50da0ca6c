#pragma once
// The ride's own options, kept in the user's configuration (the settings
// file's layout has no room for them): one typed key per option and one
// table row each, with its name in the file and its default.
#include <QString>

#include <array>
#include <optional>

enum class RideOption {
    StopInterval, // seconds between stops of a route without a timetable
    LateNightHour, // hour of the ride's clock from which "深夜料金" is ticked; -1 none
    BoardClock, // "時計つき": the board shows its clock cells; 0 off
    Count
};

struct RideOptionDef {
    RideOption key;
    const char* name; // in the group "Ride" of the user's configuration
    int defaultValue;
    int low;
    int high;
};

// In RideOption order.
const std::array<RideOptionDef, static_cast<size_t>(RideOption::Count)>& RideOptionTable();

class RideOptions {
public:
    // `file` empty: the user's configuration (~/.config/N47/N47.conf).
    explicit RideOptions(QString file = {});

    // The stored value held to its row's range; the default when none is stored.
    int Value(RideOption key) const;
    void Set(RideOption key, int value);

    int StopInterval() const { return Value(RideOption::StopInterval); }
    std::optional<int> LateNightHour() const;
    bool BoardClock() const { return Value(RideOption::BoardClock) != 0; }

private:
    QString file_;
};
