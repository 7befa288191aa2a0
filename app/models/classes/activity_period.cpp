/*
 * Does the calendar arithmetic of the Activity tab in local time. Each function splits the
 * selected instant into local date fields, shifts the fields and builds an instant again, instead
 * of adding fixed numbers of seconds, since a local day can last 23 or 25 hours.
 */
#include "models/classes/activity_period.h"

#include "utils/time/local_calendar.h"

#include <algorithm>

namespace kelvanto {

using platform::Instant;
using platform::LocalDateTime;
using platform::localDateTime;
using platform::localInstant;

ActivityPeriod activityPeriod(ActivityType type, Instant selected)
{
    const LocalDateTime d = localDateTime(selected);
    switch (type) {
    case ActivityType::day:
        // On the 31st the end is asked for as day 32, so localInstant has to carry overflowing
        // fields over.
        return {localInstant(d.year, d.month, d.day), localInstant(d.year, d.month, d.day + 1)};
    case ActivityType::week: {
        // Weekday 0 is Sunday. For Friday the 3rd this gives 3 - 5 = -2, a day in the month
        // before.
        const int sunday = d.day - d.weekday();
        return {localInstant(d.year, d.month, sunday), localInstant(d.year, d.month, sunday + 7)};
    }
    case ActivityType::month:
        return {localInstant(d.year, d.month, 1), localInstant(d.year, d.month + 1, 1)};
    case ActivityType::year:
        return {localInstant(d.year, 1, 1), localInstant(d.year + 1, 1, 1)};
    }
    return {};
}

Instant activitySlotDate(ActivityType type, Instant selected, int index)
{
    const LocalDateTime d = localDateTime(selected);
    switch (type) {
    case ActivityType::day:
        return selected;
    case ActivityType::week:
        // With a Wednesday selected, index 0 steps -3 days to Sunday and index 3 stays on the
        // selected date.
        return platform::addLocalDays(selected, index - d.weekday());
    case ActivityType::month:
        return localInstant(d.year, d.month, index + 1);
    case ActivityType::year:
        return localInstant(d.year, index + 1, 1);
    }
    return selected;
}

Instant steppedActivityDate(ActivityType type, Instant selected, int direction)
{
    const LocalDateTime d = localDateTime(selected);
    switch (type) {
    case ActivityType::day:
        return platform::addLocalDays(selected, direction);
    case ActivityType::week:
        return platform::addLocalDays(selected, 7 * direction);
    case ActivityType::month: {
        // The target month first, so that the day can be held to its length.
        const int monthIndex = d.year * 12 + (d.month - 1) + direction;
        // Counting months from 0 lets the year roll over: January 2024 with -1 gives 24287, thus
        // year 2023 and month 11 + 1 = 12.
        const int year = monthIndex / 12;
        const int month = monthIndex % 12 + 1;
        return localInstant(year, month, std::min(d.day, platform::daysInMonth(year, month)));
    }
    case ActivityType::year:
        return localInstant(d.year + direction, d.month, d.day);
    }
    return selected;
}

}  // namespace kelvanto
