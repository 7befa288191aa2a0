#pragma once
// The Activity calendar: which local-time period a selected date shows, the date of each slot
// (interval) of the period's report, and the steps from one period to the next. Weeks begin on
// Sunday and every bound is a local midnight, also across daylight-saving changes.

#include "models/enums/activity_type.h"
#include "utils/time/wall_clock.h"

namespace kelvanto {

struct ActivityPeriod {
    platform::Instant start{};  // inclusive
    platform::Instant end{};  // exclusive
    bool operator==(const ActivityPeriod&) const = default;
};

// The period of `type` that contains the calendar date of `selected`.
ActivityPeriod activityPeriod(ActivityType type, platform::Instant selected);

// The date of slot `index` (from 0) of a report: in the week the day (index - weekday) days from
// `selected` at its clock time, in the month the midnight of day index + 1, in the year the
// midnight of the 1st of month index + 1. A day has one slot, `selected` itself.
platform::Instant activitySlotDate(ActivityType type, platform::Instant selected, int index);

// The date one period earlier (direction -1) or later (+1): a day or a week at the same clock
// time; the midnight of the same day of the month before or after (the month's last day when it
// is shorter); the midnight of the same month and day a year away (29 February becomes 1 March).
platform::Instant steppedActivityDate(ActivityType type, platform::Instant selected, int direction);

}  // namespace kelvanto
