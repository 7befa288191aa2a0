#pragma once
// Dates written in US English, in the few date-formatter skeletons the app uses. Only these are
// needed, so they are written out here rather than taken from a locale library.

#include "utils/time/local_calendar.h"

#include <string>

namespace kelvanto::platform {

enum class DateSkeleton {
    monthWeekdayDay,  // "MMMMEEEEd": "Monday, December 14"
    shortMonthWeekdayDay,  // "MMMEd": "Mon, Dec 14"
    month,  // "MMMM": "December"
    yearMonth,  // "yMMMM": "December 2025"
    year,  // "y": "2026"
    shortWeekday,  // "E": "Mon"
    day,  // "d": "14"
    shortMonth,  // "MMM": "Dec"
};

std::string formatDate(const LocalDateTime& date, DateSkeleton skeleton);

// The local date of a moment, formatted.
std::string formatDate(Instant moment, DateSkeleton skeleton);

}  // namespace kelvanto::platform
