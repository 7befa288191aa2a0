/*
 * Holds the course catalogue and carries a played song's rewards from the upload's answer to their
 * presentation. calculateAchievements ends the tracking session, recordRewards keeps what belongs
 * to the current chapter, and each reward lands in pendingRewards_ with a notification.
 * beginRewardPresentation then takes the chapter, index and level, while the rewards stay until
 * clearPendingReward removes them one at a time. The chapter must therefore still be selected when
 * the rewards arrive.
 */
#include "state/course_model.h"

#include "state/notes_model.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace kelvanto {

void CourseModel::updateCourses(std::vector<Course> courses)
{
    courses_ = std::move(courses);
    notifyListeners();
}

void CourseModel::updateChapters(std::vector<Chapter> chapters)
{
    // Each update makes new Chapter objects; a current chapter from the old list stays alive
    // through its own shared_ptr.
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
    // Stays empty when the upload throws, so recordRewards below then has nothing to record.
    std::vector<TrackingSessionResponse> rewards;
    try {
        rewards = co_await notes.activityTrackingHandler().endActivityTracking(highway);
    } catch (...) {
        // The player goes on as after a song without rewards; the session stays with the tracking.
        juce::Logger::writeToLog("Play session upload failed, no rewards recorded: " +
                                 juce::String(runtime::describeFailure(std::current_exception())));
    }
    recordRewards(rewards);
}

void CourseModel::recordRewards(const std::vector<TrackingSessionResponse>& rewards)
{
    // The copied pointer keeps the chapter alive through the loop, even if an observer notified by
    // a reward selects another one.
    const std::shared_ptr<Chapter> chapter = currentChapter_;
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
        // The chapter counts as opened only if the level was moderate, opensNextChapter() is still
        // false for it, and this single reward reaches tensionRodsToOpen.
        if (reward.difficulty == chapterLevelLabel(ChapterLevel::moderate) && !opensNextChapter(chapter) &&
            reward.earnedTensionRods >= tensionRodsToOpen)
            earnedChapter();
    }
    if (reward.earnedDrumKeys != 0)
        earnedDrumKeys(reward.earnedDrumKeys);
    if (reward.type == TrackingSessionResponse::drumHeadType)
        earnedDrumHead();
}

void CourseModel::earnedTensionRods(std::int64_t count)
{
    // Replaces the pending count rather than adding to it: 2 followed by 3 leaves 3.
    pendingRewards_.tensionRods = count;
    notifyListeners();
}

void CourseModel::earnedDrumKeys(std::int64_t count)
{
    pendingRewards_.drumKeys = count;
    notifyListeners();
}

void CourseModel::earnedDrumHead()
{
    pendingRewards_.drumHead = true;
    notifyListeners();
}

void CourseModel::earnedChapter()
{
    pendingRewards_.chapterOpened = true;
    notifyListeners();
}

void CourseModel::songEnded()
{
    isSongEnded_ = true;
    notifyListeners();
}

bool CourseModel::takeSongEnded()
{
    return std::exchange(isSongEnded_, false);
}

void CourseModel::selectChapter(std::shared_ptr<Chapter> chapter, std::optional<std::size_t> index)
{
    currentChapter_ = std::move(chapter);
    currentChapterIndex_ = index;
}

void CourseModel::selectLevel(std::optional<ChapterLevel> level)
{
    currentLevel_ = level;
}

std::optional<CourseModel::RewardsToPresent> CourseModel::beginRewardPresentation()
{
    // All three are needed, since the result holds plain values for index and level.
    if (!currentChapter_ || !currentChapterIndex_ || !currentLevel_)
        return std::nullopt;
    // The chapter is moved out but the rewards are copied, so they remain pending.
    RewardsToPresent start{std::move(currentChapter_), *currentChapterIndex_, *currentLevel_, pendingRewards_};
    currentChapter_.reset();
    currentChapterIndex_.reset();
    currentLevel_.reset();
    return start;
}

void CourseModel::clearPendingReward(PendingReward reward)
{
    switch (reward) {
    case PendingReward::tensionRods:
        pendingRewards_.tensionRods.reset();
        break;
    case PendingReward::drumHead:
        pendingRewards_.drumHead = false;
        break;
    case PendingReward::drumKeys:
        pendingRewards_.drumKeys.reset();
        break;
    case PendingReward::chapterOpened:
        pendingRewards_.chapterOpened = false;
        break;
    }
}

}  // namespace kelvanto
