/*
 * Derives what the course screens show from stored chapter and course counts. Opening rests on one
 * threshold, tensionRodsToOpen: Basic rods open Moderate, and Moderate rods open both Challenging
 * and the next chapter. The reward helpers compare a new total with the count known before it, so
 * they need the old count still in place when they are called. Only DrumKeyRewardBaseline keeps
 * state.
 */
#include "models/classes/course_progression.h"

#include <algorithm>

namespace kelvanto {

std::string_view chapterLevelFolder(ChapterLevel level)
{
    switch (level) {
    case ChapterLevel::basic:
        return "basic";
    case ChapterLevel::moderate:
        return "moderate";
    case ChapterLevel::challenging:
        return "challenging";
    }
    return "";
}

std::string drumKeyStillPicture(DrumKeys key, std::string_view scaleFolder)
{
    static constexpr std::string_view names[] = {"bronze", "silver", "gold"};
    // The enum value indexes names, so the array must keep the order of DrumKeys.
    return "assets/images/courses/" + std::string(scaleFolder) + "drum-key-" + std::string(names[static_cast<int>(key)]) +
        "-static.png";
}

bool isLevelOpen(const Chapter& chapter, ChapterLevel level)
{
    switch (level) {
    case ChapterLevel::basic:
        return true;
    case ChapterLevel::moderate:
        return chapter.earnedBasicTensionRods >= tensionRodsToOpen;
    case ChapterLevel::challenging:
        // Looks at Moderate rods alone; Basic rods are not checked again.
        return chapter.earnedModerateTensionRods >= tensionRodsToOpen;
    }
    return false;
}

bool isLevelRecentlyUnlocked(const Chapter& chapter, ChapterLevel level)
{
    switch (level) {
    case ChapterLevel::basic:
        return false;
    case ChapterLevel::moderate:
        return chapter.recentlyUnlockedModerate == 1;
    case ChapterLevel::challenging:
        return chapter.recentlyUnlockedChallenging == 1;
    }
    return false;
}

std::string lockedLevelText(ChapterLevel level)
{
    if (level == ChapterLevel::basic)
        return {};
    // Basic has returned above, so anything but Moderate here is Challenging, whose previous level
    // is Moderate.
    const auto previous = level == ChapterLevel::moderate ? ChapterLevel::basic : ChapterLevel::moderate;
    return "Earn at least 3 tension rods in " + std::string(chapterLevelLabel(previous)) + " level to unlock.";
}

bool isChapterLocked(const ChapterList& chapters, std::size_t index)
{
    // This check comes first so that the lookup below stays inside the list. An empty list makes
    // even index 0 locked.
    if (index >= chapters.size())
        return true;
    return index > 0 && !opensNextChapter(*chapters[index - 1]);
}

bool opensNextChapter(const Chapter& chapter)
{
    return chapter.earnedModerateTensionRods >= tensionRodsToOpen;
}

std::string chapterTensionRodsText(const Chapter& chapter)
{
    // Challenging is left out of the sum because it earns no rods.
    return std::to_string(chapter.earnedBasicTensionRods + chapter.earnedModerateTensionRods) + "/" +
        std::to_string(tensionRodsPerChapter);
}

std::string chapterCountText(std::int64_t count)
{
    return count == 1 ? "1 Chapter" : std::to_string(count) + " Chapters";
}

CourseProgressTexts courseProgressTexts(const Course& course)
{
    // A course of 5 chapters has 5 x 8 = 40 rods to earn and 5 drum heads, one per chapter.
    return {
        .tensionRods =
            std::to_string(course.earnedTensionRods) + "/" + std::to_string(course.chapterCount * tensionRodsPerChapter),
        .drumHeads = std::to_string(course.earnedDrumHeads) + "/" + std::to_string(course.chapterCount),
        .drumKeys = std::to_string(course.earnedDrumKeys) + "/" + std::to_string(drumKeysPerCourse),
    };
}

std::int64_t addedTensionRods(ChapterLevel level, std::int64_t rewardCount, const Chapter& chapter)
{
    switch (level) {
    case ChapterLevel::basic:
        // With 2 rods stored and a reward count of 4, the song added 2. Once the chapter holds the
        // new total, the result would be 0.
        return rewardCount - chapter.earnedBasicTensionRods;
    case ChapterLevel::moderate:
        return rewardCount - chapter.earnedModerateTensionRods;
    case ChapterLevel::challenging:
        return 0;
    }
    return 0;
}

std::optional<std::size_t> chapterToUnlock(const ChapterList& chapters)
{
    // A null entry counts as lacking, which also keeps the rod checks from dereferencing it.
    const auto lacking = std::find_if(chapters.begin(), chapters.end(), [](const std::shared_ptr<Chapter>& chapter) {
        return chapter == nullptr || chapter->earnedBasicTensionRods < tensionRodsToOpen ||
            chapter->earnedModerateTensionRods < tensionRodsToOpen;
    });
    // The second test also protects the subtraction below, since 0 - 1 would wrap to a huge index.
    if (lacking == chapters.end() || lacking == chapters.begin())
        return std::nullopt;
    // If the third chapter is the first one lacking, its index is 2 and the result is 1, the
    // second chapter.
    return static_cast<std::size_t>(lacking - chapters.begin()) - 1;
}

std::optional<std::int64_t> DrumKeyRewardBaseline::newKeys(std::int64_t rewardTotal)
{
    // Taken before the baseline moves, or nothing would ever count as new. From 1 key, a total of
    // 3 returns 2 and stores 3; a later total of 2 returns none.
    const std::int64_t added = rewardTotal - keys_;
    // The maximum keeps a lower total from pulling the baseline back and having the same keys
    // announced twice.
    keys_ = std::max(keys_, rewardTotal);
    if (added <= 0)
        return std::nullopt;
    return added;
}

}  // namespace kelvanto
