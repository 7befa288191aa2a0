#pragma once
// The world the course scenes (and their probes) run in: a signed-in player, a catalogue, a web
// client whose request headers are built (signed out of the service, so they are empty) at a
// loopback address nothing answers, and a private picture cache that holds the course covers.

#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "services/api/api_client.h"
#include "services/images/network_image_cache.h"
#include "state/course_model.h"
#include "state/user_model.h"
#include "support/temporary_platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvanto::scenes {

inline constexpr const char* unansweredBaseUrl = "http://127.0.0.1:9";

struct CoursesWorld {
    CoursesWorld();
    ~CoursesWorld();

    // A catalogue of three courses of two, five and three chapters.
    static std::vector<Course> threeCourses();
    // Three chapters; `openAll`: each opens the next, the first with its drum head earned.
    static std::vector<Chapter> threeChapters(bool openAll);
    // Puts a drawn cover for the course (and each chapter's album art) into the picture cache.
    void rememberCovers(const std::vector<Course>& courses);
    void rememberAlbumArt(const std::vector<Chapter>& chapters);
    // Runs what is due, then the clock frame by frame for `elapsed`.
    void runFor(runtime::Milliseconds elapsed);

    testing::TemporaryPlatform platform{testing::TemporaryPlatform::Database::leftAlone};
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scopedClock{clock};
    ScopedApiClient api{ApiClientConfig{unansweredBaseUrl}};
    std::unique_ptr<ScopedNetworkImageCache> images;
    UserModel user;
    CourseModel courses;
};

}  // namespace kelvanto::scenes
