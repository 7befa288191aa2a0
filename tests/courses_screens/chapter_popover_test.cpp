// A chapter's popover on the course page: which level pages are open, the level kept across the
// page's chapters, the song start that always sets the program and the kit back, and the sheets,
// one at a time. The window's navigator and the course page are real; the song start, the results
// fetch and the kit are scripted.
#include "chapter_test_support.h"
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "screens/courses/chapter_info_screen.h"
#include "screens/courses/chapter_level_widget.h"
#include "widgets/results/chapter_tension_rods_widget.h"
#include "screens/courses/chapter_popover_widget.h"
#include "screens/courses/chapter_statistics_screen.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/course_page_hooks.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "state/course_model.h"
#include "widgets/activity_spinner.h"
#include "widgets/kelvanto_button.h"
#include "widgets/kelvanto_switch.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/navigation/sheet_closing.h"
#include "widgets/rewards/chapter_drum_head_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

// Drives a real course page through its chapter popover while the services behind it are lambdas
// that log each start, stop, restore and fetch in one ordered list. A test acts on a widget,
// answers the stored completer for that start or fetch, runs the manual clock so that waiting
// tasks and animations move on, and only then reads the widgets and the log. Nothing happens in
// real time, so a check made before the clock has run sees the state from before the answer. The
// last test needs no page: it builds the statistics sheet directly and counts how often its cards
// are made.
Chapter chapterOf(std::int64_t id, std::int64_t basic, std::int64_t moderate)
{
    return testing::chapterRow(id, basic, moderate);
}

// Walks the component tree depth first, the root included, and keeps a match even when it is
// hidden or sits inside another match. The pointers are borrowed, so they are good only until the
// tree drops those components.
template <typename T> std::vector<T*> allOf(juce::Component& root)
{
    std::vector<T*> found;
    if (auto* match = dynamic_cast<T*>(&root))
        found.push_back(match);
    for (auto* child : root.getChildren())
        for (auto* match : allOf<T>(*child))
            found.push_back(match);
    return found;
}

// The window's navigator with a course page on it, the song start, the results fetch and the kit,
// all answered by the test.
class PopoverWorld : public testing::CoursePageWorld {
public:
    // By default the first chapter has 2 basic rods and the second none, so only the Basic page is
    // open on either. Tests that need the higher levels pass their own rows.
    PopoverWorld(std::vector<Chapter> chapters = {chapterOf(11, 2, 0), chapterOf(12, 0, 0)})
    {
        model.updateChapters(std::move(chapters));
        const Course course{.id = 1, .level = 1, .title = "Course", .chapterCount = 2};
        auto screen = std::make_unique<CourseDetailScreen>(course, model, coursePageHooks(course, services(), {}), clock);
        // The raw pointer is taken before ownership moves into the route; from then on the
        // navigator owns the page, and this pointer is valid only while that route lives.
        page = screen.get();
        root->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::move(screen)));
    }
    // Song starts and fetches the test left unanswered end as abandoned, and the page's waits
    // run out on the clock, before the page and the clock go: nothing is left waiting for good.
    ~PopoverWorld()
    {
        // This must happen here and not in the base destructor: the log and the completers are
        // members of this class and are gone by the time the base resets the navigator, while the
        // service lambdas still refer to them through this.
        starts.clear();
        fetches.clear();
        runFor(10s);
    }

    // The lambdas capture this, so the world must stay in place and outlive whatever holds these
    // services. Flags such as withRoot and presetIndex are read when a lambda is called, which
    // lets a test change them after the page is built.
    ChapterServices services()
    {
        ChapterServices result;
        result.startSong = [this](juce::Component&, NoteHighwayMode mode, const Course&, const Chapter& chapter,
                                  ChapterLevel level) {
            calls.push_back(std::string("start ") + (mode == NoteHighwayMode::performance ? "performance " : "practice ") +
                            chapter.songTitle + " " + std::string(chapterLevelLabel(level)));
            // Each call adds one completer, so starts[n] answers the n-th song start, and the size
            // of the list tells how many starts got through. Fetches work the same way.
            return starts.emplace_back().task();
        };
        result.rootNavigator = [this] { return withRoot ? root.get() : nullptr; };
        result.stopPlayingSong = [this] { calls.push_back("stop"); };
        result.selectedPresetIndex = [this] { return presetIndex; };
        result.restorePreset = [this](int index) { calls.push_back("restore " + std::to_string(index)); };
        result.fetchChapterTracking = [this](std::int64_t id) {
            calls.push_back("fetch " + std::to_string(id));
            return fetches.emplace_back().task();
        };
        result.coverArtUrl = [](const Chapter&) { return std::string(); };
        // The gauge builder is the app's own, so the gauge test can cast the result to the real
        // rod and drum head widgets.
        result.tensionRodsGauge = ChapterServices::forApp({}).tensionRodsGauge;
        return result;
    }

    // The tap only begins the opening; the 500 ms of frames let it finish before the content is
    // read. The reference belongs to the page, so it must not be used once the popover has been
    // closed.
    ChapterPopoverWidget& openPopover(std::size_t index)
    {
        page->chapterTapped(index);
        runFor(500ms);
        auto* popover = dynamic_cast<ChapterPopoverWidget*>(page->popoverContent());
        EXPECT_NE(popover, nullptr);
        return *popover;
    }

    // Works for an open level only: a locked page is a ChapterLevelLockedWidget, and the cast then
    // gives null.
    ChapterLevelWidget& levelPage(std::size_t chapter, int level)
    {
        auto* widget = dynamic_cast<ChapterLevelWidget*>(&openPopover(chapter).page(level));
        EXPECT_NE(widget, nullptr);
        return *widget;
    }

    // Counts over everything recorded since the world was made, so a test expects running totals
    // and not the events of its last step.
    long eventCount(const std::string& name) const
    {
        return std::count_if(analyticsEvents.events.begin(), analyticsEvents.events.end(),
                             [&](const auto& event) { return event.name == name; });
    }

    CourseDetailScreen* page = nullptr;
    std::vector<std::string> calls;
    std::vector<runtime::Completer<std::unique_ptr<juce::Component>>> starts;
    std::vector<runtime::Completer<TrackingChapterResponse>> fetches;
    int presetIndex = 2;
    bool withRoot = true;
};

TEST(ChapterPopover, LevelPagesOpenAtThreeRodsOfTheLevelBefore)
{
    struct Case {
        std::int64_t basic, moderate;
        std::array<const char*, 3> pages;  // "open" or the locked page's text
    };
    // Three rods are enough and two are not. Each page looks only at the level directly before it:
    // with 1 basic and 3 moderate rods, Moderate stays locked although it holds 3 rods of its own,
    // while Challenging is open.
    const Case cases[] = {
        {2,
         0,
         {"open", "Earn at least 3 tension rods in Basic level to unlock.",
          "Earn at least 3 tension rods in Moderate level to unlock."}},
        {3, 2, {"open", "open", "Earn at least 3 tension rods in Moderate level to unlock."}},
        {1, 3, {"open", "Earn at least 3 tension rods in Basic level to unlock.", "open"}},
        {4, 4, {"open", "open", "open"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.basic) + " " + std::to_string(c.moderate));
        PopoverWorld world({chapterOf(11, c.basic, c.moderate)});
        auto& popover = world.openPopover(0);
        for (int level = 0; level < 3; ++level) {
            auto& page = popover.page(level);
            // Both branches compare with the same table entry, so a locked page where "open" is
            // expected fails, and so does an open page where a text is expected.
            if (auto* locked = dynamic_cast<ChapterLevelLockedWidget*>(&page))
                EXPECT_EQ(locked->text(), c.pages[static_cast<std::size_t>(level)]) << level;
            else
                EXPECT_STREQ("open", c.pages[static_cast<std::size_t>(level)]) << level;
        }
    }
}

TEST(ChapterPopover, TheGaugeShowsTheRodsOfItsLevelAndTheTileTheDrumHead)
{
    // 4 basic and 3 moderate rods open all three pages, which the casts to ChapterLevelWidget
    // below need. The first two levels show a rod count, the third the drum head.
    auto chapter = chapterOf(11, 4, 3);
    chapter.earnedDrumHead = 1;
    PopoverWorld world({chapter});
    auto& popover = world.openPopover(0);
    ASSERT_NE(dynamic_cast<ChapterLevelWidget*>(&popover.page(0)), nullptr);
    auto* basic = dynamic_cast<ChapterTensionRodsWidget*>(dynamic_cast<ChapterLevelWidget&>(popover.page(0)).gauge());
    auto* moderate = dynamic_cast<ChapterTensionRodsWidget*>(dynamic_cast<ChapterLevelWidget&>(popover.page(1)).gauge());
    auto* challenging = dynamic_cast<ChapterDrumHeadWidget*>(dynamic_cast<ChapterLevelWidget&>(popover.page(2)).gauge());
    ASSERT_TRUE(basic && moderate && challenging);
    EXPECT_EQ(basic->tensionRods(), 4);
    EXPECT_EQ(moderate->tensionRods(), 3);
    EXPECT_TRUE(challenging->isEarned());
}

TEST(ChapterPopover, SwitchAndPagesStayInStepAndTheLevelIsKeptForTheNextChapter)
{
    PopoverWorld world({chapterOf(11, 4, 4), chapterOf(12, 4, 4)});
    auto& first = world.openPopover(0);
    EXPECT_EQ(first.selectedLevelIndex(), 0);
    first.selectLevel(2);
    // The frames fall at 16, 32 and so on up to 208 ms, then a short one of 8 ms ends at 216.
    // Counted from the first frame at 16 ms, that last one is exactly 200 ms in, so the position
    // is 2.0 and not just near it.
    world.runFor(216ms);  // 200 ms from the first frame
    EXPECT_DOUBLE_EQ(first.pagePosition(), 2.0);
    EXPECT_EQ(first.levelSwitch().selectedIndex(), 2);
    // The other direction: a page coming into view has to move both the selected level and the
    // switch, without selectLevel being called.
    first.pageShown(1);
    EXPECT_EQ(first.selectedLevelIndex(), 1);
    EXPECT_EQ(first.levelSwitch().selectedIndex(), 1);
    first.selectLevel(2);
    world.runFor(200ms);

    world.page->hidePopover();
    world.runFor(400ms);
    // The second popover is a new widget for another chapter, so level 2 can only have reached it
    // through something that outlives the first one.
    auto& second = world.openPopover(1);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.selectedLevelIndex(), 2);
    EXPECT_EQ(second.levelSwitch().selectedIndex(), 2);
    EXPECT_DOUBLE_EQ(second.pagePosition(), 2.0);
}

TEST(ChapterLevelPage, PlaySongSetsTheProgramAndTheKitBackWhateverTheStartGives)
{
    enum class Outcome { noScreen, failed, screenClosed, screenWithoutWindow };
    for (const auto outcome : {Outcome::noScreen, Outcome::failed, Outcome::screenClosed, Outcome::screenWithoutWindow}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        PopoverWorld world;
        // Set before the press, because the navigator is asked for through the service and this
        // outcome needs it to be null.
        world.withRoot = outcome != Outcome::screenWithoutWindow;
        auto& level = world.levelPage(0, 0);
        level.performButton().options().onPressed();
        // This request comes while the first start is unanswered. It must leave neither a second
        // completer nor a "start practice" entry in the log.
        static_cast<void>(level.playSong(NoteHighwayMode::practice));
        // One start at a time, with the spinner in place of the buttons meanwhile.
        ASSERT_EQ(world.starts.size(), 1u);
        EXPECT_TRUE(level.isLoading());
        EXPECT_NE(level.spinner(), nullptr);
        EXPECT_FALSE(level.performButton().isVisible());
        EXPECT_EQ(world.calls, (std::vector<std::string>{"start performance Song 11 Basic"}));

        // Kept for the identity check below, since ownership of the screen goes into the
        // completer.
        juce::Component* shown = nullptr;
        switch (outcome) {
        case Outcome::noScreen:
            world.starts[0].complete(nullptr);
            break;
        case Outcome::failed:
            world.starts[0].fail(std::runtime_error("no song files"));
            break;
        case Outcome::screenClosed:
        case Outcome::screenWithoutWindow: {
            auto screen = std::make_unique<juce::Component>();
            shown = screen.get();
            world.starts[0].complete(std::move(screen));
            break;
        }
        }
        world.runFor(600ms);
        EXPECT_FALSE(level.isLoading());
        EXPECT_EQ(level.spinner(), nullptr);
        // Only this outcome leaves a route to close. With no navigator to show the screen on, the
        // kit must be set back without anyone closing anything.
        if (outcome == Outcome::screenClosed) {
            // Over the whole window, on its own navigator; the kit waits until it is closed.
            ASSERT_EQ(world.root->routeCount(), 2u);
            EXPECT_EQ(&world.root->topRoute()->page(), shown);
            // The single entry is the start itself: neither the stop nor the restore may run while
            // the song's screen is open.
            EXPECT_EQ(world.calls.size(), 1u);
            ASSERT_TRUE(Navigator::closeRouteHolding(*shown));
            world.runFor(600ms);
        }
        // The order counts as well: the song is stopped first, then preset 2, the index the
        // scripted kit reported, is restored, each exactly once.
        EXPECT_EQ(world.calls, (std::vector<std::string>{"start performance Song 11 Basic", "stop", "restore 2"}));
    }
}

TEST(ChapterLevelPage, APageGoneDuringTheStartStillSetsTheProgramAndTheKitBack)
{
    PopoverWorld world;
    Course course{.id = 1, .title = "Course"};
    auto level = std::make_unique<ChapterLevelWidget>(course, chapterOf(11, 4, 4), ChapterLevel::moderate, world.services());
    static_cast<void>(level->playSong(NoteHighwayMode::practice));
    // The widget goes while its start is still waiting, so the rest of the task has to run without
    // touching it. The world stays alive because the service lambdas write to its log.
    level.reset();
    world.starts.at(0).complete(nullptr);
    world.runFor(100ms);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"start practice Song 11 Moderate", "stop", "restore 2"}));
}

TEST(ChapterLevelPage, StatisticsShowOneSheetOrAToastAndIgnoreTapsMeanwhile)
{
    PopoverWorld world;
    auto& level = world.levelPage(0, 0);
    const auto tapStatistics = [&] { static_cast<void>(level.showStatistics()); };

    // A failed fetch: the toast, the spinner cleared, nothing logged, no sheet.
    tapStatistics();
    // The repeated tap arrives during the fetch and must be dropped, which is why one completer is
    // expected and not two.
    tapStatistics();
    ASSERT_EQ(world.fetches.size(), 1u);
    EXPECT_TRUE(level.isLoading());
    world.fetches[0].fail(std::runtime_error("offline"));
    world.runFor(500ms);
    EXPECT_FALSE(level.isLoading());
    // The search starts at the window's navigator, so the toast is found wherever under it it was
    // placed.
    const auto toasts = allOf<KelvantoToastWidget>(*world.root);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->message(), ChapterLevelWidget::statisticsFailure);
    EXPECT_TRUE(allOf<ChapterStatisticsScreen>(*world.root).empty());
    EXPECT_EQ(world.eventCount("song_statistics_tapped"), 0);

    // A fetch that answers: one sheet, taps ignored while it is open, a new fetch after it closed.
    tapStatistics();
    // A second fetch also shows that the failure released the guard against repeated taps; a guard
    // left set would block statistics for good.
    ASSERT_EQ(world.fetches.size(), 2u);
    world.fetches[1].complete(TrackingChapterResponse{});
    world.runFor(600ms);
    auto sheets = allOf<ChapterStatisticsScreen>(*world.root);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->selectedReportIndex(), 0);
    EXPECT_EQ(world.eventCount("song_statistics_tapped"), 1);
    tapStatistics();
    EXPECT_EQ(world.fetches.size(), 2u);
    ASSERT_TRUE(closeSheetHolding(*sheets[0]));
    world.runFor(600ms);
    EXPECT_TRUE(allOf<ChapterStatisticsScreen>(*world.root).empty());
    // The guard must be free again once the sheet has closed. This third fetch is left unanswered
    // on purpose of the count alone, and the world's destructor ends it.
    tapStatistics();
    EXPECT_EQ(world.fetches.size(), 3u);
}

TEST(ChapterPopover, TheInformationSheetOpensOnceAtATime)
{
    PopoverWorld world;
    auto& popover = world.openPopover(0);
    static_cast<void>(popover.showInfo());
    static_cast<void>(popover.showInfo());
    world.runFor(600ms);
    auto sheets = allOf<ChapterInfoScreen>(*world.root);
    ASSERT_EQ(sheets.size(), 1u);
    // The row's id and level are both 11 here, so the 1 in the title comes from neither of them.
    EXPECT_EQ(sheets[0]->titleText(), "Chapter 1");
    EXPECT_EQ(world.eventCount("song_info_tapped"), 1);
    ASSERT_TRUE(closeSheetHolding(*sheets[0]));
    world.runFor(600ms);
    // The flag clears after the sheet has closed, and only then can the next showInfo open a new
    // one.
    EXPECT_FALSE(popover.isInfoOpen());
    static_cast<void>(popover.showInfo());
    world.runFor(600ms);
    EXPECT_EQ(allOf<ChapterInfoScreen>(*world.root).size(), 1u);
}

TEST(ChapterStatisticsSheet, SwitchingReportsRebuildsOnlyTheCardsWhoseFiguresChange)
{
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scopedClock{clock};
    // The counters go up when a card is built, not when it is shown, so they tell a rebuilt card
    // from one that was kept.
    int timingCards = 0, dynamicsCards = 0;
    ChapterServices services;
    services.timingCard = [&](const SummaryTimingAccuracy&, int width) {
        ++timingCards;
        auto card = std::make_unique<juce::Component>();
        card->setSize(width, 100);
        return card;
    };
    services.dynamicsCard = [&](const SummaryDynamicConsistency&, int width) {
        ++dynamicsCards;
        auto card = std::make_unique<juce::Component>();
        card->setSize(width, 100);
        return card;
    };
    TrackingChapterResponse report;
    // The four counts add up to 10 notes with 6 of them perfect, which gives the ratio of 0.6
    // checked below.
    report.best.details = TrackingDetailsResponse{.perfectNotes = 6, .earlyNotes = 2, .lateNotes = 1, .missedNotes = 1};
    report.best.overall.dynamicConsistencyHands = 0.7;
    // Copying first makes the note counts of both reports equal, so the feet value set next is the
    // only difference between them.
    report.latest = report.best;
    report.latest.overall.dynamicConsistencyFeet = 0.4;

    ChapterStatisticsScreen sheet(report, services);
    sheet.setBounds(0, 0, 540, 640);
    // Taken after the layout, so the test does not depend on how many builds the first display
    // needs; only the growth from here on matters.
    const int timingAtStart = timingCards, dynamicsAtStart = dynamicsCards;
    ASSERT_NE(sheet.timingCard(), nullptr);
    EXPECT_NEAR(sheet.timingAccuracy()->perfectRatio, 0.6, 1e-12);
    sheet.selectReport(1);
    EXPECT_EQ(timingCards, timingAtStart);  // the same note counts: the bars do not grow again
    EXPECT_EQ(dynamicsCards, dynamicsAtStart + 1);
    // The mean of hands and feet in the latest report: (0.7 + 0.4) / 2 = 0.55. This also shows
    // that index 1 is the latest report.
    EXPECT_NEAR(sheet.dynamicConsistency().overall, 0.55, 1e-12);
    EXPECT_EQ(sheet.reportSwitch().selectedIndex(), 1);

    // A report without note counts has no timing card, and the dynamics card moves up.
    report.latest.details.reset();
    ChapterStatisticsScreen withoutCounts(report, services);
    withoutCounts.setBounds(0, 0, 540, 640);
    withoutCounts.selectReport(1);
    EXPECT_EQ(withoutCounts.timingCard(), nullptr);
    ASSERT_NE(withoutCounts.dynamicsCard(), nullptr);
    // A timing card above would be 100 high, as its builder sets it, so a top edge under 20 leaves
    // no room for one.
    EXPECT_LT(withoutCounts.dynamicsCard()->getY(), 20);
}

}  // namespace
}  // namespace kelvanto
