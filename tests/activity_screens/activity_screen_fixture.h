#pragma once
// The Activity tab on the manual clock, in New York time, with a signed-in player and a stand-in
// web service whose answers the test gives (at once, or later and in any order). Shared by the
// tab's tests and its scenes.

#include "courses/scoped_time_zone.h"
#include "runtime/ManualScheduler.h"
#include "screens/activity/activity_screen.h"
#include "utils/time/local_calendar.h"

#include <vector>

namespace kelvanto::testing_support {

inline TrackingItemResponse activityItem(std::int64_t freePlay, std::int64_t courses, double timing = 0.0, double hands = 0.0,
                                         double feet = 0.0)
{
    return {.freePlayTime = freePlay,
            .coursesTime = courses,
            .timingAccuracy = timing,
            .dynamicConsistencyHands = hands,
            .dynamicConsistencyFeet = feet};
}

inline TrackingAchievementResponse activityAchievement(const char* type, std::int64_t chapterLevel, const char* difficulty,
                                                       std::int64_t rods = 0, std::int64_t keys = 0)
{
    return {.courseId = 3,
            .courseTitle = "Rock Foundations",
            .chapterId = 10 + chapterLevel,
            .chapterLevel = chapterLevel,
            .chapterTitle = "",
            .difficulty = difficulty,
            .type = type,
            .earnedTensionRods = rods,
            .earnedDrumKeys = keys};
}

class ActivityScreenFixture {
public:
    struct PendingLoad {
        ActivityReportRequest request;
        runtime::Completer<TrackingResponse> answer;
    };

    // `now`: the wall clock's moment (local New York time).
    explicit ActivityScreenFixture(platform::Instant now, bool signedIn = true)
        : clock(now),
          user(signedIn ? std::optional<User>(User{.verified = 1}) : std::nullopt)
    {
    }

    ActivityModel::Dependencies dependencies()
    {
        return {
            .clock = clock,
            .scheduler = scheduler,
            .timeZoneName = [] { return runtime::completedTask(std::string("America/New_York")); },
            .fetchReport =
                [this](const ActivityReportRequest& request) {
                    if (answerAtOnce)
                        return runtime::completedTask(answerAtOnce(request));
                    loads.push_back({request, {}});
                    return loads.back().answer.task();
                },
        };
    }

    // The screen, at the size of a tab's pane.
    ActivityScreen& open(int width = 375, int height = 760, ActivityViewFactories views = {})
    {
        screen = std::make_unique<ActivityScreen>(ActivityScreen::Dependencies{
            .model = model,
            .user = user,
            .courses = courses,
            .clock = clock,
            .scheduler = scheduler,
            .views = std::move(views),
            .baseUrl = "https://service.example",
            .signedOutView = [] { return std::make_unique<juce::Component>(); },
        });
        screen->setBounds(0, 0, width, height);
        settle();
        return *screen;
    }

    // Lets posted work and coroutines run.
    void settle() { scheduler.runUntilIdle(); }

    // Runs the manual clock on by `duration` in frames of 16 ms.
    void play(runtime::Milliseconds duration)
    {
        for (runtime::Milliseconds run{0}; run < duration; run += runtime::Milliseconds(16)) {
            scheduler.advance(runtime::Milliseconds(16));
            clock.advance(std::chrono::milliseconds(16));
            scheduler.frame();
        }
        settle();
    }

    ScopedTimeZone zone{"America/New_York"};
    runtime::ManualScheduler scheduler;
    runtime::ScopedTaskScheduler installed{scheduler};
    platform::ManualWallClock clock;
    UserModel user;
    CourseModel courses;
    std::function<TrackingResponse(const ActivityReportRequest&)> answerAtOnce;
    std::vector<PendingLoad> loads;
    ActivityModel model{dependencies()};
    std::unique_ptr<ActivityScreen> screen;
};

}  // namespace kelvanto::testing_support
