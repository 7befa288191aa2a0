#pragma once
// A tappable area: its content dims to 40 % while the mouse is held on it, and a release inside
// it is a tap. Rows and links of the information screen and the tutorial link are built on it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

class Pressable : public juce::Component {
public:
    static constexpr float pressedAlpha = 0.4f;
    static constexpr int minimumHeight = 44;

    explicit Pressable(std::function<void()> onTap = {});

    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    bool isPressed() const { return pressed_; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void setPressed(bool pressed);

    std::function<void()> onTap_;
    bool pressed_ = false;
};

}  // namespace kelvanto
