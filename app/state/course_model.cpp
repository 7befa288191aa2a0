#include "state/course_model.h"

#include "state/notes_model.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

void CourseModel::updateCourses(std::vector<Course> courses)
{
    courses_ = std::move(courses);
    notifyListeners();
}

void CourseModel::updateChapters(std::vector<Chapter> chapters)
{
    ChapterList shared;
    shared.reserve(chapters.size());
    for (auto& chapter : chapters)
        shared.push_back(std::make_shared<Chapter>(std::move(chapter)));
    chapters_ = std::move(shared);
    notifyListeners();
}

runtime::Task<void> CourseModel::calculateAchievements(NotesModel& notes, const NoteHighwayModel& highway,
                                                       std::optional<NoteHighwaySummary>)
{
    std::vector<TrackingSessionResponse> rewards;
    try {
        rewards = co_await notes.activityTrackingHandler().endActivityTracking(highway);
    } catch (...) {
        // The player goes on as after a song without rewards; the session stays with the tracking.
        juce::Logger::writeToLog("Play session upload failed, no rewards recorded: "
                                 + juce::String(runtime::describeFailure(std::current_exception())));
    }
    recordRewards(rewards);
}

void CourseModel::recordRewards(const std::vector<TrackingSessionResponse>& rewards)
{
    const std::shared_ptr<Chapter> chapter = currentChapter;
    if (!chapter)
        return;
    for (const auto& reward : rewards) {
        if (reward.chapterId != chapter->id)
            continue;
        recordReward(reward, *chapter);
    }
}

void CourseModel::recordReward(const TrackingSessionResponse& reward, const Chapter& chapter)
{
    if (reward.earnedTensionRods != 0) {
        earnedTensionRods(reward.earnedTensionRods);
        if (reward.difficulty == chapterLevelLabel(ChapterLevel::moderate) && !opensNextChapter(chapter)
            && reward.earnedTensionRods >= tensionRodsToOpen)
            earnedChapter();
    }
    if (reward.earnedDrumKeys != 0)
        earnedDrumKeys(reward.earnedDrumKeys);
    if (reward.type == TrackingSessionResponse::drumHeadType)
        earnedDrumHead();
}

void CourseModel::earnedTensionRods(std::int64_t count)
{
    newTensionRods = count;
    notifyListeners();
}

void CourseModel::earnedDrumKeys(std::int64_t count)
{
    newDrumKeys = count;
    notifyListeners();
}

void CourseModel::earnedDrumHead()
{
    newDrumHead = true;
    notifyListeners();
}

void CourseModel::earnedChapter()
{
    newChapter = true;
    notifyListeners();
}

void CourseModel::songEnded()
{
    isSongEnded = true;
    notifyListeners();
}

}  // namespace kelvanto
