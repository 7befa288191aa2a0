// The Activity calendar in two time zones across their daylight-saving changes: period bounds,
// slot dates and steps.
#include "models/classes/activity_period.h"
#include "scoped_time_zone.h"
#include "utils/time/local_calendar.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvanto;
using platform::Instant;
using platform::LocalDateTime;
using platform::localDateTime;
using platform::localInstant;
using platform::unixSeconds;
using testing_support::ScopedTimeZone;

namespace {

// Checks the functions that turn a selected moment into a calendar period, the dates of the slots
// inside it, and the moment one period earlier or later. The tests are table-driven: a row gives
// local clock fields, which are converted to a moment, passed through the function under test and
// compared as Unix seconds or turned back into local fields. Both conversions read the process's
// time zone, so a zone guard has to be alive around them. The guards restore the previous zone,
// which keeps the tests independent of one another.
struct PeriodCase {
    const char* what;
    const char* zone;
    ActivityType type;
    LocalDateTime selected;
    std::int64_t start;  // Unix seconds, cross-checked with date(1)
    std::int64_t end;
};

TEST(ActivityPeriodTest, PeriodsRunFromLocalMidnightToLocalMidnight)
{
    // Weeks run from Sunday to Saturday, and the end is the midnight after the last day. For
    // Wednesday 11 March 2026 the bounds are Sunday 8 March 00:00 EST and Sunday 15 March 00:00
    // EDT: 1773547200 - 1772946000 = 601200 s = 167 h. Adding 7 * 24 h to the start would
    // overshoot by an hour.
    const PeriodCase cases[] = {
        {"a week with the spring change lasts 167 h",
         "America/New_York",
         ActivityType::week,
         {2026, 3, 11, 10},
         1772946000,
         1773547200},
        {"a Sunday begins its own week", "America/New_York", ActivityType::week, {2026, 3, 8, 0, 0}, 1772946000, 1773547200},
        {"a Saturday ends the week", "America/New_York", ActivityType::week, {2026, 3, 14, 23, 59}, 1772946000, 1773547200},
        {"a week with the autumn change lasts 169 h",
         "America/New_York",
         ActivityType::week,
         {2026, 11, 4, 12},
         1793505600,
         1794114000},
        {"Berlin's week of the spring change", "Europe/Berlin", ActivityType::week, {2026, 4, 1, 18}, 1774738800, 1775340000},
        {"Berlin's week of the autumn change",
         "Europe/Berlin",
         ActivityType::week,
         {2026, 10, 25, 2, 30},
         1792879200,
         1793487600},
        {"the spring-forward day lasts 23 h", "America/New_York", ActivityType::day, {2026, 3, 8, 15}, 1772946000, 1773028800},
        {"the fall-back day lasts 25 h", "Europe/Berlin", ActivityType::day, {2026, 10, 25, 23}, 1792879200, 1792969200},
        {"February of a leap year has 29 days", "Europe/Berlin", ActivityType::month, {2024, 2, 10}, 1706742000, 1709247600},
        {"December ends at the new year", "America/New_York", ActivityType::month, {2026, 12, 31, 23}, 1796101200, 1798779600},
        {"a year", "Europe/Berlin", ActivityType::year, {2026, 7, 4}, 1767222000, 1798758000},
    };
    for (const PeriodCase& c : cases) {
        // Must come before localInstant below, which reads the row's clock fields in the zone set
        // here. It goes out of scope with the iteration, so the next row starts from the original
        // zone.
        ScopedTimeZone zone(c.zone);
        const ActivityPeriod period = activityPeriod(c.type, localInstant(c.selected));
        EXPECT_EQ(unixSeconds(period.start), c.start) << c.what;
        EXPECT_EQ(unixSeconds(period.end), c.end) << c.what;
    }
}

// Slot 0 is the week's Sunday and slot i is i days later. The skipped 02:30 in Berlin moves slot 0
// to 03:30, yet slot 1 is back at 02:30: a shifted slot must not pass its shift on to the
// following ones.
TEST(ActivityPeriodTest, WeekSlotsAreConsecutiveDatesAtTheSelectedClockTime)
{
    struct Case {
        const char* zone;
        LocalDateTime selected;
        // Needs seven entries, because the loop below indexes it with 0 to 6 without a bounds
        // check.
        std::vector<LocalDateTime> slots;
    };
    // Both weeks contain their zone's spring change (8 and 29 March 2026, both Sundays).
    const Case cases[] = {
        {"America/New_York",
         {2026, 3, 11, 10, 20},
         {{2026, 3, 8, 10, 20},
          {2026, 3, 9, 10, 20},
          {2026, 3, 10, 10, 20},
          {2026, 3, 11, 10, 20},
          {2026, 3, 12, 10, 20},
          {2026, 3, 13, 10, 20},
          {2026, 3, 14, 10, 20}}},
        {"Europe/Berlin",
         {2026, 4, 4, 2, 30},
         {{2026, 3, 29, 3, 30} /* 02:30 does not exist that night */,
          {2026, 3, 30, 2, 30},
          {2026, 3, 31, 2, 30},
          {2026, 4, 1, 2, 30},
          {2026, 4, 2, 2, 30},
          {2026, 4, 3, 2, 30},
          {2026, 4, 4, 2, 30}}},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(localDateTime(activitySlotDate(ActivityType::week, localInstant(c.selected), i)), c.slots[i])
                << c.zone << " slot " << i;
    }
}

// Slots count from 0 while days and months count from 1, so month slot 28 is 29 February and year
// slot 10 is 1 November. The selected 15:45 is dropped for both types, whereas a day's slot 0 is
// the selected moment itself, unchanged.
TEST(ActivityPeriodTest, MonthAndYearSlotsAreMidnights)
{
    ScopedTimeZone zone("America/New_York");
    const Instant selected = localInstant(2024, 2, 17, 15, 45);
    EXPECT_EQ(localDateTime(activitySlotDate(ActivityType::month, selected, 0)), (LocalDateTime{2024, 2, 1}));
    EXPECT_EQ(localDateTime(activitySlotDate(ActivityType::month, selected, 28)), (LocalDateTime{2024, 2, 29}));
    EXPECT_EQ(localDateTime(activitySlotDate(ActivityType::year, selected, 0)), (LocalDateTime{2024, 1, 1}));
    EXPECT_EQ(localDateTime(activitySlotDate(ActivityType::year, selected, 10)), (LocalDateTime{2024, 11, 1}));
    EXPECT_EQ(activitySlotDate(ActivityType::day, selected, 0), selected);
}

TEST(ActivityPeriodTest, StepsBetweenPeriods)
{
    struct Case {
        const char* what;
        ActivityType type;
        LocalDateTime from;
        int direction;
        LocalDateTime expected;
    };
    // Day and week steps keep the clock time, while month and year steps land on midnight. A month
    // step shortens the day to fit the target month, so 31 March 2024 goes back to 29 February. A
    // year step lets the day run over instead: 29 February 2024 goes back to 1 March 2023.
    const Case cases[] = {
        {"a day keeps its clock time over the spring change", ActivityType::day, {2026, 3, 7, 10, 15}, +1, {2026, 3, 8, 10, 15}},
        {"a day back", ActivityType::day, {2026, 3, 1, 8}, -1, {2026, 2, 28, 8}},
        {"a week keeps its clock time over the autumn change", ActivityType::week, {2026, 10, 28, 21}, +1, {2026, 11, 4, 21}},
        {"back from 31 March in a leap year", ActivityType::month, {2024, 3, 31, 12}, -1, {2024, 2, 29}},
        {"back from 31 March otherwise", ActivityType::month, {2025, 3, 31, 12}, -1, {2025, 2, 28}},
        {"forward from 31 January", ActivityType::month, {2026, 1, 31, 12}, +1, {2026, 2, 28}},
        {"forward from 15 December", ActivityType::month, {2025, 12, 15, 12}, +1, {2026, 1, 15}},
        {"back from January", ActivityType::month, {2026, 1, 10}, -1, {2025, 12, 10}},
        {"a year back from 29 February", ActivityType::year, {2024, 2, 29, 9}, -1, {2023, 3, 1}},
        {"a year forward", ActivityType::year, {2026, 7, 4, 9}, +1, {2027, 7, 4}},
    };
    ScopedTimeZone zone("America/New_York");
    for (const Case& c : cases)
        EXPECT_EQ(localDateTime(steppedActivityDate(c.type, localInstant(c.from), c.direction)), c.expected) << c.what;
}

}  // namespace
