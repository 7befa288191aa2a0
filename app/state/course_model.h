#pragma once
// The app-wide state of the course catalogue and of the rewards the last played course song
// earned: the courses tab lists `courses`, the course page shows `chapters`, the end of a course
// song records its rewards here, and the reward presentation takes them step by step.

#include "models/classes/course_progression.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "models/highway/note_highway_summary.h"
#include "models/responses/tracking_response.h"
#include "services/account_holders.h"
#include "runtime/Observable.h"
#include "runtime/Task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kelvanto {

class NoteHighwayModel;
class NotesModel;

class CourseModel : public runtime::Observable, public runtime::TaskOwner, public CourseHolder {
public:
    // The rewards of the last play session until presented.
    struct PendingRewards {
        std::optional<std::int64_t> tensionRods{};
        bool drumHead = false;
        std::optional<std::int64_t> drumKeys{};
        bool chapterOpened = false;  // the session's rods opened the next chapter
    };
    enum class PendingReward { tensionRods, drumHead, drumKeys, chapterOpened };

    // What the reward presentation starts from: the chapter the song was played from, its index
    // in `chapters()`, the level played, and the rewards as they stood.
    struct RewardsToPresent {
        std::shared_ptr<Chapter> chapter;
        std::size_t chapterIndex = 0;
        ChapterLevel level = ChapterLevel::basic;
        PendingRewards rewards;
    };

    const std::vector<Course>& courses() const noexcept { return courses_; }
    const ChapterList& chapters() const noexcept { return chapters_; }

    // Replace the catalogue (a list of one course is a catalogue too) and the chapters of the
    // course opened last; both notify.
    void updateCourses(std::vector<Course> courses) override;
    void updateChapters(std::vector<Chapter> chapters);

    // Ends the song's play session through the tracking handler that `notes` owns (uploading it
    // with the judged notes of `highway`) and records the rewards of the answer. Never fails: a
    // failed upload records nothing. The performance's summary (none when the player quit) is
    // passed along for the record; the upload is built from the judged notes alone.
    runtime::Task<void> calculateAchievements(NotesModel& notes, const NoteHighwayModel& highway,
                                              std::optional<NoteHighwaySummary> summary = std::nullopt);
    // Records the rewards credited to the current chapter. Without a current chapter nothing is
    // recorded. A reward is recorded only when its chapter id is the current chapter's, so a
    // reward of another chapter is never shown as this one's.
    void recordRewards(const std::vector<TrackingSessionResponse>& rewards);

    // Each records its reward and notifies.
    void earnedTensionRods(std::int64_t count);
    void earnedDrumKeys(std::int64_t count);
    void earnedDrumHead();
    void earnedChapter();
    const PendingRewards& pendingRewards() const noexcept { return pendingRewards_; }

    // A course song has been left: notifies, and the course page takes it to start presenting
    // the rewards.
    void songEnded();
    bool isSongEnded() const noexcept { return isSongEnded_; }
    // Whether a course song has been left since the last call; clears it without a notification.
    bool takeSongEnded();

    // The chapter whose popover was opened last (one of `chapters()`), its index there, and the
    // level of the course song started from it. Each is set without a notification, by the course
    // page, the song start and the reward presentation.
    const std::shared_ptr<Chapter>& currentChapter() const noexcept { return currentChapter_; }
    std::optional<std::size_t> currentChapterIndex() const noexcept { return currentChapterIndex_; }
    std::optional<ChapterLevel> currentLevel() const noexcept { return currentLevel_; }
    // Leaves the current level as it is.
    void selectChapter(std::shared_ptr<Chapter> chapter, std::optional<std::size_t> index);
    void selectLevel(std::optional<ChapterLevel> level);

    // The reward presentation's start: with a current chapter, index and level, takes them (all
    // three become none) together with the rewards as they stand; otherwise none, and nothing
    // changes. The rewards stay pending until each is presented.
    std::optional<RewardsToPresent> beginRewardPresentation();
    // Clears one reward as its presentation starts, without a notification.
    void clearPendingReward(PendingReward reward);

private:
    void recordReward(const TrackingSessionResponse& reward, const Chapter& chapter);

    std::vector<Course> courses_;
    ChapterList chapters_;
    std::shared_ptr<Chapter> currentChapter_;
    std::optional<std::size_t> currentChapterIndex_;
    std::optional<ChapterLevel> currentLevel_;
    PendingRewards pendingRewards_;
    bool isSongEnded_ = false;
};

}  // namespace kelvanto
