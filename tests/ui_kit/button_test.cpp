// The pill button: which states take taps, its sizes, and its colours in each state.
#include "runtime/ManualScheduler.h"
#include "support/mouse_events.h"
#include "utils/styles/app_fonts.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_button.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

// Drives a button with made-up mouse and key events and checks how many taps arrive, how large it
// wants to be and which colours it reports. The fixture owns the tap counter and the clock, and
// makeButton ties each new button to both and lays it out, so a test needs only the options it is
// about. The buttons are locals of the tests and go before the counter their callback writes to.
class ButtonTest : public ::testing::Test {
protected:
    std::unique_ptr<KelvantoButton> makeButton(KelvantoButton::Options options)
    {
        // Replaces whatever callback the options carried. It captures the fixture, so the button
        // must not outlive the test.
        options.onPressed = [this] { ++taps; };
        auto button = std::make_unique<KelvantoButton>(std::move(options), clock);
        // A new component has empty bounds. It needs a real size here, since tap and the drag test
        // aim at its centre.
        button->setBounds(button->preferredSize());
        return button;
    }
    void tap(KelvantoButton& button)
    {
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        button.mouseDown(testing::mouseEventAt(button, centre));
        button.mouseUp(testing::mouseEventAt(button, centre));
    }

    runtime::ManualScheduler clock;
    int taps = 0;
};

TEST_F(ButtonTest, OnlyAnEnabledButtonThatIsNotLoadingTakesTapsAndKeys)
{
    // The four rows are all combinations of the two flags.
    const struct {
        bool enabled, loading, takesTaps;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " loading " << c.loading);
        // The fixture is built once for the whole test, so the counter must start again for each
        // row.
        taps = 0;
        // Loading is the fourth value and enabled the last, the reverse of the table's order. Both
        // are bools, so swapping them would still compile.
        auto button = makeButton({"Save", KelvantoButtonStyle::primary, KelvantoButtonSize::regular, c.loading, {}, c.enabled});
        tap(*button);
        EXPECT_EQ(taps, c.takesTaps ? 1 : 0);
        // Return is reported as handled even by a button that refuses it, so the key does not
        // travel on to a parent.
        EXPECT_EQ(button->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)), true);
        button->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey));
        // One tap each from the mouse, Return and space makes 3.
        EXPECT_EQ(taps, c.takesTaps ? 3 : 0);
        EXPECT_EQ(button->getWantsKeyboardFocus(), c.takesTaps);
    }
}

TEST_F(ButtonTest, APressShowsTheContentDimmedAndAReleaseOutsideIsNoTap)
{
    auto button = makeButton({"Save", KelvantoButtonStyle::secondary, KelvantoButtonSize::small, false, {}, true});
    const auto centre = button->getLocalBounds().getCentre().toFloat();
    button->mouseDown(testing::mouseEventAt(*button, centre));
    EXPECT_TRUE(button->isShowingPressed());
    const juce::Point<float> outside{-20.0f, -20.0f};
    // Dragging out clears the pressed look at once, before the release.
    button->mouseDrag(testing::mouseEventAt(*button, outside, centre));
    EXPECT_FALSE(button->isShowingPressed());
    button->mouseUp(testing::mouseEventAt(*button, outside, centre));
    EXPECT_EQ(taps, 0);
}

TEST_F(ButtonTest, PreferredSizes)
{
    const struct {
        KelvantoButtonSize size;
        const char* title;
        int minimumWidth, height;
        bool widthIsLabelPlusInset;
    } cases[] = {
        {KelvantoButtonSize::regular, "", 56, 56, false},  // a short title still gives at least 56 x 56
        {KelvantoButtonSize::regular, "Create Account", 56, 56, true},
        {KelvantoButtonSize::small, "Ok", 48, 48, true},
        {KelvantoButtonSize::verySmall, "", 32, 32, false},
        {KelvantoButtonSize::verySmall, "Assign all pads now", 32, 32, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto button = makeButton({c.title, KelvantoButtonStyle::primary, c.size, false, {}, true});
        const auto size = button->preferredSize();
        EXPECT_EQ(size.getHeight(), c.height);
        EXPECT_GE(size.getWidth(), c.minimumWidth);
        // False for the empty titles, where only the minimum is checked.
        if (c.widthIsLabelPlusInset) {
            const auto label = fonts::montserrat(700, 13.0f).getStringWidthFloat(c.title);
            // The size is in whole pixels and the label width is fractional, hence the tolerance
            // of one pixel.
            EXPECT_NEAR(size.getWidth(), label + 2 * KelvantoButton::insetFor(c.size).x, 1.0f);
        }
    }
}

TEST_F(ButtonTest, DisabledAndLoadingLooks)
{
    auto button = makeButton({"Save", KelvantoButtonStyle::secondary, KelvantoButtonSize::regular, false, {}, true});
    EXPECT_EQ(button->backgroundColour(), Theme::pageBackground);
    EXPECT_EQ(button->labelColour(), Theme::accentRed);

    // The same button is changed in place, so a look left over from the previous options would
    // show up in the next checks.
    button->setOptions({"Save", KelvantoButtonStyle::secondary, KelvantoButtonSize::regular, true, {}, true});
    EXPECT_EQ(button->backgroundColour(), juce::Colour(0xFFADADAD));

    button->setOptions({"Save", KelvantoButtonStyle::secondary, KelvantoButtonSize::regular, false, {}, false});
    EXPECT_EQ(button->backgroundColour(), juce::Colour(0xFFADADAD));
    EXPECT_EQ(button->labelColour(), juce::Colours::white);
    EXPECT_EQ(button->labelWeight(), 700);

    // Holding no state: back to enabled gives the style's look again.
    button->setOptions({"Save", KelvantoButtonStyle::secondary, KelvantoButtonSize::regular, false, {}, true});
    EXPECT_EQ(button->labelColour(), Theme::accentRed);
    EXPECT_EQ(button->labelWeight(), 700);
}

}  // namespace
}  // namespace kelvanto
