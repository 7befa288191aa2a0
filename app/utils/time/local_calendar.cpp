#include "utils/time/local_calendar.h"

#include <array>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace kelvanto::platform {

namespace {

using namespace std::chrono;

constexpr std::int64_t secondsPerDay = 86400;

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// The local clock's distance from UTC at a moment, in seconds.
long utcOffsetAt(std::int64_t unixTime)
{
    const std::time_t time = static_cast<std::time_t>(unixTime);
    std::tm fields{};
    if (::localtime_r(&time, &fields) == nullptr)
        throw std::range_error("a moment outside the C library's calendar");
    return fields.tm_gmtoff;
}

// Seconds since the epoch of the clock reading as if it were UTC, with every field carried over.
std::int64_t wallSecondsOf(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour, std::int64_t minute,
                           std::int64_t second)
{
    const std::int64_t monthIndex = year * 12 + (month - 1);
    const std::int64_t normalYear = floorDivide(monthIndex, 12);
    const unsigned normalMonth = static_cast<unsigned>(monthIndex - normalYear * 12 + 1);
    const sys_days firstOfMonth{std::chrono::year{static_cast<int>(normalYear)} / std::chrono::month{normalMonth} / 1};
    const std::int64_t dayNumber = firstOfMonth.time_since_epoch().count() + (day - 1);
    return dayNumber * secondsPerDay + hour * 3600 + minute * 60 + second;
}

// The moment whose local clock reads `wall` (seconds as if UTC), resolving gaps and repeats.
std::int64_t resolveWallTime(std::int64_t wall)
{
    // Offsets in force around this clock reading. Daylight-saving changes are months apart, so a
    // day before and a day after see the offsets on either side of any change near the reading.
    const long before = utcOffsetAt(wall - secondsPerDay);
    const long after = utcOffsetAt(wall + secondsPerDay);
    const long at = utcOffsetAt(wall);
    bool found = false;
    std::int64_t earliest = 0;
    for (const long offset : std::array{before, at, after}) {
        const std::int64_t candidate = wall - offset;
        if (utcOffsetAt(candidate) != offset)
            continue;  // with this offset the clock never reads `wall`
        if (!found || candidate < earliest)
            earliest = candidate;
        found = true;
    }
    if (found)
        return earliest;
    // Skipped by a change: read with the offset from before the change, which lands as far past
    // the change as the reading lies inside the gap.
    return wall - before;
}

}  // namespace

int LocalDateTime::weekday() const
{
    const sys_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                        std::chrono::day{static_cast<unsigned>(day)}};
    return static_cast<int>(std::chrono::weekday{date}.c_encoding());
}

LocalDateTime localDateTime(Instant moment)
{
    const milliseconds sinceEpoch = moment.time_since_epoch();
    const std::int64_t seconds = floorDivide(sinceEpoch.count(), 1000);
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm fields{};
    if (::localtime_r(&time, &fields) == nullptr)
        throw std::range_error("a moment outside the C library's calendar");
    return {
        .year = fields.tm_year + 1900,
        .month = fields.tm_mon + 1,
        .day = fields.tm_mday,
        .hour = fields.tm_hour,
        .minute = fields.tm_min,
        .second = fields.tm_sec,
        .millisecond = static_cast<int>(sinceEpoch.count() - seconds * 1000),
    };
}

Instant localInstant(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const std::int64_t extraSeconds = floorDivide(millisecond, 1000);
    const std::int64_t wall = wallSecondsOf(year, month, day, hour, minute, second + extraSeconds);
    const std::int64_t unixTime = resolveWallTime(wall);
    return Instant{milliseconds{unixTime * 1000 + (millisecond - extraSeconds * 1000)}};
}

Instant localInstant(const LocalDateTime& fields)
{
    return localInstant(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second, fields.millisecond);
}

Instant startOfLocalDay(Instant moment)
{
    const LocalDateTime local = localDateTime(moment);
    return localInstant(local.year, local.month, local.day);
}

Instant addLocalDays(Instant moment, int days)
{
    LocalDateTime local = localDateTime(moment);
    local.day += days;
    return localInstant(local);
}

bool isSameLocalDate(Instant first, Instant second)
{
    return localDateTime(first).isSameDate(localDateTime(second));
}

int daysInMonth(int year, int month)
{
    const std::chrono::year_month_day_last last{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                                std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

void followSystemTimeZone()
{
    // Unlike localtime_r, tzset looks at TZ again and reloads a changed zone file.
    ::tzset();
}

std::int64_t unixSeconds(Instant moment)
{
    return moment.time_since_epoch().count() / 1000;
}

}  // namespace kelvanto::platform
