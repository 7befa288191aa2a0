#pragma once
// The app-wide state of the course catalogue and of the rewards the last played course song
// earned: the courses tab lists `courses`, the course page shows `chapters`, the end of a course
// song records its rewards here, and the reward presentation shows and clears them.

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

    // Each sets its field and notifies.
    void earnedTensionRods(std::int64_t count);
    void earnedDrumKeys(std::int64_t count);
    void earnedDrumHead();
    void earnedChapter();
    void songEnded();

    // Written directly by the course page, the song start and the reward presentation, without a
    // notification.
    std::shared_ptr<Chapter> currentChapter;  // one of `chapters()`, the chapter whose popover was opened last
    std::optional<std::size_t> currentChapterIndex;
    std::optional<ChapterLevel> currentLevel;
    // The rewards of the last play session until presented; the presentation clears them
    // directly too.
    std::optional<std::int64_t> newTensionRods;
    std::optional<std::int64_t> newDrumKeys;
    bool newDrumHead = false;
    bool newChapter = false;
    bool isSongEnded = false;

private:
    void recordReward(const TrackingSessionResponse& reward, const Chapter& chapter);

    std::vector<Course> courses_;
    ChapterList chapters_;
};

}  // namespace kelvanto
