// The account pages' animated pieces on the manual clock: the completion check mark and the
// forgotten-password step indicator.
#include "runtime/Curves.h"
#include "runtime/ManualScheduler.h"
#include "screens/account/checkmark_animation_widget.h"
#include "screens/account/forgot_password_step_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

// Steps the clock in 10 ms slices with a frame after each, so animations tick as they would on
// screen instead of jumping to the end. A length that is not a multiple of 10 is rounded up: 15
// would run 20 ms.
void advance(runtime::ManualScheduler& clock, int milliseconds)
{
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10) {
        clock.advance(runtime::Milliseconds(10));
        clock.frame();
    }
}

TEST(CheckmarkAnimation, GrowsAndFadesInOverOneSecondOnceItIsInAPage)
{
    // Declared before the widget that is given it, so it is destroyed after it.
    runtime::ManualScheduler clock;
    CheckmarkAnimationWidget checkmark(clock);
    checkmark.setBounds(0, 0, 300, 120);
    advance(clock, 200);
    EXPECT_FALSE(checkmark.hasStarted()) << "nothing runs before it is in a page";
    EXPECT_EQ(checkmark.value(), 0.0);
    // The centre of 300 x 120 is (150, 60), and 29 x 22 is half the final 58 x 44.
    EXPECT_EQ(checkmark.tickBounds(), juce::Rectangle<float>(150 - 14.5f, 60 - 11.0f, 29.0f, 22.0f)) << "half size at first";

    juce::Component page;
    page.addAndMakeVisible(checkmark);
    ASSERT_TRUE(checkmark.hasStarted());
    advance(clock, 500);
    // One 10 ms frame is 0.01 of the linear progress, so the tolerance allows for a start that is
    // a frame off.
    EXPECT_NEAR(checkmark.value(), runtime::Curves::easeOut.transform(0.5), 0.02) << "ease-out";
    // 1020 ms in total: the 20 ms beyond the second let the end value be compared exactly.
    advance(clock, 520);
    EXPECT_EQ(checkmark.value(), 1.0);
    EXPECT_EQ(checkmark.tickBounds(), juce::Rectangle<float>(150 - 29.0f, 60 - 22.0f, 58.0f, 44.0f));
    EXPECT_EQ(checkmark.square(), juce::Rectangle<float>(98.0f, 8.0f, 104.0f, 104.0f));

    // Moved to another page, it does not run again.
    juce::Component other;
    // Adding it here takes it out of the first page. The clock does not move before the check, so
    // a value reset to 0 would show.
    other.addAndMakeVisible(checkmark);
    EXPECT_EQ(checkmark.value(), 1.0);
}

TEST(ForgotPasswordSteps, TheMarkerSitsOnEachStepsCircleAndSlidesIn300Milliseconds)
{
    const struct {
        ForgotPasswordStep step;
        // At width 375 the middle step gives 187.5 - 20 = 167.5 and the last 375 - 40 = 335.
        float left;
        const char* caption;
    } cases[] = {{ForgotPasswordStep::enterEmail, 0.0f, "1. Enter email"},
                 {ForgotPasswordStep::resetPassword, 375.0f / 2 - 20, "2. Reset password"},
                 {ForgotPasswordStep::verifyEmail, 335.0f, "3. Verify email"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ForgotPasswordStepWidget::markerLeft(c.step, 375.0f), c.left);
        EXPECT_EQ(ForgotPasswordStepWidget::caption(c.step), c.caption);
    }

    runtime::ManualScheduler clock;
    ForgotPasswordStepWidget indicator(ForgotPasswordStep::enterEmail, clock);
    indicator.setBounds(0, 0, 375, indicator.preferredHeight());
    EXPECT_EQ(indicator.shownMarkerLeft(), 0.0f) << "placed at once on the first layout";
    indicator.setStep(ForgotPasswordStep::resetPassword);
    advance(clock, 150);
    // Halfway through the slide from 0 to 167.5, the wide limits rule out a marker that stood
    // still or jumped, without fixing the curve.
    EXPECT_GT(indicator.shownMarkerLeft(), 40.0f);
    EXPECT_LT(indicator.shownMarkerLeft(), 150.0f);
    advance(clock, 170);
    EXPECT_EQ(indicator.shownMarkerLeft(), 375.0f / 2 - 20);

    // A new width moves it too.
    indicator.setBounds(0, 0, 475, indicator.preferredHeight());
    // The target is now 237.5 - 20 = 217.5. Only the resting place is checked, after a full
    // slide's time plus 20 ms.
    advance(clock, 320);
    EXPECT_EQ(indicator.shownMarkerLeft(), 475.0f / 2 - 20);
}

}  // namespace
}  // namespace kelvanto
