#pragma once
// ScoreItemWidget: one live counter over the highway: the accuracy's name in capitals and its
// count below it, both in the accuracy's colour. The perfect count hops whenever it changes (also
// when it drops to 0): a 300 ms run in which it dips 7.5 units and comes back up; the other
// counts change without motion.

#include "models/highway/timing_accuracy.h"
#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class ScoreItemWidget : public juce::Component {
public:
    static constexpr float countBoxHeight = 50.0f;
    static constexpr float labelGap = 3.0f;
    static constexpr runtime::Milliseconds hopLength{300};
    static constexpr float restingOffset = 0.64f;

    ScoreItemWidget(TimingAccuracy accuracy, runtime::Scheduler& scheduler);
    ~ScoreItemWidget() override;

    TimingAccuracy accuracy() const { return accuracy_; }
    int count() const { return count_; }
    // A new count: stored at once; a different one starts the hop after the next frame.
    void setCount(int count);
    // The count's distance below its box's top for the hop clock's value v (0 to 1).
    static float countOffset(TimingAccuracy accuracy, double v);
    float currentCountOffset() const { return countOffset(accuracy_, hop_.value()); }
    bool isHopping() const { return hop_.isAnimating(); }

    // The label's line height plus the gap and the count box.
    static float preferredHeight();

    void paint(juce::Graphics& g) override;

private:
    TimingAccuracy accuracy_;
    runtime::Scheduler& scheduler_;
    int count_ = 0;
    runtime::AnimationController hop_;
    runtime::Subscription hopListener_;
    runtime::ScheduledWork pendingHop_;
};

}  // namespace kelvanto
