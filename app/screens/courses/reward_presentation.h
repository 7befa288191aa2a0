#pragma once
// What a course song earned, shown on the course page once the song has been left: the popover
// closes, the catalogue and the course are downloaded again in the background, then one dialog
// per reward in the order tension rods, drum head, drum keys (each after the previous one was
// closed), then the next chapter's unlock on the map, and last the chapters are read again. Each
// reward is cleared from the course holder as its dialog starts. A count of 0 or less shows no
// dialog; keys are counted against a baseline that follows every key dialog of the page visit, so
// a key is announced once.

#include "models/classes/course_progression.h"
#include "models/database/chapter.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvanto {

class CourseDetailScreen;
class CourseModel;
class Navigator;

struct RewardPresentationServices {
    // The navigator of the whole window, null while there is none.
    std::function<Navigator*()> rootNavigator;
    // The background refresh: the catalogue (handed to the holder), then the course with its chapters.
    std::function<runtime::Task<void>(CourseModel&)> getCourses;
    std::function<runtime::Task<void>(std::int64_t courseId)> getCourse;
    // The stored chapters, read at the end.
    std::function<runtime::Task<std::vector<Chapter>>(std::int64_t courseId)> getChapters;
    // The chapter's cover address.
    std::function<std::string(const Chapter&)> coverArtUrl;

    static RewardPresentationServices forApp();
};

class RewardPresentation : public runtime::TaskOwner {
public:
    // How long the unlock animation is given on the map.
    static constexpr runtime::Milliseconds unlockWait{2000};
    // How long the final reading of the chapters waits for the background refresh, so that the map
    // shows the web service's counts when it answers in time.
    static constexpr runtime::Milliseconds refreshWait{3000};

    // `courseDrumKeys`: the course's keys when its page opened.
    RewardPresentation(std::int64_t courseDrumKeys, RewardPresentationServices services);

    // Presents and clears the rewards recorded in `model` for its current chapter; nothing (and
    // nothing cleared) without a current chapter, level or index, or without a root navigator.
    runtime::Task<void> drawAchievements(CourseDetailScreen& page, CourseModel& model);

    std::int64_t keyBaseline() const { return keys_.keys(); }

private:
    RewardPresentationServices services_;
    DrumKeyRewardBaseline keys_;
};

}  // namespace kelvanto
