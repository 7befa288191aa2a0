/*
 * Turns a press and release, or an activation key, into one call of the tap action. The mouse
 * methods share the pressed flag, which also sets the opacity: dragging out clears it and dragging
 * back in sets it again.
 */
#include "widgets/pressable.h"

#include "widgets/focus_ring.h"
#include "widgets/key_forwarding.h"

namespace kelvanto {

Pressable::Pressable(std::function<void()> onTap)
    : onTap_(std::move(onTap))
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void Pressable::setKeyboardFocusable(bool focusable)
{
    setWantsKeyboardFocus(focusable);
    setMouseClickGrabsKeyboardFocus(false);
}

void Pressable::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    setAlpha(pressed ? pressedAlpha : 1.0f);
}

void Pressable::tap()
{
    if (onTap_) {
        auto run = onTap_;  // the tap may destroy this component
        run();
    }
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
    // Must be read before setPressed clears the flag.
    const bool inside = pressed_ && getLocalBounds().contains(event.getPosition());
    setPressed(false);
    if (inside)
        tap();
}

bool Pressable::keyPressed(const juce::KeyPress& key)
{
    // JUCE passes unused keys from a focused child up to its parents, so an area that is no Tab
    // stop itself must decline them.
    if (!getWantsKeyboardFocus() || !isActivationKey(key))
        return false;
    // No member may be used after this call.
    tap();
    return true;
}

void Pressable::paintOverChildren(juce::Graphics& g)
{
    if (hasKeyboardFocus(false))
        focus_ring::paint(g, focusRingArea(), focusRingRadius());
}

}  // namespace kelvanto
