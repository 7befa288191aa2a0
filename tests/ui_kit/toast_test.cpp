// The toast banner's life on the manual clock: entry, 10 s, exit, removal exactly once.
#include "runtime/ManualScheduler.h"
#include "support/mouse_events.h"
#include "support/overlay_scaffold.h"
#include "widgets/kelvanto_toast.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

class ToastTest : public ::testing::Test {
protected:
    ToastTest() { pane.setBounds(0, 0, 375, 600); }

    // Lets time pass in frames until `until` on the clock.
    void runUntil(runtime::Milliseconds until)
    {
        while (clock.now() < until) {
            clock.advance(std::min(16ms, until - clock.now()));
            clock.frame();
        }
    }
    KelvantoToastWidget* toastAt(int index) { return dynamic_cast<KelvantoToastWidget*>(pane.overlay.getChildComponent(index)); }

    runtime::ManualScheduler clock;
    testing::OverlayScaffold pane{clock};
};

TEST_F(ToastTest, SlidesInStaysTenSecondsAndLeavesOnce)
{
    KelvantoToast::showToast(&pane.page, "You are offline.", clock);
    ASSERT_EQ(pane.overlay.entryCount(), 1);
    auto* toast = toastAt(0);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getWidth(), 375);
    EXPECT_LT(toast->shownFraction(), 0.01);

    runUntil(320ms);
    EXPECT_DOUBLE_EQ(toast->shownFraction(), 1.0);
    EXPECT_EQ(toast->getTransform(), juce::AffineTransform());

    runUntil(10'000ms);  // the timer starts the leave
    EXPECT_TRUE(toast->isLeaving());
    EXPECT_EQ(pane.overlay.entryCount(), 1);
    runUntil(10'250ms);
    EXPECT_EQ(pane.overlay.entryCount(), 1);
    runUntil(10'350ms);
    EXPECT_EQ(pane.overlay.entryCount(), 0);
    clock.runUntilIdle();  // the removed banner is deleted after its own call
}

TEST_F(ToastTest, ClosingByHandThenTheTimerRemovesOnce)
{
    KelvantoToast::showToast(&pane.page, "You are offline.", clock);
    auto* toast = toastAt(0);
    runUntil(1'000ms);
    const auto close = toast->closeButtonBounds().getCentre();
    for (int i = 0; i < 2; ++i) {  // twice: the second tap falls in the leave animation
        toast->mouseDown(testing::mouseEventAt(*toast, close));
        toast->mouseUp(testing::mouseEventAt(*toast, close));
    }
    runUntil(1'400ms);
    EXPECT_EQ(pane.overlay.entryCount(), 0);
    runUntil(11'000ms);  // the timer finds the banner gone
    EXPECT_EQ(pane.overlay.entryCount(), 0);
}

TEST_F(ToastTest, TwoToastsKeepTheirOwnTimersAndTheSecondCoversTheFirst)
{
    KelvantoToast::showToast(&pane.page, "First", clock);
    runUntil(4'000ms);
    KelvantoToast::showToast(&pane.page, "Second", clock);
    ASSERT_EQ(pane.overlay.entryCount(), 2);
    EXPECT_EQ(pane.overlay.getIndexOfChildComponent(toastAt(1)), 1);  // on top

    runUntil(10'400ms);
    EXPECT_EQ(pane.overlay.entryCount(), 1);
    runUntil(14'400ms);
    EXPECT_EQ(pane.overlay.entryCount(), 0);
}

TEST_F(ToastTest, ALongMessageWrapsAndWithoutAnOverlayNothingShows)
{
    KelvantoToast::showToast(&pane.page, "Short", clock);
    KelvantoToast::showToast(&pane.page, juce::String::repeatedString("A longer message that wraps. ", 6), clock);
    const auto shortHeight = toastAt(0)->getHeight();
    const auto longHeight = toastAt(1)->getHeight();
    EXPECT_GT(longHeight, shortHeight + 40);
    EXPECT_EQ(toastAt(1)->closeButtonBounds().getY(), KelvantoToastWidget::inset);  // stays at the top

    juce::Component loose;
    KelvantoToast::showToast(&loose, "Nowhere", clock);
    EXPECT_EQ(pane.overlay.entryCount(), 2);
}

}  // namespace
}  // namespace kelvanto
