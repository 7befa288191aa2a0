// The chapter map in a window on a private X display, scrolled by the mouse wheel as the X server
// sends it: button presses 4 (up) and 5 (down) made through the XTest extension, at a chapter of
// the map. The wheel moves the map to its end, where the drum key card is whole in view, and back.
#include "chapter_test_support.h"
#include "screens/courses/course_detail_screen.h"
#include "shell/window_manager_atoms.h"
#include "support/message_pump.h"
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

}  // namespace
}  // namespace kelvanto::testing
