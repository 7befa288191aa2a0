#pragma once
// What the chapter page tests share: a chapter row with its rods, the manual clock run frame by
// frame, and the world of a course page: the window's navigator, the course holder, a web client
// that is never asked and the analytics events.

#include "models/database/chapter.h"
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "state/course_model.h"
#include "widgets/navigation/navigator.h"

#include <algorithm>
#include <string>

namespace kelvanto::testing {

inline Chapter chapterRow(std::int64_t id, std::int64_t basic, std::int64_t moderate)
{
    Chapter chapter;
    chapter.id = id;
    chapter.level = id;
    chapter.courseId = 1;
    chapter.songTitle = "Song " + std::to_string(id);
    chapter.earnedBasicTensionRods = basic;
    chapter.earnedModerateTensionRods = moderate;
    return chapter;
}

// Runs what is due, then 16 ms frames until `duration` has passed.
inline void runFrames(runtime::ManualScheduler& clock, runtime::Milliseconds duration)
{
    const auto until = clock.now() + duration;
    clock.runUntilIdle();
    while (clock.now() < until) {
        clock.advance(std::min(runtime::Milliseconds(16), until - clock.now()));
        clock.frame();
    }
}

class CoursePageWorld {
public:
    CoursePageWorld()
    {
        root = std::make_unique<Navigator>(clock);
        root->setBounds(0, 0, 831, 751);
    }
    // Routes still open when the navigator goes end as abandoned; whoever waited for them learns it
    // on the clock before the clock goes.
    ~CoursePageWorld()
    {
        root.reset();
        clock.runUntilIdle();
    }

    void runFor(runtime::Milliseconds duration) { runFrames(clock, duration); }

    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scopedClock{clock};
    ScopedApiClient api{ApiClientConfig{"http://127.0.0.1:9"}};
    analytics::RecordingAnalyticsSink analyticsEvents{analytics::AnalyticsController::instance().client()};
    CourseModel model;
    std::unique_ptr<Navigator> root;
};

}  // namespace kelvanto::testing
