// The Activity tab on the manual clock: header titles and arrows, the events it sends, what the
// list shows for each view and report, stale answers, the reload at a change of date (also after
// sleep), pull to refresh keeping the cards, and the chart filters.
#include "activity_screen_fixture.h"
#include "screens/activity/activity_achievement_widget.h"
#include "screens/activity/activity_dynamic_consistency_widget.h"
#include "screens/activity/activity_header_widget.h"
#include "screens/activity/activity_no_data_widget.h"
#include "screens/activity/activity_playtime_widget.h"
#include "screens/activity/activity_streak_widget.h"
#include "screens/activity/activity_timing_widget.h"
#include "services/analytics/analytics_controller.h"
#include "support/mouse_events.h"

#include <gtest/gtest.h>

using namespace kelvanto;
using namespace std::chrono_literals;
using platform::localInstant;
using testing_support::activityAchievement;
using testing_support::activityItem;
using testing_support::ActivityScreenFixture;

namespace {

// Calls the component's mouse handlers directly, down and then up at the same local point. Neither
// a hit test nor an enabled check stands in between, so a disabled arrow gets the events too and
// the widget itself has to ignore them.
void tap(juce::Component& component, juce::Point<int> at)
{
    component.mouseDown(kelvanto::testing::mouseEventAt(component, at.toFloat()));
    component.mouseUp(kelvanto::testing::mouseEventAt(component, at.toFloat()));
}
// For targets that fill their own component, such as a period button or a legend entry. The
// header's arrows are areas inside one component and need the overload with a point.
void tap(juce::Component& component)
{
    tap(component, component.getLocalBounds().getCentre());
}

// Play times are in seconds. The overall item holds the totals, and the slots share them by
// whole-number division: 1800 over 7 slots gives 257 each, 1799 together, so pass multiples of the
// slot count where the sum of the slots matters.
TrackingResponse played(std::int64_t freePlay, std::int64_t courses, int slots = 0)
{
    TrackingResponse report;
    report.overall = activityItem(freePlay, courses, 0.0, 0.8, 0.4);
    // Without slots the intervals stay unset, which is not the same as slots without rewards: the
    // achievements card is shown for the first and hidden for the second. The check also keeps the
    // divisions below from dividing by zero.
    if (slots > 0)
        report.intervals =
            std::vector<TrackingItemResponse>(static_cast<size_t>(slots), activityItem(freePlay / slots, courses / slots, 0.7));
    return report;
}

class ActivityScreenTest : public ::testing::Test {
protected:
    // The sink is attached before a test body opens a screen, so the event sent on opening is
    // recorded as well. Tests about later events clear the list first.
    ActivityScreenTest()
        : events(analytics::AnalyticsController::instance().client())
    {
    }

    // A fixture whose service answers every request at once with `report`.
    std::unique_ptr<ActivityScreenFixture> answering(platform::Instant now, TrackingResponse report)
    {
        auto fixture = std::make_unique<ActivityScreenFixture>(now);
        // Set before the caller opens the screen, because opening sends the first request. The
        // report is captured by value and returned for each period type alike, so a month can get
        // seven slots unless the test replaces this answer.
        fixture->answerAtOnce = [report](const ActivityReportRequest&) { return report; };
        return fixture;
    }

    // The week view of a fixture that answers at once with `report`.
    std::unique_ptr<ActivityScreenFixture> weekView(TrackingResponse report)
    {
        auto fixture = answering(localInstant(2026, 12, 16, 10), std::move(report));
        fixture->open();
        // The screen opens on the day view, so the week has to be chosen. Settling afterwards lets
        // its report arrive before the caller looks at the cards.
        fixture->model.typeChanged(ActivityType::week);
        fixture->settle();
        return fixture;
    }

    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : events.events)
            names.push_back(event.name);
        return names;
    }

    // Before the fixtures: the dates the tests name are New York dates.
    testing_support::ScopedTimeZone zone{"America/New_York"};
    // Listens to the shared analytics client, so events of several fixtures in one test end up in
    // the same list, in the order they were sent.
    analytics::RecordingAnalyticsSink events;
};

// Day titles go by the local date, not by elapsed hours: 23:00 on December 13 is just 16 hours
// before now and still "Yesterday". Weeks run from Sunday to Saturday and show no year, even
// across New Year, while a month names its year when that differs from the current one. The March
// week starts on the day New York's clocks go forward.
TEST_F(ActivityScreenTest, PeriodTitlesFollowTheTypeAndTheDate)
{
    const auto now = localInstant(2026, 12, 14, 15);  // a Monday
    const struct {
        ActivityType type;
        platform::Instant selected;
        const char* title;
    } cases[] = {
        {ActivityType::day, localInstant(2026, 12, 14, 1), "Today, December 14"},
        {ActivityType::day, localInstant(2026, 12, 13, 23), "Yesterday, December 13"},
        {ActivityType::day, localInstant(2026, 12, 7, 12), "Monday, December 7"},
        {ActivityType::week, now, "Sun, Dec 13 - Sat, Dec 19"},
        {ActivityType::week, localInstant(2026, 3, 11, 10), "Sun, Mar 8 - Sat, Mar 14"},
        {ActivityType::week, localInstant(2026, 1, 1), "Sun, Dec 28 - Sat, Jan 3"},
        {ActivityType::month, now, "December"},
        {ActivityType::month, localInstant(2025, 12, 2), "December 2025"},
        {ActivityType::year, localInstant(2025, 6, 1), "2025"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(activityPeriodTitle(c.type, c.selected, now), c.title);
}

TEST_F(ActivityScreenTest, TheNextArrowWorksOnlyOnceTheNextPeriodHasBegun)
{
    // On a Sunday the week has just begun, so the next one, from December 20, is still ahead and
    // its arrow must be off.
    auto fixture = answering(localInstant(2026, 12, 13, 9), played(600, 0));  // a Sunday
    auto& screen = fixture->open();
    auto& header = *screen.header();

    fixture->model.typeChanged(ActivityType::week);
    fixture->settle();
    EXPECT_EQ(header.dateFormat(), "Sun, Dec 13 - Sat, Dec 19");
    EXPECT_FALSE(header.isNextEnabled());

    fixture->model.typeChanged(ActivityType::day);
    // Puts now past the selected time of day. One day after December 12 at that time then lies
    // behind now instead of exactly on it, which is what lets the next arrow come on after the
    // step back.
    fixture->clock.advance(1s);
    // Drops the events of opening the screen and changing the type, so the lists below hold what
    // the arrow taps send.
    events.events.clear();
    tap(header, header.previousArrowBounds().getCentre());
    fixture->settle();
    EXPECT_EQ(header.dateFormat(), "Yesterday, December 12");
    EXPECT_TRUE(header.isNextEnabled());
    EXPECT_EQ(eventNames(), std::vector<std::string>{"activity_switched_interval"});

    tap(header, header.nextArrowBounds().getCentre());
    fixture->settle();
    EXPECT_EQ(header.dateFormat(), "Today, December 13");
    EXPECT_FALSE(header.isNextEnabled());
    // Tapped while disabled: nothing changes and nothing is sent.
    const auto loadsBefore = fixture->model.selectedDate();
    tap(header, header.nextArrowBounds().getCentre());
    // loadsBefore holds the selected instant, so equality here means that the tap did not move the
    // period.
    EXPECT_EQ(fixture->model.selectedDate(), loadsBefore);
    // Still the single event of the step back: by this expectation the successful step forward
    // adds none, and neither does the disabled tap.
    EXPECT_EQ(eventNames(), std::vector<std::string>{"activity_switched_interval"});
}

TEST_F(ActivityScreenTest, PeriodButtonsSendTheSwitchAndReturnToNowAlsoWhenSelected)
{
    auto fixture = answering(localInstant(2026, 12, 16, 10), played(600, 0));
    auto& header = *fixture->open().header();
    // Moves to December 15, so that the tap on the already selected Day button has a visible
    // effect: it must lead back to the clock's date.
    tap(header, header.previousArrowBounds().getCentre());
    events.events.clear();

    tap(header.typeButton(ActivityType::day));
    fixture->settle();
    EXPECT_TRUE(platform::isSameLocalDate(fixture->model.selectedDate(), fixture->clock.now()));
    tap(header.typeButton(ActivityType::month));
    fixture->settle();
    EXPECT_EQ(fixture->model.selectedType(), ActivityType::month);
    EXPECT_EQ(header.typeButton(ActivityType::month).options().style, KelvantoButtonStyle::selected);
    EXPECT_EQ(header.typeButton(ActivityType::day).options().style, KelvantoButtonStyle::notSelected);

    // The size is asserted before the entries are indexed. The first tap reports a switch from Day
    // to Day, which shows that choosing the selected type again is still sent.
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].name, "activity_switched_type");
    EXPECT_EQ(events.events[0].parameters,
              (analytics::AnalyticsParameters{{"from", std::string("Day")}, {"to", std::string("Day")}}));
    EXPECT_EQ(events.events[1].parameters,
              (analytics::AnalyticsParameters{{"from", std::string("Day")}, {"to", std::string("Month")}}));
}

TEST_F(ActivityScreenTest, SetUpLoadsOnlyWhenSignedInAndSaysSo)
{
    {
        // No answer is set in either block, so a request would stay in loads; an empty list
        // therefore means that nothing was asked for.
        ActivityScreenFixture fixture(localInstant(2026, 12, 16, 10), false);
        auto& screen = fixture.open();
        EXPECT_TRUE(fixture.loads.empty());
        EXPECT_EQ(screen.header(), nullptr);
        EXPECT_NE(screen.signedOutView(), nullptr);
    }
    {
        ActivityScreenFixture fixture(localInstant(2026, 12, 16, 10));
        fixture.open();
        ASSERT_EQ(fixture.loads.size(), 1u);
        EXPECT_TRUE(fixture.loads[0].request.detailed);
    }
    // The signed-out opening is sent too. Both fixtures report to the same sink, hence the order:
    // false from the first block, true from the second.
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].parameters, (analytics::AnalyticsParameters{{"signed_in", false}}));
    EXPECT_EQ(events.events[1].parameters, (analytics::AnalyticsParameters{{"signed_in", true}}));
}

TEST_F(ActivityScreenTest, FiveMinutesOfPlayShowTheCardsAndLessTheEmptyState)
{
    // Free play and courses count together, and the limit is inclusive: 200 + 100 = 300 seconds
    // shows the cards, 199 + 100 = 299 shows the empty state.
    for (auto [seconds, cards] : {std::pair{300, true}, std::pair{299, false}}) {
        auto fixture = answering(localInstant(2026, 12, 16, 10), played(seconds - 100, 100));
        auto& list = *fixture->open().list();
        EXPECT_EQ(list.playtime() != nullptr, cards) << seconds;
        EXPECT_EQ(list.noData() != nullptr, !cards) << seconds;
        if (!cards) {
            EXPECT_EQ(list.noData()->type(), ActivityNoDataType::noData);
        }
    }
}

TEST_F(ActivityScreenTest, EachViewShowsItsCards)
{
    auto fixture = answering(localInstant(2026, 12, 16, 10), played(1800, 1800, 7));
    int dayCards = 0;
    ActivityViewFactories views;
    views.dayTimingCard = [&](const SummaryTimingAccuracy&, int width) {
        ++dayCards;
        auto card = std::make_unique<juce::Component>();
        card->setSize(width, 100);
        return card;
    };
    // This card's height depends on its width, so a list that made it for one width and placed it
    // at another would fail the bounds check below.
    views.dayConsistencyCard = [&](const SummaryDynamicConsistency&, int width) {
        ++dayCards;
        auto card = std::make_unique<juce::Component>();
        card->setSize(width, width / 2);  // a height that follows the width, like wrapped text
        return card;
    };
    auto answer = played(1800, 1800, 7);
    answer.details = TrackingDetailsResponse{.perfectNotes = 4};
    // Replaces the plain answer before open(), so that the very first day report already carries
    // the details.
    fixture->answerAtOnce = [answer](const ActivityReportRequest&) { return answer; };
    auto& list = *fixture->open(375, 760, views).list();

    // The day view: streaks, playtime, the play-along summary cards, achievements.
    EXPECT_NE(list.streak(), nullptr);
    EXPECT_NE(list.playtime(), nullptr);
    EXPECT_NE(list.dayTimingCard(), nullptr);
    EXPECT_NE(list.dayConsistencyCard(), nullptr);
    // At least one call for each of the two cards; the list may make a card more than once, so the
    // exact number is left open.
    EXPECT_GE(dayCards, 2);
    EXPECT_EQ(list.dayTimingCard()->getWidth(), 375 - 32) << "made for the list's width";
    // The list leaves 16 at each side, 375 - 32 = 343, and 16 between cards. The height is 343 / 2
    // = 171 in whole numbers, as the factory above sets it.
    EXPECT_EQ(list.dayConsistencyCard()->getBounds(), juce::Rectangle<int>(16, list.dayTimingCard()->getBottom() + 16, 343, 171));
    EXPECT_NE(list.achievements(), nullptr);  // no list in the report: the title alone
    EXPECT_EQ(list.dayTimingCard()->getY(), list.playtime()->getBottom() + 16);

    fixture->model.typeChanged(ActivityType::week);
    fixture->settle();
    EXPECT_NE(list.streak(), nullptr);
    ASSERT_NE(list.timing(), nullptr);
    ASSERT_NE(list.consistency(), nullptr);
    EXPECT_EQ(list.achievements(), nullptr) << "no day of the week has a reward";

    fixture->model.typeChanged(ActivityType::month);
    fixture->settle();
    EXPECT_EQ(list.streak(), nullptr);
    EXPECT_EQ(list.achievements(), nullptr);
    ASSERT_NE(list.playtime(), nullptr);
    // The empty places keep their space: 16 for the missing streak card, 16 at the top.
    EXPECT_EQ(list.playtime()->getY(), 32);
    // At the foot, too, 32 remain below the last card of the month, although no achievements card
    // follows it.
    EXPECT_EQ(list.getHeight(), list.consistency()->getBottom() + 32);
}

// The same absence means different things. A missing report, or slots that hold no rewards, hide
// the card. Missing intervals in a week, or an unset list in a day, show it, while a day's list
// that is present but empty hides it.
TEST_F(ActivityScreenTest, AchievementsShowPerDayOfTheShownWeekOrNotAtAll)
{
    const auto selected = localInstant(2026, 3, 11, 10);
    TrackingResponse week = played(3600, 0, 7);
    EXPECT_FALSE(ActivityAchievementWidget::isShown(ActivityType::week, week));
    EXPECT_FALSE(ActivityAchievementWidget::isShown(ActivityType::week, std::nullopt));
    (*week.intervals)[1].achievements = std::vector{activityAchievement("EarnedTensionRods", 2, "Basic", 3)};
    (*week.intervals)[5].achievements = std::vector{activityAchievement("EarnedDrumHead", 2, "Challenging"),
                                                    activityAchievement("EarnedDrumKey", 4, "Challenging", 0, 2)};
    ASSERT_TRUE(ActivityAchievementWidget::isShown(ActivityType::week, week));
    ActivityAchievementWidget card(ActivityType::week, selected, week, {}, "https://service.example");
    // Three rewards give three rows, but just the days that have some get a heading. The week of
    // March 11 starts on Sunday, March 8, so slot 1 is Monday the 9th and slot 5 is Friday the
    // 13th.
    EXPECT_EQ(card.rowCount(), 3);
    EXPECT_EQ(card.headings(), (std::vector<juce::String>{"Mon, Mar 9", "Fri, Mar 13"}));

    TrackingResponse noIntervals = played(3600, 0);
    EXPECT_TRUE(ActivityAchievementWidget::isShown(ActivityType::week, noIntervals));

    TrackingResponse day = played(3600, 0);
    EXPECT_TRUE(ActivityAchievementWidget::isShown(ActivityType::day, day));
    // emplace() makes the list exist with nothing in it, in contrast to the unset list just
    // checked.
    day.overall.achievements.emplace();
    EXPECT_FALSE(ActivityAchievementWidget::isShown(ActivityType::day, day));

    // A drum key stands for the whole course and its title names no chapter, whereas tension rods
    // name the chapter they were earned in.
    EXPECT_EQ(ActivityAchievementItem::title(activityAchievement("EarnedDrumKey", 4, "Challenging", 0, 1)),
              "Rock Foundations Completed");
    EXPECT_EQ(ActivityAchievementItem::title(activityAchievement("EarnedTensionRods", 2, "Basic", 3)),
              "Rock Foundations Chapter 2");
}

TEST_F(ActivityScreenTest, AchievementPicturesAskForTheChaptersCoverArt)
{
    TrackingResponse day = played(3600, 0);
    day.overall.achievements = std::vector{activityAchievement("EarnedDrumHead", 2, "Challenging"),
                                           activityAchievement("EarnedTensionRods", 1, "Basic", 2)};
    std::vector<juce::String> covers;
    ActivityViewFactories views;
    // Notes the address the card asks for and returns an empty component, so no picture has to be
    // fetched. The covers list is declared before the card and so outlives it.
    views.achievementPicture = [&](const TrackingAchievementResponse&, const juce::String& cover) {
        covers.push_back(cover);
        return std::make_unique<juce::Component>();
    };
    ActivityAchievementWidget card(ActivityType::day, {}, day, views, "https://service.example");
    // Gives the card its own preferred height for the width, as the list would, so that its rows
    // are laid out. The covers must come in the order of the report's rewards.
    card.setBounds(0, 0, 343, card.heightForWidth(343));
    EXPECT_EQ(covers,
              (std::vector<juce::String>{"https://service.example/courses/3/chapters/12/album-art",
                                         "https://service.example/courses/3/chapters/11/album-art"}));
}

TEST_F(ActivityScreenTest, StreakCardCountsAndCirclesOfTheCurrentWeek)
{
    EXPECT_EQ(activityStreakText(1), "1 day");
    EXPECT_EQ(activityStreakText(0), "0 days");
    EXPECT_EQ(activityStreakText(12), "12 days");

    platform::ManualWallClock clock(localInstant(2026, 12, 16, 10));  // Wednesday
    // Slot 0 is Sunday. An entry can be true, false or unset, and the list may be shorter than the
    // week: here four entries are given, and circle 6 has none.
    const TrackingStreakResponse streak{.currentStreak = 2, .longestStreak = 5, .weekStreak = {true, false, std::nullopt, true}};

    ActivityStreakWidget day(clock, ActivityType::day, localInstant(2026, 12, 15, 9), streak);
    day.setBounds(0, 0, 343, day.heightForWidth(343));
    EXPECT_STREQ(day.circleImage(0), ActivityStreakWidget::streakImage);
    EXPECT_STREQ(day.circleImage(1), ActivityStreakWidget::missedImage);
    EXPECT_STREQ(day.circleImage(2), ActivityStreakWidget::emptyImage);
    EXPECT_STREQ(day.circleImage(3), ActivityStreakWidget::streakImage);
    EXPECT_STREQ(day.circleImage(6), ActivityStreakWidget::emptyImage) << "missing entries are empty";
    // The ring follows the selected date, not today: December 15 is a Tuesday, slot 2, while the
    // clock stands on Wednesday, slot 3.
    EXPECT_EQ(day.ringedCircle(), 2);

    ActivityStreakWidget lastWeek(clock, ActivityType::day, localInstant(2026, 12, 9), streak);
    // The circles belong to the current week, so a selected day of the week before has no circle
    // to ring. The week view has no single day to mark and rings none either.
    EXPECT_EQ(lastWeek.ringedCircle(), std::nullopt);
    ActivityStreakWidget week(clock, ActivityType::week, localInstant(2026, 12, 16), streak);
    EXPECT_EQ(week.ringedCircle(), std::nullopt);

    ActivityStreakWidget withoutInfo(clock, ActivityType::day, clock.now(), std::nullopt);
    EXPECT_LT(withoutInfo.heightForWidth(343), day.heightForWidth(343));
}

// Courses without chapters are left out. Among the others one without keys goes first, so course 3
// beats course 2 although it comes later; when both have keys, course 2 is suggested. With no
// candidate the result is empty, and callers must check it before use.
TEST_F(ActivityScreenTest, TheSuggestedCourseHasChaptersAndPreferablyNoKeys)
{
    const auto course = [](std::int64_t id, std::int64_t chapters, std::int64_t keys) {
        return Course{.id = id, .chapterCount = chapters, .earnedDrumKeys = keys};
    };
    EXPECT_EQ(ActivityNoDataWidget::suggestedCourse({course(1, 0, 0), course(2, 3, 1), course(3, 4, 0)})->id, 3);
    EXPECT_EQ(ActivityNoDataWidget::suggestedCourse({course(1, 0, 0), course(2, 3, 1), course(3, 4, 2)})->id, 2);
    EXPECT_FALSE(ActivityNoDataWidget::suggestedCourse({course(1, 0, 0)}).has_value());
    EXPECT_FALSE(ActivityNoDataWidget::suggestedCourse({}).has_value());
}

// A tap on the suggested course card stores the course's chapters, which notifies the course
// holder while the tap is still opening the course: the card must still be there afterwards.
TEST_F(ActivityScreenTest, TheSuggestedCourseCardStaysThroughUpdatesThatKeepTheSuggestion)
{
    // 200 seconds of play stay below the five-minute limit, which brings up the empty state that
    // holds the course card.
    auto fixture = answering(localInstant(2026, 12, 16, 10), played(100, 100));
    fixture->courses.updateCourses({Course{.id = 1, .title = "First", .chapterCount = 2}});
    int made = 0;
    ActivityViewFactories views;
    views.courseCard = [&made](const Course&, int width) {
        ++made;
        auto card = std::make_unique<juce::Component>();
        card->setSize(width, 120);
        return card;
    };
    auto& list = *fixture->open(375, 760, views).list();
    ASSERT_NE(list.noData(), nullptr);
    const auto* emptyState = list.noData();
    // The count is taken as a baseline because opening may make the card more than once; what
    // matters is that it does not rise later.
    const int madeAtOpen = made;
    ASSERT_GT(madeAtOpen, 0);

    fixture->courses.updateChapters({Chapter{.id = 11, .courseId = 1}});
    auto refresh = fixture->model.refreshData();
    fixture->settle();
    EXPECT_EQ(list.noData(), emptyState) << "the same suggestion keeps its card";
    // Checked besides the pointer, because the same empty state could still have rebuilt the
    // course card inside it.
    EXPECT_EQ(made, madeAtOpen);

    fixture->courses.updateCourses({Course{.id = 2, .title = "Second", .chapterCount = 1}});
    // There is no settling after the update: the course holder's notification has to reach the
    // empty state within the call itself.
    ASSERT_NE(list.noData(), nullptr);
    EXPECT_EQ(list.noData()->suggestion()->id, 2);
    EXPECT_GT(made, madeAtOpen) << "a new suggestion makes its own card";
}

TEST_F(ActivityScreenTest, AnOlderPeriodsLateAnswerNeverReplacesTheNewerOne)
{
    // With no immediate answer set, each request waits in loads: 0 is the day from opening, 1 the
    // week, 2 the year. The test can then answer them in an order of its own.
    ActivityScreenFixture fixture(localInstant(2026, 12, 16, 10));
    auto& list = *fixture.open().list();
    fixture.model.typeChanged(ActivityType::week);
    fixture.model.typeChanged(ActivityType::year);
    ASSERT_EQ(fixture.loads.size(), 3u);
    EXPECT_TRUE(fixture.screen->list()->isEmpty());

    fixture.loads[2].answer.complete(played(7200, 0, 12));
    fixture.settle();
    ASSERT_NE(list.playtime(), nullptr);
    EXPECT_EQ(list.playtime()->totalText(), "2 hours");
    // Both answers belong to periods that have been left. If either were taken, the total would no
    // longer read "2 hours" and the chart would lose its 12 slots.
    fixture.loads[1].answer.complete(played(600, 0, 7));
    fixture.loads[0].answer.complete(played(900, 0));
    fixture.settle();
    EXPECT_EQ(fixture.model.selectedType(), ActivityType::year);
    EXPECT_EQ(list.playtime()->totalText(), "2 hours");
    EXPECT_EQ(list.playtime()->chart().layout().slotCount(), 12);
}

TEST_F(ActivityScreenTest, ANewLocalDateMovesTheHeaderOnAndReloadsAlsoAfterSleep)
{
    ActivityScreenFixture fixture(localInstant(2026, 12, 16, 23, 59, 30));
    fixture.answerAtOnce = [](const ActivityReportRequest&) { return played(100, 0); };
    auto& screen = fixture.open();
    auto& header = *screen.header();
    EXPECT_EQ(header.dateFormat(), "Today, December 16");
    EXPECT_FALSE(header.isNextEnabled());
    EXPECT_EQ(screen.list()->noData()->type(), ActivityNoDataType::noData);

    int requests = 0;
    // Swapped in after opening, so the counter starts with the reloads and leaves out the first
    // load.
    fixture.answerAtOnce = [&requests](const ActivityReportRequest&) {
        ++requests;
        return played(100, 0);
    };
    // Ends at 23:59:59, one second short of the date change. The next two seconds cross the whole
    // minute at midnight.
    fixture.play(29s);
    EXPECT_EQ(requests, 0);
    fixture.play(2s);  // past midnight, checked at the whole minute
    EXPECT_EQ(requests, 1) << "the period is loaded again on the new date";
    EXPECT_EQ(header.dateFormat(), "Yesterday, December 16");
    // The next day at the selected clock time (23:59:30) is still ahead.
    EXPECT_FALSE(header.isNextEnabled());
    // The same 100 seconds now belong to a past day, so the empty state changes from noData to
    // missed.
    EXPECT_EQ(screen.list()->noData()->type(), ActivityNoDataType::missed);

    // Asleep for two days: the wall clock jumps, the scheduler's does not; the next minute's
    // check sees the new date.
    fixture.clock.advance(48h);
    // A little over a minute makes sure that one whole-minute check falls inside. Although two
    // more dates have passed, one reload is enough.
    fixture.play(61s);
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(header.dateFormat(), "Wednesday, December 16");
    // One day after the selected time is December 17 at 23:59:30, which now lies behind the clock
    // on December 19.
    EXPECT_TRUE(header.isNextEnabled());
}

TEST_F(ActivityScreenTest, PullToRefreshKeepsTheCardsAndTheirFiltersWhileANewPeriodMakesNewOnes)
{
    auto week = weekView(played(7 * 1800, 7 * 900, 7));
    auto& fixture = *week;
    auto& list = *fixture.screen->list();
    auto* playtime = list.playtime();
    auto* consistency = list.consistency();
    ASSERT_NE(playtime, nullptr);
    // The total is 7 * 1800 + 7 * 900 = 18900 seconds, or 5 hours 15 minutes, and the text gives
    // the full hours. After the refresh 37800 seconds, 10.5 hours, read "10 hours" in the same
    // way.
    EXPECT_EQ(playtime->totalText(), "5 hours");
    tap(playtime->legendEntry(PlaytimeType::courses));
    tap(consistency->legendEntry(DynamicConsistencyType::feet));
    EXPECT_EQ(playtime->filter(), PlaytimeType::courses);

    // From here on the service answers later, as a real one does.
    fixture.answerAtOnce = nullptr;
    auto refresh = fixture.model.refreshData();
    fixture.settle();
    // Requests that were answered at once are not kept in loads, so the refresh is the first
    // entry.
    ASSERT_EQ(fixture.loads.size(), 1u);
    EXPECT_EQ(list.playtime(), playtime) << "the old report stays while the refresh runs";
    fixture.loads[0].answer.complete(played(7 * 3600, 7 * 1800, 7));
    fixture.settle();
    // The same widget must take the new report. A rebuilt card would lose the filter chosen above
    // and start its bars again.
    EXPECT_EQ(list.playtime(), playtime);
    EXPECT_EQ(list.consistency(), consistency);
    EXPECT_EQ(playtime->totalText(), "10 hours");
    EXPECT_EQ(playtime->filter(), PlaytimeType::courses);
    EXPECT_EQ(consistency->filter(), DynamicConsistencyType::feet);

    fixture.model.typeChanged(ActivityType::month);
    // Checked before any settling: the type change itself has to clear the list, not the arrival
    // of the month's report.
    EXPECT_TRUE(list.isEmpty()) << "a new period empties the list at once";
    fixture.loads.back().answer.complete(played(31 * 60, 0, 31));
    fixture.settle();
    ASSERT_NE(list.playtime(), nullptr);
    EXPECT_EQ(list.playtime()->filter(), std::nullopt);
    EXPECT_EQ(list.playtime()->chart().layout().slotCount(), 31);
}

TEST_F(ActivityScreenTest, LegendTapsToggleTheFilterAndRestartTheBars)
{
    auto week = weekView(played(7 * 600, 7 * 300, 7));
    auto& fixture = *week;
    auto& playtime = *fixture.screen->list()->playtime();
    EXPECT_EQ(playtime.animationValue(), 0.0);
    fixture.play(500ms);
    EXPECT_EQ(playtime.animationValue(), 0.0) << "the bars wait 600 ms";
    // 1700 ms in all, which covers the 600 ms wait and the whole growth of the bars.
    fixture.play(1200ms);
    EXPECT_NEAR(playtime.animationValue(), 1.0, 1e-9);

    tap(playtime.legendEntry(PlaytimeType::freePlay));
    EXPECT_EQ(playtime.filter(), PlaytimeType::freePlay);
    EXPECT_TRUE(playtime.legendEntry(PlaytimeType::courses).isDimmed());
    EXPECT_LT(playtime.animationValue(), 0.1) << "the bars grow again from 0";
    // With a filter set, a tap on the other entry clears it instead of switching to that entry.
    // The consistency card below follows the same rule.
    tap(playtime.legendEntry(PlaytimeType::courses));
    EXPECT_EQ(playtime.filter(), std::nullopt);
    EXPECT_FALSE(playtime.legendEntry(PlaytimeType::courses).isDimmed());
    // 7 * 600 = 4200 seconds of free play, which is 1 hour 10 minutes.
    EXPECT_EQ(playtime.legendEntry(PlaytimeType::freePlay).total(), juce::String("1h 10m"));

    auto& consistency = *fixture.screen->list()->consistency();
    tap(consistency.legendEntry(DynamicConsistencyType::hands));
    EXPECT_EQ(consistency.filter(), DynamicConsistencyType::hands);
    tap(consistency.legendEntry(DynamicConsistencyType::feet));
    EXPECT_EQ(consistency.filter(), std::nullopt);

    // The day view's legend only names the bars.
    fixture.model.typeChanged(ActivityType::day);
    fixture.settle();
    // Fetched anew, because the type change removed the week's cards; the references playtime and
    // consistency must not be used from here on.
    auto& dayPlaytime = *fixture.screen->list()->playtime();
    tap(dayPlaytime.legendEntry(PlaytimeType::courses));
    EXPECT_EQ(dayPlaytime.filter(), std::nullopt);
}

// The type changes at 300 ms, before the 600 ms wait is over. The two seconds afterwards pass the
// moment at which the removed cards would have started, so a callback left behind would run here,
// and they also let the year's bars finish.
TEST_F(ActivityScreenTest, CardsGoneBeforeTheirBarsStartLeaveNothingBehind)
{
    auto week = weekView(played(3600, 1800, 7));
    auto& fixture = *week;
    fixture.play(300ms);
    fixture.model.typeChanged(ActivityType::year);  // the week's cards go before their start
    fixture.play(2s);
    EXPECT_NEAR(fixture.screen->list()->playtime()->animationValue(), 1.0, 1e-9);
}

TEST_F(ActivityScreenTest, ASpinnerShowsWhileANewPeriodLoadsAndStopsOnFailure)
{
    ActivityScreenFixture fixture(localInstant(2026, 12, 16, 10));
    auto& screen = fixture.open();
    ASSERT_EQ(fixture.loads.size(), 1u);
    EXPECT_TRUE(fixture.model.isLoading());
    // The failure travels through the same pending answer as a report would. It must end the
    // loading state and leave the list empty and fully transparent.
    fixture.loads[0].answer.fail(std::make_exception_ptr(runtime::Error(runtime::ErrorKind::webService, "network-issue")));
    fixture.settle();
    EXPECT_FALSE(fixture.model.isLoading());
    EXPECT_TRUE(screen.list()->isEmpty());
    EXPECT_EQ(screen.list()->getAlpha(), 0.0f);
}

}  // namespace
