// Course progression: the rewards a finished song records on the course model, and the rules
// the course page, the level pages and the reward presentation read.
#include "models/classes/course_progression.h"
#include "state/course_model.h"

#include <gtest/gtest.h>

#include <array>

#include <optional>
#include <vector>

using namespace kelvanto;

namespace {

// Checks how a finished song's rewards become pending rewards on the course model, and the rules
// that derive open levels, locked chapters, count texts and unlock steps from rod counts. Small
// builders make chapter rows and service rewards. The model tests share a fixture with three
// seeded chapters: a chapter has to be selected before rewards are recorded, and the pending
// values are then compared as one record. The remaining tests call free functions on hand-built
// chapters and need no model.
Chapter chapter(std::int64_t id, std::int64_t basic, std::int64_t moderate, std::int64_t drumHead = 0)
{
    Chapter row;
    row.id = id;
    row.level = id;
    row.courseId = 1;
    row.earnedBasicTensionRods = basic;
    row.earnedModerateTensionRods = moderate;
    row.earnedDrumHead = drumHead;
    return row;
}

TrackingSessionResponse reward(std::int64_t chapterId, const char* difficulty, const char* type, std::int64_t rods,
                               std::int64_t keys = 0)
{
    // The chapter id also serves as the level, as in the chapter rows, and the course id matches
    // theirs. Both counts are filled in whatever the type says, so a row can carry a count that
    // its type does not name, such as a drum head reward with 3 rods.
    return {.courseId = 1,
            .courseTitle = "Rock Basics",
            .chapterId = chapterId,
            .chapterLevel = chapterId,
            .chapterTitle = "Chapter",
            .difficulty = difficulty,
            .type = type,
            .earnedTensionRods = rods,
            .earnedDrumKeys = keys};
}

constexpr const char* rodsType = TrackingSessionResponse::tensionRodsType;
constexpr const char* headType = TrackingSessionResponse::drumHeadType;
constexpr const char* keyType = TrackingSessionResponse::drumKeyType;

// A copy of the model's four pending values, so that one comparison covers them together and a
// value that should have stayed unset also fails the test. An empty count means nothing was
// recorded, which is different from a recorded 0.
struct Recorded {
    std::optional<std::int64_t> rods = std::nullopt;
    std::optional<std::int64_t> keys = std::nullopt;
    bool head = false;
    bool opened = false;
    bool operator==(const Recorded&) const = default;
};

// Lets GoogleTest print readable values when a comparison fails. It has to stay in the same
// namespace as the type to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Recorded& r)
{
    return out << "rods " << (r.rods ? std::to_string(*r.rods) : "none") << ", keys "
               << (r.keys ? std::to_string(*r.keys) : "none") << ", head " << r.head << ", opened " << r.opened;
}

class CourseModelTest : public testing::Test {
protected:
    // Chapter 10 sits just below the three Moderate rods that open the next chapter, chapter 11
    // has already reached them, and chapter 12 is empty. The listener is already attached when
    // this body runs, so tests that count notifications reset the counter first.
    CourseModelTest() { model.updateChapters({chapter(10, 4, 2), chapter(11, 3, 3), chapter(12, 0, 0)}); }

    // Records the rewards of a song's upload.
    void endSong(const std::vector<TrackingSessionResponse>& rewards)
    {
        // Resetting here leaves out notifications from the set-up and from selecting the chapter,
        // so the count covers the recording alone.
        notifications = 0;
        model.recordRewards(rewards);
    }

    Recorded recorded() const
    {
        const auto& pending = model.pendingRewards();
        return {pending.tensionRods, pending.drumKeys, pending.drumHead, pending.chapterOpened};
    }

    // Passes the model's own shared record together with its position. The index must be 0, 1 or 2
    // with the seeded chapters, since it is not checked here.
    void playChapter(std::size_t index) { model.selectChapter(model.chapters()[index], index); }

    CourseModel model;
    int notifications = 0;
    // Declared last because its initialiser uses the model and its callback writes the counter.
    // Members are destroyed in reverse order, so the subscription goes before either of them.
    runtime::Subscription listening = model.addListener([this] { ++notifications; });
};

TEST_F(CourseModelTest, RewardsOfTheCurrentChapterAreRecorded)
{
    struct Case {
        const char* what;
        std::size_t playedIndex;  // chapter 10 has Moderate 2, chapter 11 Moderate 3
        std::vector<TrackingSessionResponse> rewards;
        Recorded expected;
    };
    // A chapter opens when a Moderate reward crosses from below 3 to 3 or more. Chapter 10 has 2
    // stored, so a reward of 3 opens the next one; chapter 11 has 3 stored, so a reward of 4 does
    // not open it again. Rewards whose chapter is not the selected one are passed over, even when
    // they share an upload with ones that count.
    const Case cases[] = {
        {"two rod rewards: the later non-zero count wins",
         0,
         {reward(10, "Basic", rodsType, 2), reward(10, "Basic", rodsType, 4), reward(10, "Basic", keyType, 0, 1)},
         {.rods = 4, .keys = 1}},
        {"Moderate reaching 3 opens the next chapter", 0, {reward(10, "Moderate", rodsType, 3)}, {.rods = 3, .opened = true}},
        {"Moderate 2 opens nothing", 0, {reward(10, "Moderate", rodsType, 2)}, {.rods = 2}},
        {"Moderate already at 3 opens nothing again", 1, {reward(11, "Moderate", rodsType, 4)}, {.rods = 4}},
        {"Basic 3 or more never opens a chapter", 0, {reward(10, "Basic", rodsType, 4)}, {.rods = 4}},
        {"a drum head reward with rods records both", 0, {reward(10, "Challenging", headType, 3)}, {.rods = 3, .head = true}},
        {"a key reward", 1, {reward(11, "Moderate", keyType, 0, 2)}, {.keys = 2}},
        {"another chapter's rewards are not credited here",
         0,
         {reward(11, "Moderate", rodsType, 3), reward(11, "Challenging", headType, 0), reward(10, "Basic", keyType, 0, 1)},
         {.keys = 1}},
        {"all counts 0 record nothing", 0, {reward(10, "Basic", rodsType, 0), reward(10, "Moderate", "EarnedDrumHeads", 0)}, {}},
    };
    for (const Case& c : cases) {
        using PendingReward = CourseModel::PendingReward;
        // The rows share one model, so the four pending values are cleared before each row;
        // otherwise a row could see what an earlier one recorded.
        for (const auto presented :
             {PendingReward::tensionRods, PendingReward::drumKeys, PendingReward::drumHead, PendingReward::chapterOpened})
            model.clearPendingReward(presented);
        playChapter(c.playedIndex);
        endSong(c.rewards);
        EXPECT_EQ(recorded(), c.expected) << c.what;
        // An upload that records nothing must not notify either. Rows that do record something
        // leave the number of notifications open.
        if (c.expected == Recorded{}) {
            EXPECT_EQ(notifications, 0) << c.what;
        }
    }
}

// No chapter is selected here, so rods and keys that would otherwise count for chapter 10 are
// ignored without a notification.
TEST_F(CourseModelTest, WithoutACurrentChapterNothingIsRecorded)
{
    endSong({reward(10, "Moderate", rodsType, 3, 1)});
    EXPECT_EQ(recorded(), Recorded{});
    EXPECT_EQ(notifications, 0);
}

// The change is written through the chapter list and read through the current chapter, which works
// only if both refer to the same object. A copy would still show the seeded 3.
TEST_F(CourseModelTest, TheCurrentChapterIsTheMapsOwnRecord)
{
    playChapter(1);
    model.chapters()[1]->earnedBasicTensionRods = 4;
    EXPECT_EQ(model.currentChapter()->earnedBasicTensionRods, 4);
}

TEST_F(CourseModelTest, UpdatesNotifyAndACatalogueOfOneIsACatalogue)
{
    Course only;
    only.id = 3;
    only.title = "Only course";
    notifications = 0;
    model.updateCourses({only});
    ASSERT_EQ(model.courses().size(), 1u);
    EXPECT_EQ(model.courses()[0].title, "Only course");
    // An empty list is still an update: it is the second of the three calls that make up the count
    // of 3 below.
    model.updateChapters({});
    model.songEnded();
    EXPECT_TRUE(model.isSongEnded());
    EXPECT_EQ(notifications, 3);
}

TEST(CourseRulesTest, LevelsOpenAtThreeRodsOfTheLevelBefore)
{
    struct Case {
        Chapter chapter;
        bool moderateOpen;
        bool challengingOpen;
    };
    // A level looks at the level directly before it and needs 3 rods there. With 2 in Basic and 3
    // in Moderate, Moderate is closed while Challenging is open.
    const Case cases[] = {
        {chapter(1, 0, 0), false, false}, {chapter(1, 2, 0), false, false},
        {chapter(1, 3, 2), true, false},  {chapter(1, 2, 3), false, true},  // Challenging does not look at Basic
        {chapter(1, 4, 4), true, true},
    };
    for (const Case& c : cases) {
        const auto& ch = c.chapter;
        EXPECT_TRUE(isLevelOpen(ch, ChapterLevel::basic));
        EXPECT_EQ(isLevelOpen(ch, ChapterLevel::moderate), c.moderateOpen)
            << ch.earnedBasicTensionRods << "/" << ch.earnedModerateTensionRods;
        EXPECT_EQ(isLevelOpen(ch, ChapterLevel::challenging), c.challengingOpen)
            << ch.earnedBasicTensionRods << "/" << ch.earnedModerateTensionRods;
    }
    EXPECT_EQ(lockedLevelText(ChapterLevel::moderate), "Earn at least 3 tension rods in Basic level to unlock.");
    EXPECT_EQ(lockedLevelText(ChapterLevel::challenging), "Earn at least 3 tension rods in Moderate level to unlock.");
    // The flag is read per level and apart from the rods: this chapter has none, yet Challenging
    // counts as recently unlocked and Moderate does not.
    Chapter flagged = chapter(1, 0, 0);
    flagged.recentlyUnlockedChallenging = 1;
    EXPECT_TRUE(isLevelRecentlyUnlocked(flagged, ChapterLevel::challenging));
    EXPECT_FALSE(isLevelRecentlyUnlocked(flagged, ChapterLevel::moderate));
}

TEST(CourseRulesTest, ChaptersOpenAtThreeModerateRodsInTheChapterBefore)
{
    ChapterList chapters;
    for (const auto& row : {chapter(1, 4, 2), chapter(2, 0, 3), chapter(3, 4, 4), chapter(4, 0, 0)})
        chapters.push_back(std::make_shared<Chapter>(row));
    // A chapter looks at its direct predecessor's Moderate rods. Index 1 is locked because chapter
    // 1 has 2, while index 2 is open because chapter 2 has 3, even though chapter 2 is itself
    // locked.
    const bool expectedLocked[] = {false, true, false, false};
    for (std::size_t i = 0; i < chapters.size(); ++i)
        EXPECT_EQ(isChapterLocked(chapters, i), expectedLocked[i]) << "chapter " << i;
    // An index past the end counts as locked, and so does index 0 of an empty list: the first
    // chapter is open only if it exists.
    EXPECT_TRUE(isChapterLocked(chapters, 4));
    EXPECT_TRUE(isChapterLocked({}, 0));
    EXPECT_EQ(chapterTensionRodsText(*chapters[0]), "6/8");
}

TEST(CourseRulesTest, CountTexts)
{
    EXPECT_EQ(chapterCountText(1), "1 Chapter");
    EXPECT_EQ(chapterCountText(2), "2 Chapters");
    EXPECT_EQ(chapterCountText(0), "0 Chapters");
    Course course;
    // The totals grow with the chapter count: 5 chapters of 8 rods make 40, and one drum head per
    // chapter makes 5.
    course.chapterCount = 5;
    course.earnedTensionRods = 7;
    course.earnedDrumHeads = 2;
    course.earnedDrumKeys = 1;
    const auto texts = courseProgressTexts(course);
    EXPECT_EQ(texts.tensionRods, "7/40");
    EXPECT_EQ(texts.drumHeads, "2/5");
    EXPECT_EQ(texts.drumKeys, "1/3");
    EXPECT_EQ(chapterLevelFolder(ChapterLevel::challenging), "challenging");
    EXPECT_EQ(drumKeyStillPicture(DrumKeys::silver, "2.0x/"), "assets/images/courses/2.0x/drum-key-silver-static.png");
}

// A reward carries the new total, not the gain, so Basic 3 against a stored 1 adds 2. Challenging
// yields 0 even for a total of 4.
TEST(RewardCountTest, AddedRodsAreTheRewardLessTheStoredCount)
{
    const Chapter stored = chapter(1, 1, 3);
    EXPECT_EQ(addedTensionRods(ChapterLevel::basic, 3, stored), 2);
    EXPECT_EQ(addedTensionRods(ChapterLevel::moderate, 4, stored), 1);
    EXPECT_EQ(addedTensionRods(ChapterLevel::moderate, 3, stored), 0);  // a repeated total: no dialog
    EXPECT_EQ(addedTensionRods(ChapterLevel::challenging, 4, stored), 0);
}

// Asking for new keys also raises the baseline. From 0, a total of 1 announces one key and a total
// of 2 announces one more. Repeated or lower totals announce nothing and leave the baseline at 2.
TEST(RewardCountTest, KeysAreCountedFromTheKeysAlreadyAnnounced)
{
    DrumKeyRewardBaseline baseline(0);
    EXPECT_EQ(baseline.newKeys(1), 1);
    EXPECT_EQ(baseline.newKeys(2), 1);  // the second key of one page visit is one key, not two
    EXPECT_EQ(baseline.newKeys(2), std::nullopt);
    EXPECT_EQ(baseline.newKeys(1), std::nullopt);
    EXPECT_EQ(baseline.keys(), 2);
}

TEST(RewardCountTest, TheUnlockAnimatesTowardsTheFirstChapterStillLackingRods)
{
    struct Case {
        const char* name;
        std::vector<std::array<std::int64_t, 2>> rods;  // Basic and Moderate per chapter
        std::optional<std::size_t> unlock;
    };
    // The result is the index of the chapter before the first one that has fewer than 3 rods in
    // Basic or Moderate. With 4/4, 3/3 and 1/0 the first lacking chapter is index 2, so the result
    // is 1. There is no result when no chapter lacks rods, or when the first one does, since it
    // has no predecessor.
    const Case cases[] = {
        {"the second chapter just opened", {{4, 3}, {0, 0}, {0, 0}}, 0u},
        {"the third chapter just opened", {{4, 4}, {3, 3}, {1, 0}}, 1u},
        {"Basic alone is not enough", {{4, 4}, {2, 4}, {0, 0}}, 0u},
        {"every chapter already holds its rods", {{4, 4}, {3, 3}, {4, 3}}, std::nullopt},
        {"a one-chapter course", {{4, 3}}, std::nullopt},
        {"the first chapter still lacks rods", {{4, 2}, {4, 4}}, std::nullopt},
        {"no chapters", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChapterList chapters;
        // The ids come from the list's size before the push, so they run 1, 2, 3 in order.
        for (const auto& [basic, moderate] : c.rods)
            chapters.push_back(
                std::make_shared<Chapter>(chapter(static_cast<std::int64_t>(chapters.size()) + 1, basic, moderate)));
        EXPECT_EQ(chapterToUnlock(chapters), c.unlock);
    }
}

}  // namespace
