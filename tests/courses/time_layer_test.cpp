// The time layer: local calendar arithmetic across daylight-saving changes, the time-zone name
// from the system's places, US English date texts and the date-change watcher.
#include "support/temporary_folder.h"
#include "runtime/ManualScheduler.h"
#include "scoped_time_zone.h"
#include "services/platform/date_text.h"
#include "utils/time/local_calendar.h"
#include "services/platform/local_date_watcher.h"
#include "services/platform/time_zone_name.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kelvanto;
using namespace kelvanto::platform;
using testing_support::ScopedTimeZone;

namespace {

// Checks the conversion between local clock fields and moments, the lookup of the zone's name, the
// date texts and the watcher that reports a new local date. Calendar tests set the process's zone
// first, since the conversions depend on it. The name lookup reads a temporary folder that stands
// in for the system's places, so its results do not depend on the machine. The watcher runs on a
// manual wall clock and a manual scheduler, which the tests move together, or apart to imitate
// sleep.
Instant unixTime(std::int64_t seconds)
{
    return Instant{std::chrono::milliseconds{seconds * 1000}};
}

TEST(LocalCalendarTest, ClockTimesResolveToOneMomentAcrossDaylightSavingChanges)
{
    struct Case {
        const char* what;
        const char* zone;
        LocalDateTime fields;
        std::int64_t expected;  // cross-checked with date(1)
    };
    // Fields outside their range are carried over, so day 0 of March 2026 is 28 February. In a gap
    // the time moves on by the gap's length: 02:30 on 8 March is 1772946000 + 9000 s, which a New
    // York clock shows as 03:30. Of two equal clock times the earlier moment is taken: 01:30 on 1
    // November is 5400 s after midnight, still in daylight time.
    const Case cases[] = {
        {"a plain midnight", "America/New_York", {2026, 3, 8}, 1772946000},
        {"a skipped half hour moves forward by the gap", "America/New_York", {2026, 3, 8, 2, 30}, 1772955000},
        {"a repeated half hour is its first occurrence", "America/New_York", {2026, 11, 1, 1, 30}, 1793511000},
        {"a skipped midnight is the day's first moment", "America/Santiago", {2026, 9, 6}, 1788667200},
        {"Berlin's spring-forward Sunday begins at midnight", "Europe/Berlin", {2026, 3, 29}, 1774738800},
        {"day 0 is the last day of the month before", "America/New_York", {2026, 3, 0}, 1772254800},
        {"month 13 is January of the next year", "Europe/Berlin", {2025, 13, 1}, 1767222000},
        {"day 32 of January is 1 February", "Europe/Berlin", {2026, 1, 32}, 1769900400},
        {"month 0 is December of the year before", "Europe/Berlin", {2026, 0, 15}, 1765753200},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(unixSeconds(localInstant(c.fields)), c.expected) << c.what;
    }
}

TEST(LocalCalendarTest, LocalFieldsAndWeekdaysOfMoments)
{
    ScopedTimeZone zone("America/New_York");
    // This moment is what the skipped 02:30 resolves to, and it reads back as 03:30: fields inside
    // a gap do not survive a round trip.
    const LocalDateTime local = localDateTime(unixTime(1772955000) + std::chrono::milliseconds(250));
    EXPECT_EQ(local, (LocalDateTime{2026, 3, 8, 3, 30, 0, 250}));
    EXPECT_EQ(local.weekday(), 0);  // Sunday
    EXPECT_EQ((LocalDateTime{2026, 3, 14}.weekday()), 6);
    // Moments before 1970 must round down. Rounding towards zero would give second 0 and a
    // millisecond of -1 instead of 59 and 999.
    EXPECT_EQ(localDateTime(Instant{std::chrono::milliseconds{-1}}), (LocalDateTime{1969, 12, 31, 18, 59, 59, 999}));
}

TEST(LocalCalendarTest, DaysKeepTheirClockTimeAndMidnightsStayMidnights)
{
    ScopedTimeZone zone("America/New_York");
    // Saturday 10:00 EST plus one day is Sunday 10:00 EDT: 23 hours later.
    const Instant saturday = localInstant(2026, 3, 7, 10);
    const Instant sunday = addLocalDays(saturday, 1);
    EXPECT_EQ(localDateTime(sunday), (LocalDateTime{2026, 3, 8, 10}));
    EXPECT_EQ(sunday - saturday, std::chrono::hours(23));
    EXPECT_EQ(localDateTime(addLocalDays(sunday, -1)), (LocalDateTime{2026, 3, 7, 10}));
    // The fall-back day lasts 25 hours from midnight to midnight.
    const Instant fallBack = startOfLocalDay(localInstant(2026, 11, 1, 23, 59));
    // The day begins in daylight time although 23:59 is already in standard time, so the offset
    // has to be worked out for midnight itself and not taken from the given moment.
    EXPECT_EQ(unixSeconds(fallBack), 1793505600);
    // Stepping a local day from midnight reaches the next midnight 25 hours on. A fixed 24 hours
    // would end at 23:00 on the same date, and the difference would be 0.
    EXPECT_EQ(startOfLocalDay(addLocalDays(fallBack, 1)) - fallBack, std::chrono::hours(25));
    EXPECT_TRUE(isSameLocalDate(fallBack, localInstant(2026, 11, 1, 23, 59, 59, 999)));
    EXPECT_FALSE(isSameLocalDate(fallBack, localInstant(2026, 11, 2)));
}

TEST(LocalCalendarTest, MonthLengthsAndUnixSeconds)
{
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2025, 2), 28);
    // A century year is a leap year only when it divides by 400, so 2000 has 29 days in February
    // and 1900 has 28.
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2026, 4), 30);
    EXPECT_EQ(daysInMonth(2026, 12), 31);
    // The milliseconds are cut off: 999 ms do not round up to the next second.
    EXPECT_EQ(unixSeconds(Instant{std::chrono::milliseconds{1772946000999}}), 1772946000);
}

class TimeZoneNameTest : public testing::Test {
protected:
    TimeZoneNameTest()
    {
        sources.zoneinfoFolder = folder.path() / "zoneinfo";
        // The folders have to exist before the zone files are written, because an ofstream does
        // not create them and would fail silently.
        std::filesystem::create_directories(sources.zoneinfoFolder / "America" / "Argentina");
        std::ofstream(sources.zoneinfoFolder / "America" / "Argentina" / "Buenos_Aires") << "TZif";
        std::ofstream(sources.zoneinfoFolder / "EST5EDT") << "TZif";
        // The link and the file are only named here, not created, so a test starts with neither
        // and adds what it needs.
        sources.localtimeLink = folder.path() / "localtime";
        sources.timezoneFile = folder.path() / "timezone";
    }

    // The target need not exist, since the tests are about the text of the link. A second call
    // within one test would throw, because the link is already there.
    void linkLocaltimeTo(const std::string& target) { std::filesystem::create_symlink(target, sources.localtimeLink); }
    void writeTimezoneFile(const std::string& text) { std::ofstream(sources.timezoneFile) << text; }

    testing_support::TemporaryFolder folder;
    TimeZoneSources sources;
};

TEST_F(TimeZoneNameTest, TheVariableComesFirstWhenItNamesAZone)
{
    // The link and the file name different zones, so a fallback to Berlin shows both that the
    // variable was rejected and that the link comes before the file.
    linkLocaltimeTo("/usr/share/zoneinfo/Europe/Berlin");
    writeTimezoneFile("Europe/Paris\n");
    struct Case {
        const char* tz;
        const char* expected;
    };
    // A leading colon is dropped. A bare name needs a file in the prepared zone folder, whereas an
    // absolute path gives the part after zoneinfo, without posix/. Asia/Tokyo has no file in that
    // folder and is accepted through its path.
    const Case cases[] = {
        {"America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires"},
        {":America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires"},
        {"EST5EDT", "EST5EDT"},
        {":/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {"/usr/share/zoneinfo/posix/Asia/Tokyo", "Asia/Tokyo"},
        {"EST5EDT,M3.2.0,M11.1.0", "Europe/Berlin"},  // a rule, not a name
        {"Mars/Olympus_Mons", "Europe/Berlin"},  // no such zone file
        {"../../etc/passwd", "Europe/Berlin"},
        {"", "UTC"},
    };
    for (const Case& c : cases) {
        sources.tzVariable = c.tz;
        EXPECT_EQ(localTimeZoneName(sources), c.expected) << c.tz;
    }
}

TEST_F(TimeZoneNameTest, TheSystemLinkThenTheTimezoneFileThenUtc)
{
    // The sources are added from the lowest rank to the highest, so each answer replaces the one
    // before: UTC with nothing present, then the file with its blanks trimmed, then the link,
    // which may be relative.
    EXPECT_EQ(localTimeZoneName(sources), "UTC");
    writeTimezoneFile("  Europe/Paris \n");
    EXPECT_EQ(localTimeZoneName(sources), "Europe/Paris");
    linkLocaltimeTo("../usr/share/zoneinfo/America/Argentina/Buenos_Aires");
    EXPECT_EQ(localTimeZoneName(sources), "America/Argentina/Buenos_Aires");
}

TEST_F(TimeZoneNameTest, MalformedSystemFilesAreSkipped)
{
    // The target has no zoneinfo part to take a name from, and the file's text holds more than a
    // zone name. Both are passed over, which leaves UTC.
    linkLocaltimeTo("/somewhere/else");
    writeTimezoneFile("Europe/Paris; rm -rf /\n");
    EXPECT_EQ(localTimeZoneName(sources), "UTC");
}

TEST(DateTextTest, UsEnglishSkeletons)
{
    const LocalDateTime monday{2026, 12, 14, 9, 5};
    struct Case {
        DateSkeleton skeleton;
        const char* expected;
    };
    const Case cases[] = {
        {DateSkeleton::monthWeekdayDay, "Monday, December 14"},
        {DateSkeleton::shortMonthWeekdayDay, "Mon, Dec 14"},
        {DateSkeleton::month, "December"},
        {DateSkeleton::yearMonth, "December 2026"},
        {DateSkeleton::year, "2026"},
        {DateSkeleton::shortWeekday, "Mon"},
        {DateSkeleton::day, "14"},
        {DateSkeleton::shortMonth, "Dec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDate(monday, c.skeleton), c.expected);
    // The day is written without a leading zero and the weekday is worked out from the date
    // fields.
    EXPECT_EQ(formatDate(LocalDateTime{2026, 9, 5}, DateSkeleton::shortMonthWeekdayDay), "Sat, Sep 5");
    EXPECT_EQ(formatDate(LocalDateTime{2027, 1, 3}, DateSkeleton::monthWeekdayDay), "Sunday, January 3");
}

TEST(DateTextTest, MomentsAreWrittenInLocalTime)
{
    ScopedTimeZone zone("America/New_York");
    // 03:00 UTC on Monday is still Sunday evening in New York.
    EXPECT_EQ(formatDate(unixTime(1797822000), DateSkeleton::monthWeekdayDay), "Sunday, December 20");
}

class LocalDateWatcherTest : public testing::Test {
protected:
    // Declared first because the clock's starting time is built from local fields. The watcher
    // comes last: it takes the clock and the scheduler and its callback writes the counter, so
    // these have to exist before it and outlive it.
    ScopedTimeZone zone{"Europe/Berlin"};
    runtime::ManualScheduler scheduler;
    ManualWallClock clock{localInstant(2026, 12, 14, 23, 58, 30)};
    int changes = 0;
    LocalDateWatcher watcher{clock, scheduler, [this] { ++changes; }};

    // Moves both clocks on together, as they do while the machine is awake.
    void pass(std::chrono::milliseconds duration)
    {
        // The wall clock goes first, so that a check run by the scheduler reads the time after the
        // step. In the other order the check at midnight would still see the old date.
        clock.advance(duration);
        scheduler.advance(duration);
    }
};

TEST_F(LocalDateWatcherTest, ReportsMidnightWithinAMinuteAndOnlyOnce)
{
    pass(std::chrono::seconds(89));  // 23:59:59
    EXPECT_EQ(changes, 0);
    pass(std::chrono::seconds(1));  // 00:00:00, the check of the whole minute
    EXPECT_EQ(changes, 1);
    // Leads to 01:30 on the same new date, so the checks in between must stay silent.
    pass(std::chrono::minutes(90));
    EXPECT_EQ(changes, 1);
}

TEST_F(LocalDateWatcherTest, ReportsADateChangeMissedWhileTheMachineSlept)
{
    // Asleep for two days: the wall clock jumps, the scheduler's clock stood still.
    clock.advance(std::chrono::hours(48));
    // The wall clock alone does not trigger a report; the watcher looks at it when the scheduler
    // runs its check.
    EXPECT_EQ(changes, 0);
    pass(std::chrono::seconds(60));
    // Two midnights have passed but there is one report: the callback says that the date differs
    // from the last one seen, not how many days went by.
    EXPECT_EQ(changes, 1);
}

TEST(LocalDateWatcherWaitTest, WaitsUntilTheNextWholeMinute)
{
    // Exactly on a minute the wait is a full 60 seconds and not 0, so a check that has just run is
    // not due again at once. At 150 s the next whole minute is 180 s, which leaves 30 s.
    EXPECT_EQ(LocalDateWatcher::untilNextMinute(unixTime(120)), std::chrono::milliseconds(60'000));
    EXPECT_EQ(LocalDateWatcher::untilNextMinute(unixTime(150)), std::chrono::milliseconds(30'000));
    EXPECT_EQ(LocalDateWatcher::untilNextMinute(unixTime(179) + std::chrono::milliseconds(999)), std::chrono::milliseconds(1));
}

}  // namespace
