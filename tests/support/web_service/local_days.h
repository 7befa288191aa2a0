#pragma once
// Calendar days of the machine's local time zone, for the test web service's streaks and its
// authored history. The service runs beside the app on one machine, so the zone the app names in
// its requests is this one.

#include <cstdint>

namespace kelvanto::testing {

// The local calendar date at the instant, as days since 1970-01-01.
std::int64_t localDay(std::int64_t unixSeconds);
// The instant of the local clock time hour:minute on that day.
std::int64_t localTimeOn(std::int64_t day, int hour, int minute);
// 0 for Sunday to 6 for Saturday.
int weekdayOf(std::int64_t day);

}  // namespace kelvanto::testing
