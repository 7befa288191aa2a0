#pragma once
// The desktop's activity spinner: twelve spokes around a circle of the given radius, the brightest
// one turning clockwise once a second. It animates on the scheduler's frame tick while showing.

#include "runtime/Scheduler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class ActivitySpinner : public juce::Component {
public:
    static constexpr int spokeCount = 12;

    ActivitySpinner(float radius, juce::Colour colour);
    ActivitySpinner(float radius, juce::Colour colour, runtime::Scheduler& scheduler);
    ~ActivitySpinner() override;

    // The spoke that is brightest now (0 at the top).
    int leadingSpoke() const { return leadingSpoke_; }
    float radius() const { return radius_; }

    void paint(juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void updateTicking();

    float radius_;
    juce::Colour colour_;
    runtime::Scheduler& scheduler_;
    runtime::ScheduledWork ticking_;
    bool isTicking_ = false;
    int leadingSpoke_ = 0;
};

}  // namespace kelvanto
