#pragma once
// PlatformSwitch: the on/off switch in the Apple style: a 51 x 31 pill in the active colour the app
// gives (accent red) when on, with a white knob that slides over 200 ms. A tap
// reports the opposite value; the owner sets the value it accepts. It ignores input while disabled.

#include "runtime/AnimationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

class PlatformSwitch : public juce::Component {
public:
    static constexpr int width = 51;
    static constexpr int height = 31;
    static constexpr runtime::Milliseconds slideDuration{200};
    static inline const juce::Colour inactiveTrack{0xFFE9E9EA};

    PlatformSwitch(bool value, juce::Colour activeColour, std::function<void(bool)> onChanged);

    void setValue(bool value);
    bool value() const { return value_; }
    // A disabled switch ignores taps (it keeps its look).
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    bool inputEnabled() const { return inputEnabled_; }

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    bool value_;
    bool inputEnabled_ = true;
    juce::Colour activeColour_;
    std::function<void(bool)> onChanged_;
    runtime::AnimationController position_;
    runtime::Subscription positionListener_;
};

}  // namespace kelvanto
