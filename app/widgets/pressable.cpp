#include "widgets/pressable.h"

namespace kelvanto {

Pressable::Pressable(std::function<void()> onTap)
    : onTap_(std::move(onTap))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void Pressable::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    setAlpha(pressed ? pressedAlpha : 1.0f);
}

void Pressable::mouseDown(const juce::MouseEvent&)
{
    setPressed(true);
}

void Pressable::mouseDrag(const juce::MouseEvent& event)
{
    setPressed(getLocalBounds().contains(event.getPosition()));
}

void Pressable::mouseUp(const juce::MouseEvent& event)
{
    const bool inside = pressed_ && getLocalBounds().contains(event.getPosition());
    setPressed(false);
    if (inside && onTap_) {
        auto tap = onTap_;  // the tap may destroy this component
        tap();
    }
}

}  // namespace kelvanto
