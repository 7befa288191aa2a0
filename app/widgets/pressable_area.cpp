#include "widgets/pressable_area.h"

namespace kelvanto {

PressableArea::PressableArea() { setInterceptsMouseClicks(true, false); }

void PressableArea::mouseDown(const juce::MouseEvent&) { setPressed(true); }

void PressableArea::mouseDrag(const juce::MouseEvent& event) { setPressed(getLocalBounds().toFloat().contains(event.position)); }

void PressableArea::mouseUp(const juce::MouseEvent& event)
{
    const bool inside = pressed_ && getLocalBounds().toFloat().contains(event.position);
    setPressed(false);
    if (inside && onTap) {
        // The action may remove this area (a screen that closes), so nothing here runs after it.
        auto action = onTap;
        action();
    }
}

void PressableArea::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    setAlpha(pressed ? pressedOpacity : 1.0f);
}

}  // namespace kelvanto
