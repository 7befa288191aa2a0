#pragma once
// A calendar date and time as the database rows keep it: ISO-8601 text, either in UTC (written
// with a trailing "Z") or in local time (written without a zone).

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvanto {

struct DateTime {
    std::int32_t year = 1970;
    std::int32_t month = 1;  // 1-12
    std::int32_t day = 1;  // 1-31
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int32_t microsecond = 0;  // 0-999999
    bool isUtc = false;

    // Parses an ISO-8601 date with an optional time and zone: "2021-07-15", "20210715T082940",
    // "2021-07-15T08:29:40.096Z", "2021-07-15 08:29:40+02:00" and the like. A time with a zone
    // offset is turned into UTC; one without a zone is local. Absent when the text is not such a
    // date or names a day or time that does not exist.
    static std::optional<DateTime> parse(std::string_view text);

    // "2021-07-15T08:29:40.096Z": milliseconds always, three more digits when the time carries
    // microseconds, and "Z" only for UTC.
    std::string toIso8601() const;

    // The instant this date names: a UTC date as it is, a local one in this computer's time zone.
    std::chrono::system_clock::time_point toTimePoint() const;
    // The instant as a UTC date, to the microsecond.
    static DateTime utcFromTimePoint(std::chrono::system_clock::time_point instant);

    auto operator<=>(const DateTime&) const = default;
};

}  // namespace kelvanto
