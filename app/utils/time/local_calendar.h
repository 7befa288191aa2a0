#pragma once
// Calendar arithmetic in the machine's local time zone, the one the C library uses (the TZ
// variable, else /etc/localtime). Every operation is defined for the clock times that a
// daylight-saving change skips or repeats, so that "midnight", "the next day" and "the 1st of the
// month" always name one moment:
// - a clock time that does not exist (inside a skipped hour) moves forward by the length of the
//   gap: 02:30 on a spring-forward night is 03:30, and a skipped midnight is the first moment of
//   the day;
// - a clock time that happens twice (inside a repeated hour) is its first occurrence.
// Calendar fields may overflow in either direction and are carried over as on a calendar: day 0
// is the last day of the month before, month 13 is January of the next year, day 32 of January is
// 1 February.

#include "utils/time/wall_clock.h"

#include <cstdint>

namespace kelvanto::platform {

// A local date and clock time.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;  // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // 0 for Sunday, 1 for Monday, ... 6 for Saturday.
    int weekday() const;
    bool isSameDate(const LocalDateTime& other) const { return year == other.year && month == other.month && day == other.day; }
    bool operator==(const LocalDateTime&) const = default;
};

// The local date and clock time of a moment.
LocalDateTime localDateTime(Instant moment);

// The moment at which the local clock shows these fields (normalised as described above).
Instant localInstant(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
Instant localInstant(const LocalDateTime& fields);

// The local midnight that begins the day of `moment`.
Instant startOfLocalDay(Instant moment);

// The same clock time `days` calendar days later (earlier when negative).
Instant addLocalDays(Instant moment, int days);

// Whether two moments fall on the same local calendar date.
bool isSameLocalDate(Instant first, Instant second);

// Days in a month of the Gregorian calendar (month 1 to 12).
int daysInMonth(int year, int month);

// Makes the calendar follow the system's time zone as it is now. The C library reads the zone
// once and keeps it, while the zone (the TZ variable or /etc/localtime) may change while the
// program runs; call this before a computation that must agree with the zone's name as it is
// read now.
void followSystemTimeZone();

// Whole seconds since the Unix epoch: the milliseconds divided by 1000, truncated.
std::int64_t unixSeconds(Instant moment);

}  // namespace kelvanto::platform
