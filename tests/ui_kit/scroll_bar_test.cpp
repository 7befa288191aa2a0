// The app's scroll bars: nothing shows until the view scrolls; the thumb shows while it scrolls and
// goes a moment after the last move, on the app's clock.
#include "runtime/ManualScheduler.h"
#include "runtime/Task.h"
#include "utils/styles/kelvanto_look_and_feel.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;

TEST(ScrollBars, ShowOnlyWhileTheirViewScrolls)
{
    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler tasks{clock};
    ScopedAppLookAndFeel look;
    juce::Component content;
    content.setSize(200, 1000);
    juce::Viewport view;
    view.setViewedComponent(&content, false);
    view.setScrollBarsShown(true, false);
    view.setBounds(0, 0, 200, 200);

    // The thumb's grey in the bar along the right edge.
    const auto thumbPixels = [&] {
        const auto picture = view.createComponentSnapshot(view.getLocalBounds());
        int found = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = picture.getWidth() - view.getScrollBarThickness(); x < picture.getWidth(); ++x)
                found += picture.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return found;
    };
    EXPECT_EQ(thumbPixels(), 0) << "before any scrolling";
    view.setViewPosition(0, 300);
    EXPECT_GT(thumbPixels(), 100) << "while scrolling";
    clock.advance(KelvantoLookAndFeel::scrollBarLinger / 2);
    clock.runUntilIdle();
    EXPECT_GT(thumbPixels(), 100) << "a moment after the move";
    clock.advance(KelvantoLookAndFeel::scrollBarLinger);
    clock.runUntilIdle();
    EXPECT_EQ(thumbPixels(), 0) << "after the view came to rest";
    view.setViewPosition(0, 10);
    EXPECT_GT(thumbPixels(), 100) << "scrolling again";
    view.setViewedComponent(nullptr, false);
}

}  // namespace
}  // namespace kelvanto
