// The chapter map in a window on a private X display, scrolled by the mouse wheel as the X server
// sends it: button presses 4 (up) and 5 (down) made through the XTest extension, at a chapter of
// the map. The wheel moves the map to its end, where the drum key card is whole in view, and back.
// On its navigator, a chapter's click opens the level popover, and Escape closes that popover
// alone; the next Escape leaves the map.
#include "chapter_test_support.h"
#include "screens/courses/chapter_item_widget.h"
#include "screens/courses/course_detail_screen.h"
#include "shell/window_manager_atoms.h"
#include "support/message_pump.h"
#include "support/x_window_input.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/rewards/drum_keys_widget.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace kelvanto::testing {
namespace {

// The private display has no window manager; the toolkit looks its atoms up once, when it starts,
// so they are made before the test program's main runs.
const bool haveWindowManagerAtoms = createWindowManagerAtoms();

// Moves the pointer to `at` on the screen and turns the wheel by `notches`, down when positive.
bool turnWheel(juce::Point<int> at, int notches)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool faked = XTestQueryExtension(display, &event, &error, &major, &minor) == True;
    if (faked) {
        XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
        const unsigned int button = notches > 0 ? 5 : 4;
        for (int i = 0; i < std::abs(notches); ++i) {
            XTestFakeButtonEvent(display, button, True, CurrentTime);
            XTestFakeButtonEvent(display, button, False, CurrentTime);
        }
    }
    XCloseDisplay(display);
    return faked;
}

TEST(ChapterMapWindow, TheMouseWheelScrollsTheMapToItsEndAndBack)
{
    ASSERT_TRUE(haveWindowManagerAtoms) << "no X display; run this test through run_with_xvfb.sh";
    CoursePageWorld world;
    std::vector<Chapter> chapters;
    for (std::int64_t id = 1; id <= 5; ++id)
        chapters.push_back(chapterRow(id, 4, 4));
    world.model.updateChapters(std::move(chapters));
    const Course course{
        .id = 1, .level = 1, .title = "Course", .description = "Five chapters to scroll through.", .chapterCount = 5};
    CourseDetailScreen page(course, world.model, {}, world.clock);
    page.setBounds(0, 0, 375, 751);
    page.setVisible(true);
    page.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    ASSERT_TRUE(pumpMessagesUntil([&] { return page.isShowing() && page.getPeer() != nullptr; }));
    pumpMessagesAndFramesFor(world.clock, 300);
    ASSERT_EQ(page.scrollPosition(), 0);

    // Over the third chapter, in the middle of the window.
    const auto overMap = page.getScreenPosition() + juce::Point<int>(187, 450);
    ASSERT_TRUE(turnWheel(overMap, 2)) << "the X server has no XTest extension";
    EXPECT_TRUE(pumpMessagesUntil([&] { return page.scrollPosition() > 0; }, 3000)) << "the wheel did not move the map";

    // Down to the end: the drum key card, the map's last, is whole in the window.
    ASSERT_TRUE(turnWheel(overMap, 60));
    int settled = -1;
    EXPECT_TRUE(pumpMessagesUntil(
        [&] {
            const bool still = page.scrollPosition() == settled;
            settled = page.scrollPosition();
            if (!still)
                pumpMessagesFor(200);
            return still;
        },
        5000));
    const auto& footer = page.keysFooter();
    EXPECT_TRUE(page.getScreenBounds().contains(footer.getScreenBounds()))
        << "the drum key card at " << footer.getScreenBounds().toString() << " is cut off in "
        << page.getScreenBounds().toString();
    EXPECT_GT(page.scrollPosition(), 600);

    ASSERT_TRUE(turnWheel(overMap, -60));
    EXPECT_TRUE(pumpMessagesUntil([&] { return page.scrollPosition() == 0; }, 5000)) << "the wheel did not bring the map back";
    page.removeFromDesktop();
}

TEST(ChapterMapWindow, EscapeClosesTheLevelPopoverBeforeItLeavesTheMap)
{
    ASSERT_TRUE(haveWindowManagerAtoms) << "no X display; run this test through run_with_xvfb.sh";
    XWindowInput input;
    ASSERT_TRUE(input.isOpen()) << "the X server has no XTest extension";
    CoursePageWorld world;
    world.model.updateChapters({chapterRow(1, 4, 4), chapterRow(2, 4, 4), chapterRow(3, 0, 0)});
    const Course course{.id = 1, .level = 1, .title = "Course", .description = "Three chapters.", .chapterCount = 3};
    CourseDetailScreen::Hooks hooks;
    hooks.popover = [](const Course&, const std::shared_ptr<Chapter>&, std::size_t) {
        auto levels = std::make_unique<juce::Component>();
        levels->setSize(343, 300);
        return levels;
    };

    // The courses list under the map, as the tab's navigator holds them, in a window of its own.
    Navigator navigator(world.clock);
    navigator.setBounds(0, 0, 375, 751);
    navigator.setInitialRoute(std::make_unique<ApplePageRoute>(std::make_unique<juce::Component>(), false));
    auto opened = std::make_unique<CourseDetailScreen>(course, world.model, std::move(hooks), world.clock);
    juce::Component::SafePointer<CourseDetailScreen> page(opened.get());
    static_cast<void>(navigator.push(std::make_unique<ApplePageRoute>(std::move(opened), false)));
    navigator.setVisible(true);
    navigator.addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
    ASSERT_TRUE(pumpMessagesUntil([&] { return navigator.getPeer() != nullptr; }));
    pumpMessagesAndFramesFor(world.clock, 800);
    ASSERT_NE(page.getComponent(), nullptr);
    ASSERT_TRUE(page->isShowing());
    input.focus(navigator.getPeer()->getNativeHandle());
    pumpMessagesAndFramesFor(world.clock, 200);

    // A click on the first chapter: the map scrolls it to the top and opens its levels.
    ASSERT_FALSE(page->items().empty());
    const auto chapter = page->items().front()->getScreenBounds().getCentre();
    input.moveTo(chapter.x, chapter.y);
    pumpMessagesAndFramesFor(world.clock, 100);
    input.pressButton();
    pumpMessagesAndFramesFor(world.clock, 60);
    input.releaseButton();
    ASSERT_TRUE(pumpMessagesAndFramesUntil(
        world.clock, [&] { return page->isPopoverShown(); }, 3000))
        << "the chapter's click opens its popover";

    input.pressKey("Escape");
    pumpMessagesAndFramesFor(world.clock, 600);
    ASSERT_NE(page.getComponent(), nullptr) << "Escape left the map with the popover";
    EXPECT_FALSE(page->isPopoverShown()) << "Escape closes the popover";
    EXPECT_EQ(navigator.routeCount(), 2u);
    EXPECT_TRUE(page->isMapScrollable());

    input.pressKey("Escape");
    EXPECT_TRUE(pumpMessagesAndFramesUntil(
        world.clock, [&] { return navigator.routeCount() == 1u; }, 3000))
        << "the next Escape leaves the map";
    pumpMessagesAndFramesFor(world.clock, 600);
    navigator.removeFromDesktop();
}

}  // namespace
}  // namespace kelvanto::testing
