#pragma once
// A pressable area: a press and release inside runs its tap action, and while the pointer is down
// on it the whole area (its own painting and its children) shows at 40 % opacity. Its children
// are pictures and texts; the area takes every click itself.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

class PressableArea : public juce::Component {
public:
    static constexpr float pressedOpacity = 0.4f;
    // The smallest side of anything pressable.
    static constexpr int minimumSize = 44;

    PressableArea();

    std::function<void()> onTap;
    bool isShowingPressed() const { return pressed_; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void setPressed(bool pressed);

    bool pressed_ = false;
};

}  // namespace kelvanto
