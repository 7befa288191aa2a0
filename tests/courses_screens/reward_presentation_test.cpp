// The rewards of a course song on the course page: the dialogs in order with their texts, what is
// cleared and restored in the course holder, the unlock on the map, the running drum key count,
// and the cases that show nothing. The window's navigator is real; the web service's refresh and
// the stored chapters are completed by the test.
#include "models/classes/course_progression.h"
#include "chapter_test_support.h"
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/course_page_hooks.h"
#include "screens/courses/earned_achievement_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "state/course_model.h"
#include "widgets/kelvanto_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/rewards/drum_head_widget.h"
#include "widgets/rewards/drum_keys_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

Chapter chapterOf(std::int64_t id, std::int64_t basic, std::int64_t moderate)
{
    return testing::chapterRow(id, basic, moderate);
}

runtime::Task<void> finished()
{
    co_return;
}

struct Rewards {
    std::optional<std::int64_t> rods{};
    bool head = false;
    std::optional<std::int64_t> keys{};
    bool opened = false;
};

// What a shown dialog said and drew.
struct Shown {
    std::string text;
    std::int64_t earnedRods = -1, newRods = -1;  // the drum head's, -1 without one
    std::int64_t earnedKeys = -1, newKeys = -1;  // the key row's, -1 without one
};

// A window's navigator with the course page over its first page, and the course holder.
class RewardWorld : public testing::CoursePageWorld {
public:
    RewardWorld() { root->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<juce::Component>())); }
    // A refresh the test left unanswered ends as abandoned, and the page's waits run out on the
    // clock, before the page and the clock go: nothing is left waiting for good.
    ~RewardWorld()
    {
        slowRefresh = runtime::Completer<void>();
        runFor(10s);
    }

    // Opens the course page over the window's first page, with the course's keys at `keysAtOpen`.
    void openPage(std::vector<Chapter> chapters, std::int64_t keysAtOpen = 0)
    {
        stored = chapters;
        model.updateChapters(std::move(chapters));
        Course course{.id = 1,
                      .level = 1,
                      .title = "Course",
                      .chapterCount = static_cast<std::int64_t>(stored.size()),
                      .earnedDrumKeys = keysAtOpen};
        RewardPresentationServices services;
        services.rootNavigator = [this] { return withRoot ? root.get() : nullptr; };
        services.getCourses = [this](CourseModel&) {
            ++refreshes;
            return finished();
        };
        services.getCourse = [this](std::int64_t) { return refreshDone ? finished() : slowRefresh.task(); };
        services.getChapters = [this](std::int64_t) {
            ++reads;
            runtime::Completer<std::vector<Chapter>> rows;
            rows.complete(stored);
            return rows.task();
        };
        services.coverArtUrl = [](const Chapter&) { return std::string(); };
        auto screen =
            std::make_unique<CourseDetailScreen>(course, model, coursePageHooks(course, {}, std::move(services)), clock);
        page = screen.get();
        pageWait = root->push(std::make_unique<CrossDissolveRoute>(std::move(screen)));
        runFor(400ms);
    }

    // A song of chapter `index` at `level` ended with these rewards; the page starts presenting
    // them 300 ms later.
    void songEnded(std::size_t index, ChapterLevel level, Rewards rewards)
    {
        model.selectChapter(model.chapters()[index], index);
        model.selectLevel(level);
        if (rewards.rods)
            model.earnedTensionRods(*rewards.rods);
        if (rewards.head)
            model.earnedDrumHead();
        if (rewards.keys)
            model.earnedDrumKeys(*rewards.keys);
        if (rewards.opened)
            model.earnedChapter();
        model.songEnded();
        runFor(300ms);
    }

    EarnedAchievementScreen* shownDialog() const
    {
        auto* top = root->topRoute();
        return top != nullptr ? dynamic_cast<EarnedAchievementScreen*>(&top->page()) : nullptr;
    }

    // Reads every dialog as it comes and presses "Next" on it.
    std::vector<Shown> acceptDialogs()
    {
        std::vector<Shown> shown;
        for (int i = 0; i < 6; ++i) {
            runFor(400ms);
            auto* dialog = shownDialog();
            if (dialog == nullptr)
                break;
            Shown entry{dialog->descriptionText().toStdString()};
            if (auto* head = dialog->drumHead()) {
                entry.earnedRods = head->values().earnedRods;
                entry.newRods = head->values().newRods;
            }
            if (auto* keys = dialog->drumKeys()) {
                entry.earnedKeys = keys->values().earnedKeys;
                entry.newKeys = keys->values().newKeys;
            }
            shown.push_back(entry);
            dialog->nextButton().options().onPressed();
        }
        return shown;
    }

    static std::vector<std::string> textsOf(const std::vector<Shown>& shown)
    {
        std::vector<std::string> texts;
        for (const auto& entry : shown)
            texts.push_back(entry.text);
        return texts;
    }

    runtime::Task<void> pageWait;
    CourseDetailScreen* page = nullptr;
    std::vector<Chapter> stored;
    runtime::Completer<void> slowRefresh;
    bool refreshDone = true;
    bool withRoot = true;
    int refreshes = 0, reads = 0;
};

TEST(RewardPresentation, DialogsComeInOrderWithTheirTextsAndTheRewardsAreCleared)
{
    struct Case {
        const char* name;
        std::vector<Chapter> chapters;
        std::size_t index;
        ChapterLevel level;
        Rewards rewards;
        std::vector<std::string> texts;
        std::optional<std::size_t> unlockIndex;
    };
    const Case cases[] = {
        {"Basic 3 over 1 stored",
         {chapterOf(11, 1, 0), chapterOf(12, 0, 0)},
         0,
         ChapterLevel::basic,
         {.rods = 3},
         {"You've earned 2 tension rods."},
         std::nullopt},
        {"Moderate 3 over 2 opens the next chapter",
         {chapterOf(11, 4, 4), chapterOf(12, 3, 2), chapterOf(13, 0, 0)},
         1,
         ChapterLevel::moderate,
         {.rods = 3, .opened = true},
         {"You've earned 1 tension rod."},
         1},
        {"rods, drum head and keys",
         {chapterOf(11, 4, 2), chapterOf(12, 0, 0)},
         0,
         ChapterLevel::moderate,
         {.rods = 4, .head = true, .keys = 1, .opened = true},
         {"You've earned 2 tension rods.", "You've earned a custom drum head.", "You've earned 1 drum key."},
         0},
        {"the drum head alone",
         {chapterOf(11, 4, 4)},
         0,
         ChapterLevel::challenging,
         {.head = true},
         {"You've earned a custom drum head."},
         std::nullopt},
        {"a repeated rod count", {chapterOf(11, 2, 0)}, 0, ChapterLevel::basic, {.rods = 2}, {}, std::nullopt},
        {"fewer rods than stored", {chapterOf(11, 4, 0)}, 0, ChapterLevel::basic, {.rods = 3}, {}, std::nullopt},
        {"the last chapter opens nothing",
         {chapterOf(11, 4, 4), chapterOf(12, 4, 2)},
         1,
         ChapterLevel::moderate,
         {.rods = 3, .opened = true},
         {"You've earned 1 tension rod."},
         std::nullopt},
        {"every chapter already holds its rods",
         {chapterOf(11, 4, 4), chapterOf(12, 4, 2), chapterOf(13, 3, 3)},
         1,
         ChapterLevel::moderate,
         {.rods = 3, .opened = true},
         {"You've earned 1 tension rod."},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RewardWorld world;
        world.openPage(c.chapters);
        world.page->chapterTapped(c.index);
        world.runFor(400ms);
        world.songEnded(c.index, c.level, c.rewards);
        EXPECT_FALSE(world.page->isPopoverShown());
        EXPECT_EQ(RewardWorld::textsOf(world.acceptDialogs()), c.texts);
        EXPECT_EQ(world.page->unlockIndex(), c.unlockIndex);
        world.runFor(2500ms);
        // Every reward is cleared; the chapter stays current (as the record the map shows now),
        // the level does not.
        EXPECT_FALSE(world.model.pendingRewards().tensionRods);
        EXPECT_FALSE(world.model.pendingRewards().drumHead);
        EXPECT_FALSE(world.model.pendingRewards().drumKeys);
        EXPECT_FALSE(world.model.pendingRewards().chapterOpened);
        EXPECT_FALSE(world.model.currentLevel());
        EXPECT_EQ(world.model.currentChapterIndex(), c.index);
        ASSERT_TRUE(world.model.currentChapter());
        EXPECT_EQ(world.model.currentChapter(), world.model.chapters()[c.index]);
        EXPECT_EQ(world.refreshes, 1);
        EXPECT_EQ(world.reads, 1);
    }
}

TEST(RewardPresentation, NewRodsAreAddedToTheChapterTheMapShowsAndDrawnAsNew)
{
    RewardWorld world;
    world.openPage({chapterOf(11, 1, 0)});
    const auto chapter = world.model.chapters()[0];
    world.songEnded(0, ChapterLevel::basic, {.rods = 3});
    world.runFor(400ms);
    auto* dialog = world.shownDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->drumHead(), nullptr);
    // The drum head shows the rods before the song standing and the new ones appearing.
    EXPECT_EQ(dialog->drumHead()->values().earnedRods, 1);
    EXPECT_EQ(dialog->drumHead()->values().newRods, 2);
    EXPECT_EQ(chapter->earnedBasicTensionRods, 1);
    dialog->nextButton().options().onPressed();
    world.runFor(400ms);
    EXPECT_EQ(chapter->earnedBasicTensionRods, 3);
}

TEST(RewardPresentation, KeysAreCountedFromARunningBaselineAcrossTwoSongs)
{
    RewardWorld world;
    world.openPage({chapterOf(11, 4, 4), chapterOf(12, 4, 4)}, 0);
    world.songEnded(0, ChapterLevel::moderate, {.keys = 1});
    auto shown = world.acceptDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "You've earned 1 drum key.");
    EXPECT_EQ(shown[0].earnedKeys, 0);
    EXPECT_EQ(shown[0].newKeys, 1);
    world.runFor(3500ms);

    // The second key of the same page visit is one new key, over the one shown before.
    world.songEnded(1, ChapterLevel::moderate, {.keys = 2});
    shown = world.acceptDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "You've earned 1 drum key.");
    EXPECT_EQ(shown[0].earnedKeys, 1);
    EXPECT_EQ(shown[0].newKeys, 1);
    world.runFor(3500ms);

    // The same total again announces nothing.
    world.songEnded(1, ChapterLevel::moderate, {.keys = 2});
    EXPECT_TRUE(world.acceptDialogs().empty());
}

TEST(RewardPresentation, NothingIsShownOrClearedWithoutACurrentChapterLevelIndexOrWindow)
{
    enum class Missing { chapter, level, index, window };
    for (const auto missing : {Missing::chapter, Missing::level, Missing::index, Missing::window}) {
        SCOPED_TRACE(static_cast<int>(missing));
        RewardWorld world;
        world.openPage({chapterOf(11, 1, 0)});
        world.model.selectChapter(world.model.chapters()[0], 0);
        world.model.selectLevel(ChapterLevel::basic);
        world.model.earnedTensionRods(3);
        switch (missing) {
        case Missing::chapter:
            world.model.selectChapter(nullptr, 0);
            break;
        case Missing::level:
            world.model.selectLevel(std::nullopt);
            break;
        case Missing::index:
            world.model.selectChapter(world.model.chapters()[0], std::nullopt);
            break;
        case Missing::window:
            world.withRoot = false;
            break;
        }
        world.model.songEnded();
        world.runFor(300ms);
        EXPECT_TRUE(world.acceptDialogs().empty());
        world.runFor(4000ms);
        EXPECT_EQ(world.model.pendingRewards().tensionRods, 3);
        EXPECT_EQ(world.refreshes, 0);
        EXPECT_EQ(world.reads, 0);
    }
}

TEST(RewardPresentation, ARewardNamingAnotherChapterCreditsNothingHere)
{
    RewardWorld world;
    world.openPage({chapterOf(11, 1, 0), chapterOf(12, 0, 0)});
    world.model.selectChapter(world.model.chapters()[0], std::nullopt);
    TrackingSessionResponse other;
    other.chapterId = 12;
    other.difficulty = "Basic";
    other.type = TrackingSessionResponse::tensionRodsType;
    other.earnedTensionRods = 3;
    other.earnedDrumKeys = 1;
    TrackingSessionResponse head = other;
    head.type = TrackingSessionResponse::drumHeadType;
    world.model.recordRewards({other, head});
    EXPECT_FALSE(world.model.pendingRewards().tensionRods);
    EXPECT_FALSE(world.model.pendingRewards().drumKeys);
    EXPECT_FALSE(world.model.pendingRewards().drumHead);

    world.model.selectChapter(world.model.currentChapter(), 0);
    world.model.selectLevel(ChapterLevel::basic);
    world.model.songEnded();
    world.runFor(300ms);
    EXPECT_TRUE(world.acceptDialogs().empty());
    EXPECT_EQ(world.model.chapters()[0]->earnedBasicTensionRods, 1);
}

TEST(RewardPresentation, TheUnlockRunsTwoSecondsAndTheReloadWaitsForTheRefreshAtMostThreeSeconds)
{
    RewardWorld world;
    world.refreshDone = false;
    world.openPage({chapterOf(11, 4, 2), chapterOf(12, 0, 0)});
    world.songEnded(0, ChapterLevel::moderate, {.rods = 3, .opened = true});
    EXPECT_EQ(world.acceptDialogs().size(), 1u);
    EXPECT_EQ(world.page->unlockIndex(), 0u);
    // The acceptance loop looked 400 ms past the dialog; the unlock and then the refresh are waited for.
    world.runFor(1500ms);
    EXPECT_EQ(world.reads, 0);
    world.runFor(2500ms);
    EXPECT_EQ(world.reads, 0);  // still waiting for the slow refresh, less than 3 s
    world.runFor(1200ms);
    EXPECT_EQ(world.reads, 1);  // gave up on it
}

TEST(RewardPresentation, WithNothingLeftToOpenTheChaptersAreReadWithoutTheUnlockWait)
{
    RewardWorld world;
    world.openPage({chapterOf(11, 4, 4), chapterOf(12, 4, 2), chapterOf(13, 3, 3)});
    world.songEnded(1, ChapterLevel::moderate, {.rods = 3, .opened = true});
    EXPECT_EQ(world.acceptDialogs().size(), 1u);
    // The acceptance loop looked 400 ms past the dialog: the reload has happened, no 2 s went by.
    world.runFor(100ms);
    EXPECT_FALSE(world.page->unlockIndex().has_value());
    EXPECT_EQ(world.reads, 1);
}

TEST(RewardPresentation, APageLeftDuringADialogEndsThePresentation)
{
    RewardWorld world;
    world.openPage({chapterOf(11, 1, 0)});
    world.songEnded(0, ChapterLevel::basic, {.rods = 3, .head = true});
    world.runFor(400ms);
    ASSERT_NE(world.shownDialog(), nullptr);
    ASSERT_TRUE(world.root->popRoute(*world.root->routeAt(1)));  // the course page goes beneath the dialog
    world.page = nullptr;
    world.shownDialog()->nextButton().options().onPressed();
    world.runFor(4000ms);
    EXPECT_EQ(world.shownDialog(), nullptr);
    EXPECT_EQ(world.reads, 0);
}

}  // namespace
}  // namespace kelvanto
