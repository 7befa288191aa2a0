#pragma once
// The progression rules of courses: what a chapter and a course hold, which levels and chapters
// are open, and what a finished song's rewards add. Every count comes from the stored rows, which
// hold what the web service awarded; these rules only derive what the course screens present.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvanto {

// Tension rods are earned on the Basic and Moderate levels, at most 4 each; the Challenging level
// earns the chapter's drum head.
constexpr std::int64_t maxTensionRodsPerLevel = 4;
constexpr std::int64_t tensionRodsPerChapter = 8;
constexpr std::int64_t drumKeysPerCourse = 3;
// Rods on a level that open the next level, and (on Moderate) the next chapter.
constexpr std::int64_t tensionRodsToOpen = 3;

// The chapters of one course, in chapter order. Shared so that the course page's map and the
// model's current chapter are the same record.
using ChapterList = std::vector<std::shared_ptr<Chapter>>;

// "basic", "moderate", "challenging": the level's song file folder.
std::string_view chapterLevelFolder(ChapterLevel level);

// The three drum keys of a course, in award order.
enum class DrumKeys { bronze, silver, gold };

// "assets/images/courses/" + scale folder + "drum-key-bronze-static.png" and so on.
std::string drumKeyStillPicture(DrumKeys key, std::string_view scaleFolder);

// Level pages: Basic is always open, Moderate at 3 Basic rods, Challenging at 3 Moderate rods.
bool isLevelOpen(const Chapter& chapter, ChapterLevel level);
// The level's "recently unlocked" flag (stored as 0 for every chapter from the web service).
bool isLevelRecentlyUnlocked(const Chapter& chapter, ChapterLevel level);
// "Earn at least 3 tension rods in Basic level to unlock." for Moderate, the same with "Moderate"
// for Challenging; empty for Basic, which is never locked.
std::string lockedLevelText(ChapterLevel level);

// Chapter map: the first chapter is open; a later one opens at 3 Moderate rods in the chapter
// before it. An index past the list is treated as locked.
bool isChapterLocked(const ChapterList& chapters, std::size_t index);
// The chapter has opened the next one (its path on the map is drawn full).
bool opensNextChapter(const Chapter& chapter);
// The chapter's rods out of 8, such as "5/8".
std::string chapterTensionRodsText(const Chapter& chapter);
// "1 Chapter", "2 Chapters".
std::string chapterCountText(std::int64_t count);

// The counters of a course: rods "7/40", drum heads "2/5" and drum keys "1/3".
struct CourseProgressTexts {
    std::string tensionRods;
    std::string drumHeads;
    std::string drumKeys;
};
CourseProgressTexts courseProgressTexts(const Course& course);

// Rods a reward adds on the played level: the reward's count (the level's total after the song)
// less the stored count. A result of 0 or less shows no dialog; Challenging earns no rods.
std::int64_t addedTensionRods(ChapterLevel level, std::int64_t rewardCount, const Chapter& chapter);

// The chapter whose path and lock animate after a song opened the next chapter: the one before the
// first chapter that does not yet hold 3 or more rods on both Basic and Moderate (its path fills
// towards that chapter, whose lock fades). None when every chapter holds them (nothing is left to
// open) or when the first chapter is the one still lacking rods (no path leads to it).
std::optional<std::size_t> chapterToUnlock(const ChapterList& chapters);

// The course's drum keys already announced. Each key reward is the course's total after the song;
// only what exceeds the keys already counted is new, so a second reward in the same page visit is
// not announced again, and a repeated total announces nothing.
class DrumKeyRewardBaseline {
public:
    explicit DrumKeyRewardBaseline(std::int64_t keysAtStart)
        : keys_(keysAtStart)
    {
    }

    // The keys new in `rewardTotal`, none when there are none; the baseline moves to the total.
    std::optional<std::int64_t> newKeys(std::int64_t rewardTotal);
    std::int64_t keys() const noexcept { return keys_; }

private:
    std::int64_t keys_;
};

}  // namespace kelvanto
