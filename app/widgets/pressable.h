#pragma once
// A tappable area: its content dims to 40 % while the mouse is held on it, and a release inside
// it is a tap. Rows and links of the information screen and the tutorial link are built on it.
// One that takes the keyboard focus (Tab) shows the focus ring and takes Space or Return as a tap.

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
    // Makes the area a stop of Tab; a click still leaves the focus where it was.
    void setKeyboardFocusable(bool focusable);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    void paintOverChildren(juce::Graphics& g) override;

protected:
    // Where the focus ring runs (the whole area by default) and its corner radius.
    virtual juce::Rectangle<float> focusRingArea() const { return getLocalBounds().toFloat(); }
    virtual float focusRingRadius() const { return 8.0f; }

private:
    void setPressed(bool pressed);
    void tap();

    std::function<void()> onTap_;
    bool pressed_ = false;
};

}  // namespace kelvanto
