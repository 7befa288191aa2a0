/*
 * Builds English date text from fixed name tables. Both formatDate overloads end in the one taking
 * a LocalDateTime, which picks the layout by skeleton; the short names are cut from the full ones,
 * so each name is spelled only once.
 */
#include "services/platform/date_text.h"

#include <array>
#include <string_view>

namespace kelvanto::platform {

namespace {

constexpr std::array<std::string_view, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                                      "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> weekdayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

std::string monthName(const LocalDateTime& date)
{
    // Months count from 1, so 12 reads index 11, "December". A month outside 1 to 12 makes at()
    // throw std::out_of_range.
    return std::string(monthNames.at(date.month - 1));
}
std::string shortMonthName(const LocalDateTime& date)
{
    // Three letters are enough for every month: "September" becomes "Sep", and "May" stays whole.
    return monthName(date).substr(0, 3);
}
std::string weekdayName(const LocalDateTime& date)
{
    // The table starts with Sunday, so weekday() has to give 0 for Sunday up to 6 for Saturday.
    return std::string(weekdayNames.at(date.weekday()));
}
std::string shortWeekdayName(const LocalDateTime& date)
{
    return weekdayName(date).substr(0, 3);
}

}  // namespace

std::string formatDate(const LocalDateTime& date, DateSkeleton skeleton)
{
    const std::string day = std::to_string(date.day);
    switch (skeleton) {
    case DateSkeleton::monthWeekdayDay:
        return weekdayName(date) + ", " + monthName(date) + " " + day;
    case DateSkeleton::shortMonthWeekdayDay:
        return shortWeekdayName(date) + ", " + shortMonthName(date) + " " + day;
    case DateSkeleton::month:
        return monthName(date);
    case DateSkeleton::yearMonth:
        return monthName(date) + " " + std::to_string(date.year);
    case DateSkeleton::year:
        return std::to_string(date.year);
    case DateSkeleton::shortWeekday:
        return shortWeekdayName(date);
    case DateSkeleton::day:
        return day;
    case DateSkeleton::shortMonth:
        return shortMonthName(date);
    }
    // Reached only by a value outside the enumerators, which gives empty text.
    return {};
}

std::string formatDate(Instant moment, DateSkeleton skeleton)
{
    return formatDate(localDateTime(moment), skeleton);
}

}  // namespace kelvanto::platform
