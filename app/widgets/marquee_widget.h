#pragma once
// An auto-scrolling title: the child (a text view at its natural size) sits centred in a
// horizontal scroll view; after the first frame, while the widget exists, it waits the pause,
// scrolls to the far end over the forward duration (ease), waits again and scrolls back to the
// start over the back duration (ease-out). A child that fits does not visibly move.

#include "runtime/AnimationController.h"
#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kelvanto {

class MarqueeWidget : public juce::Component, public runtime::TaskOwner {
public:
    struct Durations {
        runtime::Milliseconds forward{5000};
        runtime::Milliseconds back{5000};
        runtime::Milliseconds pause{800};
    };
    static constexpr int initialOffset = 50;

    // The child is owned; its size is its natural size. Time comes from the task scheduler.
    MarqueeWidget(std::unique_ptr<juce::Component> child, Durations durations);
    explicit MarqueeWidget(std::unique_ptr<juce::Component> child)
        : MarqueeWidget(std::move(child), Durations{})
    {
    }
    ~MarqueeWidget() override;

    // The current scroll offset in points.
    int scrollOffset() const { return viewport_.getViewPositionX(); }
    int maximumScrollOffset() const;

    void resized() override;

private:
    runtime::Task<void> scrollLoop();
    runtime::Task<void> scrollTo(int target, runtime::Milliseconds duration, runtime::Curve curve);

    Durations durations_;
    juce::Viewport viewport_;
    juce::Component holder_;  // the child, centred when it is narrower than the view
    std::unique_ptr<juce::Component> child_;
    runtime::AnimationController animation_;
    runtime::Subscription animationListener_;
    runtime::Subscription statusListener_;
    int scrollStart_ = 0;
    int scrollTarget_ = 0;
    std::optional<runtime::Completer<void>> scrollDone_;
    bool laidOut_ = false;
};

}  // namespace kelvanto
