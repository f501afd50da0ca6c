/*
 * Reads and writes the ride's options as integers in QSettings. Value and Set both take the name,
 * default and range from the key's table row, and each call opens the settings anew, so no value
 * is cached here.
 */
#include "ride/core/RideOptions.h"

#include "ride/core/RideSchedule.h"

#include <QSettings>

#include <algorithm>
#include <memory>

const std::array<RideOptionDef, static_cast<size_t>(RideOption::Count)>& RideOptionTable()
{
    // Hours as the timetable counts them: 25 is 1 a.m. after midnight.
    static const std::array<RideOptionDef, static_cast<size_t>(RideOption::Count)> table { {
        { RideOption::StopInterval, "stopIntervalSeconds", kDefaultStopInterval, 1, 3600 },
        { RideOption::LateNightHour, "lateNightHour", -1, -1, 47 },
        { RideOption::BoardClock, "boardClock", 0, 0, 1 },
    } };
    return table;
}

namespace {

const RideOptionDef& Def(RideOption key)
{
    // The enum value is the index, so a row out of place would give one option another's name and
    // range.
    return RideOptionTable()[static_cast<size_t>(key)];
}

QString KeyOf(RideOption key)
{
    return QStringLiteral("Ride/") + QString::fromLatin1(Def(key).name);
}

std::unique_ptr<QSettings> Open(const QString& file)
{
    return file.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("N47"), QStringLiteral("N47"))
                          : std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

RideOptions::RideOptions(QString file)
    : file_(std::move(file))
{
}

int RideOptions::Value(RideOption key) const
{
    const RideOptionDef& def = Def(key);
    bool ok = false;
    const int v = Open(file_)->value(KeyOf(key), def.defaultValue).toInt(&ok);
    // Stored text that is no integer gives the default; a number out of range is clamped, so 5000
    // for StopInterval reads as 3600.
    return ok ? std::clamp(v, def.low, def.high) : def.defaultValue;
}

void RideOptions::Set(RideOption key, int value)
{
    const RideOptionDef& def = Def(key);
    Open(file_)->setValue(KeyOf(key), std::clamp(value, def.low, def.high));
}

std::optional<int> RideOptions::LateNightHour() const
{
    const int h = Value(RideOption::LateNightHour);
    // 0 is a real hour, midnight, so only negative values mean none.
    return h < 0 ? std::nullopt : std::optional<int>(h);
}
