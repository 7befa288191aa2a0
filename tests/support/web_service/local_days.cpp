/*
 * Converts between Unix instants and local day numbers. The C library applies the time zone, while
 * the chrono types only count dates, so consecutive dates differ by exactly one even when a clock
 * change makes a day 23 or 25 hours long.
 */
#include "web_service/local_days.h"

#include <chrono>
#include <ctime>

namespace kelvanto::testing {

namespace {

using namespace std::chrono;

}  // namespace

std::int64_t localDay(std::int64_t unixSeconds)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    const year_month_day date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                              day(static_cast<unsigned>(local.tm_mday))};
    return sys_days(date).time_since_epoch().count();
}

std::int64_t localTimeOn(std::int64_t dayNumber, int hour, int minute)
{
    const year_month_day date{sys_days(days(dayNumber))};
    std::tm local{};
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    local.tm_hour = hour;
    local.tm_min = minute;
    // Leaves it to mktime to find out whether summer time applies on that date; a fixed 0 would
    // shift summer results by an hour.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

int weekdayOf(std::int64_t dayNumber)
{
    return static_cast<int>(weekday(sys_days(days(dayNumber))).c_encoding());
}

}  // namespace kelvanto::testing
