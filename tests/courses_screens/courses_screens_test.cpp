// The Courses tab, the course card's tap and the course page's chapter map, on the manual clock with
// fake chapter reads, downloads and navigation that complete only when the test says so.
#include "models/classes/course_progression.h"
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "screens/courses/chapter_item_widget.h"
#include "screens/courses/chapter_path_painter.h"
#include "screens/courses/course_card.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/course_progress_widget.h"
#include "screens/courses/courses_screen.h"
#include "screens/account/account_signed_out_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_client.h"
#include "state/course_model.h"
#include "state/user_model.h"
#include "support/mouse_events.h"
#include "support/overlay_scaffold.h"
#include "widgets/page_scaffold.h"
#include "widgets/tutorial_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

// The second argument sets only chapterCount; no Chapter objects are made, so a test that needs
// chapters hands them over separately. The level equals the id, so courseOf(3, 2) is "Course 3" at
// level 3.
Course courseOf(std::int64_t id, std::int64_t chapters)
{
    return {.id = id, .level = id, .title = "Course " + std::to_string(id), .summary = "A summary.", .chapterCount = chapters};
}

// Every chapter belongs to course 1, whatever course the test opens. The rods default to 0, so a
// chapter made from its id alone leaves the one after it locked.
Chapter chapterOf(std::int64_t id, std::int64_t basic = 0, std::int64_t moderate = 0)
{
    Chapter chapter;
    chapter.id = id;
    chapter.level = id;
    chapter.courseId = 1;
    chapter.songTitle = "Song " + std::to_string(id);
    chapter.title = "Chapter " + std::to_string(id);
    chapter.earnedBasicTensionRods = basic;
    chapter.earnedModerateTensionRods = moderate;
    return chapter;
}

// `verified` is the stored number and not a flag: 1 gives a verified player, 0 one who has an
// account but still counts as signed out on the tab.
User verifiedUser(std::int64_t verified)
{
    User user;
    user.id = 1;
    user.email = "drummer@example.com";
    user.verified = verified;
    return user;
}

// The manual clock, a web client that is never asked (its headers are not built), the analytics
// events, and a pane with an overlay for toasts.
class CoursesScreensTest : public ::testing::Test {
protected:
    CoursesScreensTest() { pane.setBounds(0, 0, 375, 751); }

    // Moves the clock in steps of at most 16 ms and gives a frame after each, so that timers and
    // animations advance together. The last step is cut to fit: 100 ms is six steps of 16 and one
    // of 4, which ends exactly on the deadline.
    void runFor(runtime::Milliseconds duration)
    {
        const auto until = clock.now() + duration;
        while (clock.now() < until) {
            clock.advance(std::min(16ms, until - clock.now()));
            clock.frame();
        }
    }

    // The names keep the order in which the events were recorded, so back() is the latest one.
    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : analyticsEvents.events)
            names.push_back(event.name);
        return names;
    }

    // The "signed_in" value of the event at `index`.
    std::optional<bool> signedInParameter(std::size_t index) const
    {
        // An index past the last event makes at() throw, which fails the test instead of reading
        // beyond the list.
        const auto& event = analyticsEvents.events.at(index);
        if (event.name != "courses_tapped" || !event.parameters)
            return std::nullopt;
        // A value of another type is passed over like a missing one. The caller then gets nullopt,
        // which equals neither true nor false, so a missing parameter fails both expectations.
        for (const auto& [name, value] : *event.parameters)
            if (name == "signed_in" && std::holds_alternative<bool>(value))
                return std::get<bool>(value);
        return std::nullopt;
    }

    // Declared first and therefore destroyed last: the scheduler scope, the pane and the pages
    // under test are all built on this clock.
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scopedClock{clock};
    ScopedApiClient api{ApiClientConfig{"http://127.0.0.1:9"}};
    analytics::RecordingAnalyticsSink analyticsEvents{analytics::AnalyticsController::instance().client()};
    testing::OverlayScaffold pane{clock};
    UserModel user;
    CourseModel courses;
};

// Chapter reads, downloads and pages that the test completes by hand.
struct ScriptedCourseServices {
    // Each call appends one completer, so index n belongs to the n-th call and the size is the
    // number of calls so far.
    std::vector<runtime::Completer<std::vector<Chapter>>> reads;
    std::vector<runtime::Completer<void>> downloads;
    std::vector<runtime::Completer<void>> pages;
    std::vector<std::int64_t> pagesOpened;

    // The callbacks keep a pointer to this object, so it has to outlive any card that calls them;
    // the card tests declare the script before the card for that reason.
    CourseCardServices services()
    {
        CourseCardServices result;
        // The course id is ignored here and in getCourse; tests tell the calls apart by their
        // order alone.
        result.getChapters = [this](std::int64_t) { return reads.emplace_back().task(); };
        result.getCourse = [this](std::int64_t) { return downloads.emplace_back().task(); };
        result.openCoursePage = [this](juce::Component&, const Course& course) {
            pagesOpened.push_back(course.id);
            return pages.emplace_back().task();
        };
        return result;
    }
};

// ---- the tab ----

TEST_F(CoursesScreensTest, TabListsCoursesWithChaptersInCatalogueOrderForAVerifiedPlayer)
{
    user.setUser(verifiedUser(1));
    // Course 1 has no chapters and must be left out. The ids are out of order on purpose: the
    // cards have to come as 3, 2, which sorting by id would turn round.
    courses.updateCourses({courseOf(3, 2), courseOf(1, 0), courseOf(2, 5)});
    CoursesScreen screen(user, courses, ScriptedCourseServices{}.services());
    screen.setBounds(0, 0, 375, 751);

    ASSERT_TRUE(screen.showsSignedIn());
    ASSERT_NE(screen.page().topBar(), nullptr);
    ASSERT_NE(screen.tutorial(), nullptr);
    EXPECT_EQ(screen.tutorial()->type(), TutorialType::courses);
    ASSERT_EQ(screen.cards().size(), 2u);
    EXPECT_EQ(screen.cards()[0]->course().id, 3);
    EXPECT_EQ(screen.cards()[1]->course().id, 2);
    EXPECT_LT(screen.tutorial()->getBottom(), screen.cards()[0]->getY());
    EXPECT_EQ(eventNames(), std::vector<std::string>{"courses_tapped"});
    EXPECT_EQ(signedInParameter(0), true);

    // A refreshed catalogue keeps the cards of the courses still listed (a tap under way survives).
    const CourseCard* kept = screen.cards()[1].get();
    auto refreshed = courseOf(2, 5);
    refreshed.earnedTensionRods = 7;
    // Course 3 goes, course 2 moves from the second place to the first and course 4 is new, so one
    // update covers removal, move and insertion.
    courses.updateCourses({refreshed, courseOf(4, 1)});
    ASSERT_EQ(screen.cards().size(), 2u);
    // Compares addresses: an equal card built anew would not do, because the tap running on the
    // old one would be lost with it.
    EXPECT_EQ(screen.cards()[0].get(), kept);
    // Read through the old pointer, which shows that the kept card also took over the new course
    // data.
    EXPECT_EQ(kept->course().earnedTensionRods, 7);

    // An empty catalogue leaves the tutorial link alone.
    courses.updateCourses({});
    EXPECT_TRUE(screen.cards().empty());
    EXPECT_NE(screen.tutorial(), nullptr);
}

TEST_F(CoursesScreensTest, TabShowsTheSignedOutScreenUntilTheUserIsVerified)
{
    courses.updateCourses({courseOf(1, 2)});
    // The first pass leaves the model without a user, the second sets one whose verified value is
    // 0; both must look the same on the tab.
    for (const auto& who : {std::optional<User>{}, std::optional<User>{verifiedUser(0)}}) {
        if (who)
            user.setUser(*who);
        CoursesScreen screen(user, courses, ScriptedCourseServices{}.services());
        EXPECT_FALSE(screen.showsSignedIn());
        EXPECT_EQ(screen.page().topBar(), nullptr);
        auto* signedOut = dynamic_cast<AccountSignedOutScreen*>(&screen.page().child());
        ASSERT_NE(signedOut, nullptr);
        EXPECT_EQ(signedOut->location(), SignUpLocation::courses);
        EXPECT_TRUE(screen.cards().empty());
        // Events pile up over the passes, so the screen just built is judged by the last one.
        EXPECT_EQ(signedInParameter(analyticsEvents.events.size() - 1), false);
    }
    // Built while the user is still unverified, so the next line has to switch a living screen
    // over and not merely affect how a new one starts.
    CoursesScreen screen(user, courses, ScriptedCourseServices{}.services());
    user.setUser(verifiedUser(1));
    EXPECT_TRUE(screen.showsSignedIn());
    EXPECT_EQ(screen.cards().size(), 1u);
}

TEST_F(CoursesScreensTest, CountersAndChapterCountTexts)
{
    Course course = courseOf(1, 5);
    course.earnedTensionRods = 7;
    course.earnedDrumHeads = 2;
    course.earnedDrumKeys = 1;
    // The totals follow from the 5 chapters: 8 rods each make 40, one drum head each makes 5. The
    // drum keys are out of 3 and appear only when the second argument is true.
    EXPECT_EQ(CourseProgressWidget(course, true).texts(), juce::StringArray({"7/40", "2/5", "1/3"}));
    EXPECT_EQ(CourseProgressWidget(course, false).texts(), juce::StringArray({"7/40", "2/5"}));
    EXPECT_EQ(CourseCard::chapterCountLine(courseOf(1, 1)), "1 Chapter");
    EXPECT_EQ(CourseCard::chapterCountLine(courseOf(1, 2)), "2 Chapters");
}

// ---- the card's tap ----

TEST_F(CoursesScreensTest, CardWithStoredChaptersOpensThePageWithoutDownloading)
{
    ScriptedCourseServices script;
    CourseCard card(courseOf(7, 2), courses, script.services());
    // The returned task is dropped; from here the test drives the opening through the script's
    // completers and the clock.
    static_cast<void>(card.open());
    ASSERT_EQ(script.reads.size(), 1u);
    script.reads[0].complete(std::vector<Chapter>{chapterOf(1), chapterOf(2)});
    clock.runUntilIdle();
    EXPECT_FALSE(card.isLoading());
    // The read alone decides this: it returned chapters, so no download may be asked for.
    EXPECT_TRUE(script.downloads.empty());
    EXPECT_EQ(courses.chapters().size(), 2u);
    EXPECT_EQ(script.pagesOpened, std::vector<std::int64_t>{7});
    EXPECT_EQ(eventNames().back(), "course_tapped");
}

TEST_F(CoursesScreensTest, CardWithoutChaptersDownloadsUnderTheBusyBoxThenOpens)
{
    ScriptedCourseServices script;
    CourseCard card(courseOf(7, 3), courses, script.services());
    // The card needs a size before it loads, because the busy box is checked against its centre.
    card.setBounds(0, 0, 343, card.preferredHeight(343));
    static_cast<void>(card.open());
    // An empty read is what sends the card to the download; it is a normal result and not a
    // failure.
    script.reads[0].complete(std::vector<Chapter>{});
    clock.runUntilIdle();
    ASSERT_EQ(script.downloads.size(), 1u);
    EXPECT_TRUE(card.isLoading());
    ASSERT_NE(card.busyBox(), nullptr);
    EXPECT_EQ(card.busyBox()->getBounds().getCentre(), card.getLocalBounds().getCentre());
    EXPECT_TRUE(script.pagesOpened.empty());

    script.downloads[0].complete();
    clock.runUntilIdle();
    // The download completes without a value, so the chapters have to come from a second read of
    // the store.
    ASSERT_EQ(script.reads.size(), 2u);
    script.reads[1].complete(std::vector<Chapter>{chapterOf(1), chapterOf(2), chapterOf(3)});
    clock.runUntilIdle();
    EXPECT_FALSE(card.isLoading());
    EXPECT_EQ(card.busyBox(), nullptr);
    EXPECT_EQ(courses.chapters().size(), 3u);
    EXPECT_EQ(script.pagesOpened.size(), 1u);
}

TEST_F(CoursesScreensTest, FailedDownloadShowsTheOfflineToastOpensNothingAndCanBeTappedAgain)
{
    ScriptedCourseServices script;
    CourseCard card(courseOf(7, 3), courses, script.services());
    // The card sits in the pane's page, and the toast is counted in that same pane's overlay
    // below.
    pane.page.addAndMakeVisible(card);
    card.setBounds(16, 16, 343, card.preferredHeight(343));
    // Stands for a course opened earlier. A failed opening must not replace or clear these
    // chapters.
    courses.updateChapters({chapterOf(99)});
    static_cast<void>(card.open());
    script.reads[0].complete(std::vector<Chapter>{});
    clock.runUntilIdle();
    script.downloads[0].fail(std::make_exception_ptr(runtime::Error(runtime::ErrorKind::webService, "no answer")));
    clock.runUntilIdle();

    EXPECT_FALSE(card.isLoading());
    EXPECT_FALSE(card.isOpening());
    EXPECT_TRUE(script.pagesOpened.empty());
    EXPECT_EQ(pane.overlay.entryCount(), 1);
    ASSERT_EQ(courses.chapters().size(), 1u);  // the chapters of the course shown before are kept
    EXPECT_EQ(courses.chapters()[0]->id, 99);

    // A second read shows that the failure also ended the opening state; otherwise this call would
    // be ignored like a repeated tap.
    static_cast<void>(card.open());
    EXPECT_EQ(script.reads.size(), 2u);
}

TEST_F(CoursesScreensTest, TapsWhileACardIsOpeningAreIgnored)
{
    ScriptedCourseServices script;
    CourseCard card(courseOf(7, 2), courses, script.services());
    card.setBounds(0, 0, 343, card.preferredHeight(343));
    const auto tap = [&] {
        const juce::Point<float> middle(100.0f, 40.0f);
        card.mouseDown(testing::mouseEventAt(card, middle));
        card.mouseUp(testing::mouseEventAt(card, middle));
    };
    // Both taps land before the read completes, so the second one meets a card that is already
    // opening.
    tap();
    tap();
    ASSERT_EQ(script.reads.size(), 1u);
    script.reads[0].complete(std::vector<Chapter>{chapterOf(1)});
    clock.runUntilIdle();
    tap();  // the page is open (or opening): still one page
    EXPECT_EQ(script.reads.size(), 1u);
    EXPECT_EQ(script.pagesOpened.size(), 1u);

    // The card counts as opening until the page's task completes, not just until the page is
    // shown. Only after this does a tap start a new read.
    script.pages[0].complete();  // the page was closed
    clock.runUntilIdle();
    tap();
    EXPECT_EQ(script.reads.size(), 2u);
}

// ---- the course page ----

class CoursePageTest : public CoursesScreensTest {
protected:
    // The chapters go into the model before the page is built, so its first build already has
    // them. Without hooks the page has no popover and no reward presentation of its own.
    std::unique_ptr<CourseDetailScreen> openPage(std::vector<Chapter> chapters, CourseDetailScreen::Hooks hooks = {})
    {
        courses.updateChapters(std::move(chapters));
        auto page = std::make_unique<CourseDetailScreen>(course, courses, std::move(hooks), clock);
        page->setBounds(0, 0, 375, 751);
        return page;
    }

    // Gives plain content with a fixed size and records the chapter id and index of each popover
    // made, so tests can check both which chapter was asked for and how often.
    CourseDetailScreen::Hooks popoverHooks()
    {
        CourseDetailScreen::Hooks hooks;
        hooks.popover = [this](const Course&, const std::shared_ptr<Chapter>& chapter, std::size_t index) {
            popoversMade.emplace_back(chapter->id, index);
            auto content = std::make_unique<juce::Component>();
            content->setSize(343, 400);
            return content;
        };
        return hooks;
    }

    // Announces 3 chapters whatever list a test opens the page with, so a header that used this
    // count would be noticed.
    Course course = [] {
        auto c = courseOf(1, 3);
        c.description = "Four songs to start with.";
        return c;
    }();
    std::vector<std::pair<std::int64_t, std::size_t>> popoversMade;
};

TEST_F(CoursePageTest, ChapterLocksFollowTheModerateRodsOfThePreviousChapter)
{
    // Runs over both sides of the limit: 0 to 2 Moderate rods keep chapter 2 locked, 3 and 4 open
    // it. Chapter 1 has all 4 Basic rods each time, which alone must open nothing.
    for (std::int64_t moderate : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(moderate);
        auto page = openPage({chapterOf(1, 4, moderate), chapterOf(2), chapterOf(3)}, popoverHooks());
        ASSERT_EQ(page->items().size(), 3u);
        EXPECT_FALSE(page->items()[0]->isLocked());
        EXPECT_EQ(page->items()[1]->isLocked(), moderate < 3);
        // Chapter 2 has no Moderate rods in any pass, so chapter 3 stays locked even when chapter
        // 2 opens.
        EXPECT_TRUE(page->items()[2]->isLocked());
        EXPECT_EQ(page->items()[1]->drumHead().values().locked, moderate < 3);
        // The path is either full or empty; 2 of the 3 rods needed do not fill it partly.
        EXPECT_EQ(page->items()[0]->pathValue(), moderate >= 3 ? 1.0 : 0.0);

        // A locked chapter ignores taps, from the page and from the pointer.
        courses.selectChapter(nullptr, courses.currentChapterIndex());
        page->chapterTapped(2);
        auto& item = *page->items()[2];
        item.mouseUp(testing::mouseEventAt(item, {200.0f, 60.0f}));
        EXPECT_EQ(courses.currentChapter(), nullptr);
        EXPECT_FALSE(page->isChapterTapRunning());
    }
}

TEST_F(CoursePageTest, HeaderCountsChaptersAndFollowsTheRefreshedCatalogue)
{
    auto page = openPage({chapterOf(1)});
    // The text counts the chapters in the model, here 1, and not the course's own chapterCount of
    // 3.
    EXPECT_EQ(page->headerText(), "1 Chapter");
    EXPECT_EQ(page->headerCourse().earnedTensionRods, 0);
    // A copy with the same id; the page has to find it in the catalogue and prefer it to the
    // course it was built with.
    auto refreshed = course;
    refreshed.earnedTensionRods = 5;
    courses.updateCourses({refreshed});
    EXPECT_EQ(page->headerCourse().earnedTensionRods, 5);
    courses.updateChapters({chapterOf(1), chapterOf(2)});
    EXPECT_EQ(page->headerText(), "2 Chapters");
    EXPECT_EQ(page->items().size(), 2u);
}

TEST_F(CoursePageTest, ChapterTapScrollsItToTheTopThenShowsItsPopoverOnce)
{
    // Chapters 1 and 2 hold 4 Moderate rods each, so that chapter 3 is open and its tap is
    // accepted.
    auto page = openPage({chapterOf(1, 4, 4), chapterOf(2, 4, 4), chapterOf(3)}, popoverHooks());
    page->chapterTapped(2);
    EXPECT_EQ(courses.currentChapter(), courses.chapters()[2]);
    EXPECT_EQ(courses.currentChapterIndex(), 2u);
    EXPECT_TRUE(page->hasExtraBottomSpace());
    EXPECT_TRUE(page->isChapterTapRunning());
    EXPECT_EQ(eventNames().back(), "chapter_tapped");

    page->chapterTapped(0);  // ignored while the first tap runs
    EXPECT_EQ(courses.currentChapterIndex(), 2u);

    // Partway through the scroll: the map has moved, but the popover has to wait until it stops.
    runFor(100ms);
    EXPECT_FALSE(page->isPopoverShown());
    EXPECT_GT(page->scrollPosition(), 0);
    runFor(150ms);
    EXPECT_EQ(page->scrollPosition(), page->scrollTargetFor(2));
    // The two 48s cancel out, so the target lies 400 below that of the first chapter: two items of
    // 200 each.
    EXPECT_EQ(page->scrollTargetFor(2), 2 * 200 + 48 + page->scrollTargetFor(0) - 48);
    EXPECT_TRUE(page->isPopoverShown());
    EXPECT_EQ(page->popoverIndex(), 2u);
    EXPECT_FALSE(page->isMapScrollable());
    ASSERT_EQ(popoversMade.size(), 1u);
    EXPECT_EQ(popoversMade[0], (std::pair<std::int64_t, std::size_t>{3, 2}));

    page->hidePopover();  // a tap beside the popover
    EXPECT_FALSE(page->isPopoverShown());
    EXPECT_FALSE(page->hasExtraBottomSpace());
    EXPECT_TRUE(page->isMapScrollable());
    page->chapterTapped(0);
    runFor(250ms);
    EXPECT_EQ(page->popoverIndex(), 0u);
    // The content is made anew for each showing; the first popover's is not reused.
    EXPECT_EQ(popoversMade.size(), 2u);
}

TEST_F(CoursePageTest, CourseWithoutChaptersShowsNoItemsAndNoPopover)
{
    auto page = openPage({}, popoverHooks());
    EXPECT_EQ(page->headerText(), "0 Chapters");
    EXPECT_TRUE(page->items().empty());
    // Index 0 does not exist in an empty course, so the tap must be dropped before any chapter is
    // looked up.
    page->chapterTapped(0);
    runFor(300ms);
    EXPECT_FALSE(page->isPopoverShown());
    EXPECT_TRUE(popoversMade.empty());
}

TEST_F(CoursePageTest, LeavingACourseSongStartsTheRewardPresentation300msLater)
{
    int presentations = 0;
    CourseDetailScreen::Hooks hooks;
    hooks.drawAchievements = [&](CourseDetailScreen&, CourseModel&) { ++presentations; };
    auto page = openPage({chapterOf(1)}, hooks);
    courses.songEnded();
    // The page takes the flag back at once, before the delay has run, so one ended song leads to
    // one presentation.
    EXPECT_FALSE(courses.isSongEnded());
    runFor(290ms);
    EXPECT_EQ(presentations, 0);
    // Brings the total to 310 ms, just past the 300 ms delay that 290 ms had not reached.
    runFor(20ms);
    EXPECT_EQ(presentations, 1);

    // A page closed before the delay runs nothing.
    courses.songEnded();
    page.reset();
    runFor(400ms);
    EXPECT_EQ(presentations, 1);
}

TEST_F(CoursePageTest, UnlockAnimationFillsThePathThenFadesTheNextLock)
{
    auto page = openPage({chapterOf(1, 4, 3), chapterOf(2), chapterOf(3)});
    // The index is that of the finished chapter; the lock that fades belongs to the next one, at
    // index 1.
    page->setUnlockIndex(0);
    // A value of 0 means the animation is on but the lock has not begun to fade; no value at all
    // means there is no animation.
    EXPECT_EQ(page->items()[1]->unlockValue(), 0.0);
    // The path fills first and is complete by now; the lock's fade is complete only after the
    // further 400 ms.
    runFor(1050ms);
    EXPECT_DOUBLE_EQ(page->items()[0]->pathValue(), 1.0);
    runFor(400ms);
    EXPECT_DOUBLE_EQ(*page->items()[1]->unlockValue(), 1.0);
    // Builds keep the animation until the opened chapter itself holds 3 Moderate rods; the build
    // that sees them still shows it, later builds do not.
    courses.updateChapters({chapterOf(1, 4, 3), chapterOf(2, 1, 1), chapterOf(3)});
    EXPECT_EQ(page->unlockIndex(), 0u);
    courses.updateChapters({chapterOf(1, 4, 3), chapterOf(2, 4, 3), chapterOf(3)});
    EXPECT_FALSE(page->unlockIndex().has_value());
    EXPECT_TRUE(page->items()[1]->unlockValue().has_value());
    // The same chapters again: nothing changes but that the page builds once more, this time
    // without the animation.
    courses.updateChapters({chapterOf(1, 4, 3), chapterOf(2, 4, 3), chapterOf(3)});
    EXPECT_FALSE(page->items()[1]->unlockValue().has_value());
    EXPECT_FALSE(page->items()[1]->isLocked());
}

TEST(ChapterPathPainterTest, DotsEverySevenPointsGoldUpToTheProgress)
{
    struct Case {
        bool isEven;
        float width, height;
        double progress;
    };
    // Covers both directions, two sizes and the limits. At progress 1.0 every dot is gold, since
    // the last one is at (n - 1) / n; at 0.0 none is, since 0 < 0 is false.
    for (const Case c :
         {Case{true, 375, 80, 0.5}, Case{false, 375, 80, 0.25}, Case{true, 375, 80, 1.0}, Case{false, 300, 40, 0.0}}) {
        const auto path = ChapterPathPainter::path(c.isEven, c.width, c.height);
        const auto dots = ChapterPathPainter::dots(c.isEven, c.width, c.height, c.progress);
        const auto n = static_cast<std::size_t>(std::floor(path.getLength() / 7.0f));
        ASSERT_EQ(dots.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(dots[i].gold, static_cast<double>(i) / static_cast<double>(n) < c.progress) << i;
        // Even paths start under the left drum head and end under the right one; odd ones mirror it.
        EXPECT_NEAR(dots.front().centre.x, c.isEven ? 84.0f : c.width - 84.0f, 0.01f);
        // The current position is where the path's last segment ends. At width 375 an even path
        // runs from x 84 to 291; at width 300 an odd one runs from 216 to 84.
        EXPECT_NEAR(path.getCurrentPosition().x, c.isEven ? c.width - 84.0f : 84.0f, 0.01f);
    }
    // Half the dots gold at progress 0.5 (rounded up: dot i is gold while i / n < 0.5).
    const auto half = ChapterPathPainter::dots(true, 375.0f, 80.0f, 0.5);
    // With 5 dots, those at 0, 0.2 and 0.4 are gold, which is (5 + 1) / 2 = 3; with 4 dots, those
    // at 0 and 0.25 are, and 5 / 2 rounds down to 2.
    EXPECT_EQ(std::count_if(half.begin(), half.end(), [](const auto& d) { return d.gold; }),
              static_cast<long>((half.size() + 1) / 2));
}

}  // namespace
}  // namespace kelvanto
