#pragma once
// The kinds of period the Activity tab shows, and how each is asked of the web service.

#include <string_view>

namespace kelvanto {

enum class ActivityType { day, week, month, year };

constexpr std::string_view activityTypeLabel(ActivityType type)
{
    switch (type) {
    case ActivityType::day:
        return "Day";
    case ActivityType::week:
        return "Week";
    case ActivityType::month:
        return "Month";
    case ActivityType::year:
        return "Year";
    }
    return "";
}

// The report's interval: one entry per day, or per month in the year view.
constexpr std::string_view activityRequestKind(ActivityType type)
{
    return type == ActivityType::year ? "months" : "days";
}

// Only the day view asks for note counts.
constexpr bool activityRequestIsDetailed(ActivityType type)
{
    return type == ActivityType::day;
}

// The empty state of a period: nothing yet today, or a past period without practice.
enum class ActivityNoDataType { noData, missed };

constexpr std::string_view activityNoDataHeadline(ActivityNoDataType type)
{
    return type == ActivityNoDataType::noData ? "No information to show yet" : "Oops.. Did you miss a practice time?";
}

}  // namespace kelvanto
