// The Activity tab: each period's view with a played report (the week also across the change to
// summer time), the empty state, and a new period loading. New York time, the wall clock at
// Saturday 19 December 2026, 20:00; the charts' animations settled.
#include "scene_registry.h"

#include "activity_screens/activity_screen_fixture.h"

namespace kelvanto::scenes {
namespace {

using namespace std::chrono_literals;
using testing_support::activityAchievement;
using testing_support::activityItem;
using testing_support::ActivityScreenFixture;

// Builds fixed activity reports and registers the scenes that show the activity screen with them.
// Each registrar receives a name, a size and a factory. The factory makes an ActivityScene, which
// sets up the fixture's answer, opens the screen, applies the period and date, and then plays time
// forward. The probe tests depend on which report entries are zero, so the data here and the
// checks there have to change together.
constexpr int sceneWidth = 375;

platform::Instant sceneNow()
{
    return platform::localInstant(2026, 12, 19, 20);
}

TrackingStreakResponse streak()
{
    return {.currentStreak = 1, .longestStreak = 6, .weekStreak = {true, false, true, true, false, true, true}};
}

TrackingResponse dayReport()
{
    TrackingResponse report;
    report.overall = activityItem(1500, 2460, 0.0, 0.72, 0.55);
    report.overall.achievements = std::vector{activityAchievement("EarnedTensionRods", 2, "Basic", 3),
                                              activityAchievement("EarnedDrumKey", 4, "Challenging", 0, 1)};
    report.details =
        TrackingDetailsResponse{.perfectNotes = 212, .earlyNotes = 31, .lateNotes = 18, .missedNotes = 9, .misplayedNotes = 4};
    report.streakInfo = streak();
    return report;
}

TrackingResponse weekReport()
{
    TrackingResponse report;
    // The totals equal the sums of the seven intervals: 1200 + 900 + 2700 + 600 = 5400, and 600 +
    // 1800 + 1800 = 4200. Keep them in step when an interval changes.
    report.overall = activityItem(5400, 4200);
    // Entries 1 and 6, counted from 0, are the empty days that the probe test for the clock-change
    // week expects.
    report.intervals = std::vector{activityItem(1200, 600, 0.74, 0.81, 0.62),
                                   activityItem(0, 0),
                                   activityItem(900, 1800, 0.58, 0.66, 0.49),
                                   activityItem(2700, 0, 0.91, 0.9, 0.71),
                                   activityItem(0, 1800, 0.63, 0.58, 0.4),
                                   activityItem(600, 0, 0.8, 0.77, 0.6),
                                   activityItem(0, 0)};
    (*report.intervals)[2].achievements = std::vector{activityAchievement("EarnedTensionRods", 1, "Moderate", 4)};
    (*report.intervals)[4].achievements = std::vector{activityAchievement("EarnedDrumHead", 1, "Challenging")};
    report.streakInfo = streak();
    return report;
}

TrackingResponse monthReport(int days)
{
    TrackingResponse report;
    report.overall = activityItem(36000, 28000);
    // The list is optional, so it must be given a value before the loop can push through it.
    report.intervals.emplace();
    for (int day = 0; day < days; ++day) {
        // Leaves every third day empty, starting with index 1, which is the 2nd of the month.
        const bool played = day % 3 != 1;
        // The remainders scatter the values without randomness, so each run draws the same
        // picture. Index 20 gives 600 + 1940 % 1800 = 740 and 2620 % 2400 = 220. The three
        // fractions stay below 1; their largest values are 0.91, 0.86 and 0.85.
        report.intervals->push_back(played ? activityItem(600 + day * 97 % 1800, day * 131 % 2400, 0.55 + (day % 5) * 0.09,
                                                          0.5 + (day % 4) * 0.12, 0.35 + (day % 6) * 0.1)
                                           : activityItem(0, 0));
    }
    return report;
}

TrackingResponse yearReport()
{
    TrackingResponse report;
    report.overall = activityItem(180000, 140000);
    report.intervals.emplace();
    const int hours[] = {4, 9, 12, 6, 0, 15, 22, 18, 11, 7, 13, 5};
    // Index 4 has zero hours, so its fractions are forced to 0 too and the month counts as
    // unplayed. Index 6 gives 22 * 2100 = 46200 and 22 * 1500 = 33000.
    for (int month = 0; month < 12; ++month)
        report.intervals->push_back(
            activityItem(hours[month] * 2100, hours[month] * 1500, month == 4 ? 0.0 : 0.5 + (month % 4) * 0.12,
                         month == 4 ? 0.0 : 0.6 + (month % 3) * 0.1, month == 4 ? 0.0 : 0.4 + (month % 5) * 0.1));
    return report;
}

// The screen with its fixture: stays alive while the scene is drawn.
class ActivityScene : public juce::Component {
public:
    ActivityScene(std::function<TrackingResponse(const ActivityReportRequest&)> answer, ActivityType type,
                  std::optional<platform::Instant> selected, int height, bool answerLater = false)
        : fixture_(sceneNow())
    {
        fixture_.courses.updateCourses({Course{.id = 3, .level = 1, .title = "Rock Foundations", .chapterCount = 5}});
        // With answerLater the fixture gets no immediate answer, which is what keeps the loading
        // scene waiting.
        if (!answerLater)
            fixture_.answerAtOnce = std::move(answer);
        auto& screen = fixture_.open(sceneWidth, height);
        addAndMakeVisible(screen);
        if (type != ActivityType::day)
            fixture_.model.typeChanged(type);
        if (selected)
            fixture_.model.dateChanged(*selected);
        // Time is played last, so that animations started by the period or date change also get
        // these 1800 ms.
        fixture_.play(1800ms);
    }

private:
    ActivityScreenFixture fixture_;
};

Scene activityScene(const char* name, int height, ActivityType type, std::optional<platform::Instant> selected,
                    std::function<TrackingResponse()> report)
{
    // The factory holds copies because it is called after this function has returned. It ignores
    // the request's contents, so every request in a scene gets the same report.
    return {name, sceneWidth, height, [=] {
                return std::make_unique<ActivityScene>([report](const ActivityReportRequest&) { return report(); }, type,
                                                       selected, height);
            }};
}

const SceneRegistrar day(activityScene("activity-day", 1100, ActivityType::day, std::nullopt, dayReport));
const SceneRegistrar week(activityScene("activity-week", 2080, ActivityType::week, std::nullopt, weekReport));
// New York clocks go forward on Sunday 8 March 2026; the chosen Wednesday selects the week with
// that 23-hour day.
const SceneRegistrar weekDst(activityScene("activity-week-dst", 2080, ActivityType::week, platform::localInstant(2026, 3, 11, 10),
                                           weekReport));
// The 31 has to match the month of the chosen date, here January.
const SceneRegistrar month31(activityScene("activity-month31", 1000, ActivityType::month, platform::localInstant(2026, 1, 15, 10),
                                           [] { return monthReport(31); }));
const SceneRegistrar year(activityScene("activity-year", 1000, ActivityType::year, std::nullopt, yearReport));
const SceneRegistrar noData(activityScene("activity-nodata", 760, ActivityType::day, std::nullopt, [] {
    TrackingResponse report;
    // The figures are small but not zero, and there are no intervals, so this shows too little
    // play rather than a missing report.
    report.overall = activityItem(120, 179);
    return report;
}));
// The null answer is never installed, because the final true makes the constructor skip it.
const SceneRegistrar loading({"activity-loading", sceneWidth, 500, [] {
                                  return std::make_unique<ActivityScene>(nullptr, ActivityType::month, std::nullopt, 500, true);
                              }});

}  // namespace
}  // namespace kelvanto::scenes
