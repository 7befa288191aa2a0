#pragma once
// HeroTransition: the shuttle of a scaling hero flight. It draws its child scaled about the
// child's top-left corner by a factor that runs, with the animation, from the smaller of the two
// heroes' scales (t = 0) to the larger (t = 1).

#include "runtime/AnimationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class HeroTransition : public juce::Component {
public:
    // The scale at the animation value `t`: from min(d, s) to max(d, s); the destination scale
    // throughout when the two are equal or either is not a number.
    static double scaleAt(double t, double destinationScale, double sourceScale);

    // `animation` must outlive the transition; its curve is applied by its owner.
    HeroTransition(runtime::AnimationController& animation, std::unique_ptr<juce::Component> child, double destinationScale,
                   double sourceScale);

    double currentScale() const;
    juce::Component& child() const { return *child_; }

    void resized() override;

private:
    void applyScale();

    runtime::AnimationController& animation_;
    std::unique_ptr<juce::Component> child_;
    double destinationScale_;
    double sourceScale_;
    runtime::Subscription listener_;
};

}  // namespace kelvanto
