#pragma once
// A chart whose fills grow with an animation value (0 to 1, overshooting on the way) and that
// repaints only when the value moves; its layout does not change with it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class ActivityAnimatedChart : public juce::Component {
public:
    void setAnimationValue(double value)
    {
        if (value == animation_)
            return;
        animation_ = value;
        repaint();
    }
    double animationValue() const { return animation_; }

protected:
    double animation_ = 0.0;
};

}  // namespace kelvanto
