// The Activity tab's model on the manual clock with a fixed wall clock and zone: the requests of
// each period, stale answers dropped, failures, and the values derived from a report.
#include "state/activity_model.h"
#include "runtime/ManualScheduler.h"
#include "scoped_time_zone.h"
#include "utils/time/local_calendar.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelvanto;
using platform::Instant;
using platform::LocalDateTime;
using platform::localDateTime;
using platform::localInstant;
using testing_support::ScopedTimeZone;

namespace {

// The two times have the same type, so swapping them still compiles: free play comes first,
// courses second. The accuracy values default to zero for tests that look only at the times.
TrackingItemResponse item(std::int64_t freePlay, std::int64_t courses, double timing = 0.0, double hands = 0.0, double feet = 0.0)
{
    return {.freePlayTime = freePlay,
            .coursesTime = courses,
            .timingAccuracy = timing,
            .dynamicConsistencyHands = hands,
            .dynamicConsistencyFeet = feet};
}

// The order of the members matters. The zone is set before the clock turns a local time into an
// instant, the task scheduler is installed before the model exists, and the values the
// dependencies read are built before the model and outlive it. The subscription comes last, so it
// is destroyed before the model and the counter its callback changes.
class ActivityModelTest : public testing::Test {
protected:
    // A request the model has made, with the means to answer it. A test completes or fails the
    // answer when it chooses, which lets it hold several loads open at once.
    struct PendingLoad {
        ActivityReportRequest request;
        runtime::Completer<TrackingResponse> answer;
    };

    ActivityModel::Dependencies dependencies()
    {
        // The functions read the fixture's members when they are called, so a test can change the
        // zone name or switch on the failure after the model has been built.
        return {
            .clock = clock,
            .scheduler = scheduler,
            .timeZoneName =
                [this] {
                    if (timeZoneFailure)
                        return runtime::failedTask<std::string>(
                            std::make_exception_ptr(runtime::Error(runtime::ErrorKind::file, "no zone")));
                    return runtime::completedTask(zoneName);
                },
            .fetchReport =
                [this](const ActivityReportRequest& request) {
                    // Loads are kept in the order they were requested, so a test addresses them by
                    // index; the model waits on the task until the test answers.
                    loads.push_back({request, {}});
                    return loads.back().answer.task();
                },
        };
    }

    // Lets the model's coroutines run as far as they can.
    void settle() { scheduler.runUntilIdle(); }

    ScopedTimeZone zone{"America/New_York"};
    runtime::ManualScheduler scheduler;
    runtime::ScopedTaskScheduler installed{scheduler};
    platform::ManualWallClock clock{localInstant(2026, 3, 11, 10)};  // a Wednesday
    bool timeZoneFailure = false;
    std::string zoneName = "America/New_York";
    std::vector<PendingLoad> loads;
    ActivityModel model{dependencies()};
    int notifications = 0;
    runtime::Subscription listening = model.addListener([this] { ++notifications; });
};

TEST_F(ActivityModelTest, EachTypeAsksForItsPeriodAndKind)
{
    struct Case {
        ActivityType type;
        ActivityReportRequest expected;
    };
    // The clock stands at 11 March 2026. The day is a full 86400 seconds, but the week and the
    // month contain the spring change and are an hour short: the month is 2674800 seconds, 743
    // hours instead of 744. Only the day asks for details, and only the year asks for months
    // instead of days.
    const Case cases[] = {
        {ActivityType::day, {"days", 1773201600, 1773288000, true, "America/New_York"}},
        {ActivityType::week, {"days", 1772946000, 1773547200, false, "America/New_York"}},
        {ActivityType::month, {"days", 1772341200, 1775016000, false, "America/New_York"}},
        {ActivityType::year, {"months", 1767243600, 1798779600, false, "America/New_York"}},
    };
    for (const Case& c : cases) {
        // Emptying the list makes index 0 this case's request and lets the size check prove that
        // one change makes one request.
        loads.clear();
        model.typeChanged(c.type);
        settle();
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].request, c.expected) << activityTypeLabel(c.type);
    }
}

TEST_F(ActivityModelTest, ThePeriodFollowsAZoneChangeMadeWhileTheProgramRuns)
{
    model.typeChanged(ActivityType::day);
    settle();
    // The system's zone changes between two reports; nobody tells the C library.
    ::setenv("TZ", "Europe/Berlin", 1);
    // The environment variable drives the local date arithmetic and this member is the name sent
    // with the request. Both have to change, or the bounds and the name would describe different
    // zones.
    zoneName = "Europe/Berlin";
    auto reload = model.refreshData();
    settle();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].request, (ActivityReportRequest{"days", 1773201600, 1773288000, true, "America/New_York"}));
    // 11 March in Berlin: from 23:00 UTC the day before, as the zone name sent says.
    EXPECT_EQ(loads[1].request, (ActivityReportRequest{"days", 1773183600, 1773270000, true, "Europe/Berlin"}));
    // The selected instant has not moved: 10:00 in New York is 14:00 UTC, which is 15:00 in
    // Berlin.
    EXPECT_EQ(localDateTime(model.selectedDate()).hour, 15) << "the tab's dates are Berlin's too";
}

TEST_F(ActivityModelTest, AChangeDropsTheReportNotifiesAndStoresTheNewOne)
{
    EXPECT_EQ(model.selectedType(), ActivityType::day);
    EXPECT_FALSE(model.report());
    EXPECT_TRUE(loads.empty());  // nothing is loaded until the tab asks

    model.typeChanged(ActivityType::week);
    settle();
    // The change itself notifies once, while the load is still open; storing the answer then gives
    // the second notification.
    EXPECT_EQ(notifications, 1);
    loads[0].answer.complete(TrackingResponse{.overall = item(600, 0)});
    settle();
    EXPECT_EQ(notifications, 2);
    ASSERT_TRUE(model.report());

    const Instant lastWeek = localInstant(2026, 3, 4, 9);
    model.dateChanged(lastWeek);
    // These checks run without settling first: the old report is gone and the listener told by the
    // time the call returns, so figures of the old period are not shown under the new date.
    EXPECT_FALSE(model.report());
    EXPECT_EQ(model.selectedDate(), lastWeek);
    EXPECT_EQ(notifications, 3);

    // Choosing the selected type again goes back to now and reloads.
    clock.advance(std::chrono::minutes(5));
    model.typeChanged(ActivityType::week);
    settle();
    EXPECT_EQ(model.selectedDate(), clock.now());
    // The three loads are the first choice of the week, the date change and this repeated choice.
    EXPECT_EQ(loads.size(), 3u);
}

TEST_F(ActivityModelTest, OnlyTheNewestLoadsAnswerIsKeptInWhateverOrderAnswersArrive)
{
    for (const bool newestFirst : {true, false}) {
        loads.clear();
        model.typeChanged(ActivityType::week);
        settle();
        // The first load is still unanswered here, so the date change leaves two loads open, of
        // which only the second matches the selection.
        model.dateChanged(localInstant(2026, 3, 4, 9));
        settle();
        ASSERT_EQ(loads.size(), 2u);
        // The two answers carry different numbers, so the final comparison tells which one was
        // stored.
        const TrackingResponse stale{.overall = item(1, 1)};
        const TrackingResponse current{.overall = item(2, 2)};
        // With the newest first, the late stale answer must not overwrite the stored one. In the
        // other order it must not appear even for the time until the current one arrives.
        if (newestFirst) {
            loads[1].answer.complete(current);
            settle();
            loads[0].answer.complete(stale);
        } else {
            loads[0].answer.complete(stale);
            settle();
            EXPECT_FALSE(model.report()) << "the stale answer was stored";
            loads[1].answer.complete(current);
        }
        settle();
        ASSERT_TRUE(model.report());
        EXPECT_EQ(*model.report(), current) << (newestFirst ? "newest first" : "newest last");
    }
}

TEST_F(ActivityModelTest, ARefreshKeepsTheReportUntilItsAnswerAndAFailureKeepsIt)
{
    model.typeChanged(ActivityType::month);
    settle();
    loads[0].answer.complete(TrackingResponse{.overall = item(10, 20)});
    settle();

    // Unlike a change of type or date, a refresh asks for the same selection again, so the report
    // on show still fits and stays.
    auto refresh = model.refreshData();
    settle();
    EXPECT_TRUE(model.report());
    loads[1].answer.fail(runtime::ErrorResponse::networkIssue());
    settle();
    ASSERT_TRUE(refresh.isDone());
    // The failure reaches the caller through the refresh task, while the model goes on holding the
    // month's earlier figures.
    EXPECT_THROW(refresh.result(), runtime::ErrorResponse);
    ASSERT_TRUE(model.report());
    EXPECT_EQ(model.report()->overall.coursesTime, 20);

    // The zone name is needed to build the request, so when it cannot be had the refresh fails
    // before fetching and the number of loads stays at 2.
    timeZoneFailure = true;
    auto withoutZone = model.refreshData();
    settle();
    EXPECT_TRUE(withoutZone.hasFailed());
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_TRUE(model.report());
}

TEST_F(ActivityModelTest, DayViewValues)
{
    model.typeChanged(ActivityType::day);
    settle();
    // Before an answer there is no report, and the derived values are empty or absent instead of
    // zero.
    EXPECT_TRUE(model.playtime().empty());
    EXPECT_FALSE(model.timingAccuracy());
    EXPECT_FALSE(model.dynamicConsistency());

    // The interval is there on purpose: its figures differ from the overall ones, so a day view
    // that took its values from the intervals would fail below.
    TrackingResponse report{
        .overall = item(300, 120, 0.5, 0.8, 0.4),
        .details =
            TrackingDetailsResponse{
                .streakNotes = 9, .perfectNotes = 6, .earlyNotes = 1, .lateNotes = 2, .missedNotes = 1, .misplayedNotes = 5},
        .intervals = std::vector{item(1, 1, 0.9)}};
    loads[0].answer.complete(report);
    settle();

    const auto playtime = model.playtime();
    ASSERT_EQ(playtime.size(), 1u);
    // The day is a single slot built from the overall times and dated with the selected date.
    EXPECT_EQ(playtime[0], (PlaytimeDay{model.selectedDate(), {{PlaytimeType::freePlay, 300}, {PlaytimeType::courses, 120}}}));

    const auto timing = model.timingAccuracy();
    ASSERT_TRUE(timing);
    // 6 perfect of 6 + 1 + 2 + 1 = 10 gives 0.6. With the 5 misplayed notes in the divisor it
    // would be 6 / 15 = 0.4.
    EXPECT_DOUBLE_EQ(timing->perfectRatio, 0.6);  // misplayed notes are not counted
    EXPECT_EQ(timing->totalNotes, 0);
    const std::vector<SummaryTimingAccuracyItem> items{{SummaryTimingAccuracyType::perfect, 6},
                                                       {SummaryTimingAccuracyType::early, 1},
                                                       {SummaryTimingAccuracyType::late, 2},
                                                       {SummaryTimingAccuracyType::missed, 1},
                                                       {SummaryTimingAccuracyType::misplayed, 5}};
    EXPECT_EQ(timing->items, items);

    const auto consistency = model.dynamicConsistency();
    ASSERT_TRUE(consistency);
    // The overall value is the mean of hands and feet: (0.8 + 0.4) / 2 = 0.6.
    EXPECT_DOUBLE_EQ(consistency->overall, 0.6);
    EXPECT_EQ(consistency->hands, (SummaryDynamicConsistencyItem{DynamicConsistencyType::hands, 0.8}));

    // The day view has no slot series even when the report has intervals.
    EXPECT_TRUE(model.timingAccuracyData().empty());
    EXPECT_TRUE(model.dynamicConsistencyData().empty());
}

TEST_F(ActivityModelTest, APerfectRatioOfNothingIsZero)
{
    model.typeChanged(ActivityType::day);
    settle();
    // Misplayed notes are left out of the divisor, so 7 of them alone still make it zero. The
    // ratio must then be 0, not the NaN that 0.0 / 0.0 would give.
    loads[0].answer.complete(TrackingResponse{.overall = item(0, 0), .details = TrackingDetailsResponse{.misplayedNotes = 7}});
    settle();
    ASSERT_TRUE(model.timingAccuracy());
    EXPECT_EQ(model.timingAccuracy()->perfectRatio, 0.0);
}

TEST_F(ActivityModelTest, WeekSlotsAreDatedSundayToSaturday)
{
    model.typeChanged(ActivityType::week);
    settle();
    std::vector<TrackingItemResponse> days;
    // Free play and timing grow with the index, so a series shifted by a slot or in the wrong
    // order does not match.
    for (int i = 0; i < 7; ++i)
        days.push_back(item(60 * i, 30, 0.1 * i, 0.5, 0.25));
    loads[0].answer.complete(TrackingResponse{.overall = item(0, 0), .intervals = days});
    settle();

    const auto playtime = model.playtime();
    const auto timing = model.timingAccuracyData();
    const auto consistency = model.dynamicConsistencyData();
    ASSERT_EQ(playtime.size(), 7u);
    ASSERT_EQ(timing.size(), 7u);
    ASSERT_EQ(consistency.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // 10:00 on consecutive dates from Sunday 8 March, over the spring change.
        EXPECT_EQ(localDateTime(playtime[i].date), (LocalDateTime{2026, 3, 8 + i, 10})) << i;
        EXPECT_EQ(playtime[i].entries[0], (PlaytimeEntry{PlaytimeType::freePlay, 60 * i}));
        // Exact comparison of the doubles works because both sides compute the same expression.
        // The date has to be the one playtime gives for that slot, so that the series line up.
        EXPECT_EQ(timing[i], (TimingAccuracyItem{0.1 * i, playtime[i].date}));
        EXPECT_EQ(
            consistency[i].data,
            (std::vector<DynamicConsistencyData>{{0.5, DynamicConsistencyType::hands}, {0.25, DynamicConsistencyType::feet}}));
        EXPECT_EQ(consistency[i].date, playtime[i].date);
    }
    EXPECT_FALSE(model.timingAccuracy());  // no details were asked for
}

TEST_F(ActivityModelTest, AReportWithoutIntervalsGivesEmptySeries)
{
    model.typeChanged(ActivityType::year);
    settle();
    loads[0].answer.complete(TrackingResponse{.overall = item(5000, 0)});
    settle();
    EXPECT_TRUE(model.playtime().empty());
    EXPECT_TRUE(model.timingAccuracyData().empty());
    EXPECT_TRUE(model.dynamicConsistencyData().empty());
    // This value comes from the overall figures, so it is there even when the slot series are
    // empty.
    EXPECT_TRUE(model.dynamicConsistency());
}

TEST_F(ActivityModelTest, NoDataTypeDependsOnWhetherTheSelectedDateIsToday)
{
    EXPECT_EQ(model.noDataType(), ActivityNoDataType::noData);
    // The selection is tested a minute before today's midnight and then exactly on it: 00:00
    // already belongs to today.
    model.dateChanged(localInstant(2026, 3, 10, 23, 59));
    EXPECT_EQ(model.noDataType(), ActivityNoDataType::missed);
    model.dateChanged(localInstant(2026, 3, 11, 0, 0));
    EXPECT_EQ(model.noDataType(), ActivityNoDataType::noData);
    // After midnight the same selected date is no longer today.
    clock.set(localInstant(2026, 3, 12, 0, 0, 1));
    EXPECT_EQ(model.noDataType(), ActivityNoDataType::missed);
}

TEST_F(ActivityModelTest, TheModelNotifiesWhenTheLocalDateChangesAlsoAfterSleep)
{
    // The wall clock and the scheduler move separately: advancing the scheduler fires the check
    // but leaves the time at 23:59:30, so this first check finds the same date.
    clock.set(localInstant(2026, 3, 11, 23, 59, 30));
    scheduler.advance(std::chrono::minutes(1));  // the check before: same date
    const int before = notifications;
    // 30 hours from 23:59:30 on the 11th is 05:59:30 on the 13th. Two midnights have passed, yet
    // the next check notifies only once, because it compares dates and does not count the days
    // between.
    clock.advance(std::chrono::hours(30));  // asleep through midnight
    scheduler.advance(std::chrono::minutes(1));
    EXPECT_EQ(notifications, before + 1);
}

TEST(ActivityFigureTest, MeansOfNothingAreZero)
{
    // The means do not depend on dates, so one instant serves for every item.
    const Instant day{};
    auto timing = [&](std::vector<double> values) {
        std::vector<TimingAccuracyItem> series;
        for (double value : values)
            series.push_back({value, day});
        return timingAccuracyMean(series);
    };
    // Only the two played slots count: (0.9 + 0.8) / 2 = 0.85, where dividing by all seven would
    // give about 0.24. With nothing but zeros no slot is left to divide by, and the result is 0.
    EXPECT_DOUBLE_EQ(timing({0, 0.9, 0, 0.8, 0, 0, 0}), 0.85);  // zeros are slots not played
    EXPECT_EQ(timing({0, 0, 0}), 0.0);
    EXPECT_EQ(timing({}), 0.0);

    auto consistency = [&](std::vector<std::pair<double, double>> values) {
        std::vector<DynamicConsistencyDay> series;
        for (auto [hands, feet] : values)
            series.push_back({{{hands, DynamicConsistencyType::hands}, {feet, DynamicConsistencyType::feet}}, day});
        return dynamicConsistencyMean(series);
    };
    // Hands and feet give 0.4 for the first day and 0.6 for the second, and their mean is 0.5.
    // Skipping the zero, as the timing mean does, would give 2.0 / 3, about 0.67.
    EXPECT_DOUBLE_EQ(consistency({{0.8, 0.0}, {0.6, 0.6}}), 0.5);  // zeros count here
    EXPECT_EQ(consistency({}), 0.0);
}

}  // namespace
