#include "widgets/click_focus_keeper.h"

namespace kelvanto {

ClickFocusKeeper::ClickFocusKeeper(juce::Component& root)
    : root_(root)
{
    root_.addMouseListener(this, true);
}

ClickFocusKeeper::~ClickFocusKeeper()
{
    *alive_ = false;
    root_.removeMouseListener(this);
}

bool ClickFocusKeeper::windowHasKeyboard() const
{
    auto* peer = root_.getPeer();
    return peer != nullptr && peer->isFocused();
}

void ClickFocusKeeper::rootFocusChanged(juce::Component::FocusChangeType cause)
{
    if (!root_.hasKeyboardFocus(true)) {
        // A control that gives the focus up inside the window leaves the window with the keyboard;
        // the window losing the keyboard takes the focus from every control and has it no more.
        if (juce::Component::getCurrentlyFocusedComponent() == nullptr && !windowHasKeyboard())
            windowLeft_ = true;
        return;
    }
    // The focus of a click is judged when the click arrives, just after this.
    if (cause == juce::Component::focusChangedByMouseClick || !windowHasKeyboard())
        return;
    // The window has the keyboard again, and the toolkit has handed the focus back to its old holder.
    windowLeft_ = false;
    giveFocusToChosen();
}

juce::Component* ClickFocusKeeper::focusTargetOfClickOn(juce::Component& clicked)
{
    if (!clicked.getMouseClickGrabsKeyboardFocus())
        return nullptr;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && (focused == &clicked || focused->isParentOf(&clicked)))
        return focused;
    for (auto* component = &clicked; component != nullptr; component = component->getParentComponent())
        if (component->getWantsKeyboardFocus() && component->isEnabled())
            return component;
    return nullptr;
}

void ClickFocusKeeper::mouseDown(const juce::MouseEvent& event)
{
    // A click into a window that has the keyboard focuses what it focuses; nothing to keep.
    if (!windowLeft_ && windowHasKeyboard())
        return;
    windowLeft_ = false;
    auto* target = event.eventComponent != nullptr ? focusTargetOfClickOn(*event.eventComponent) : nullptr;
    if (target == nullptr || !root_.isParentOf(target))
        return;
    chosen_ = target;
    // The click may have given the control the focus already; the window's news that it has the
    // keyboard, still on its way, then hands the focus back to the old holder without a word to
    // the root. With no holder until then, that hand-back reaches the root, which passes the focus
    // on to the chosen control.
    if (target->hasKeyboardFocus(false))
        target->giveAwayKeyboardFocus();
    // Should no such news come (the window had the keyboard after all), the chosen control gets
    // the focus back once the input at hand is handled.
    juce::MessageManager::callAsync([this, alive = std::weak_ptr<bool>(alive_)] {
        if (const auto living = alive.lock(); living != nullptr && *living && windowHasKeyboard())
            giveFocusToChosen();
    });
}

void ClickFocusKeeper::giveFocusToChosen()
{
    auto* chosen = chosen_.getComponent();
    chosen_ = nullptr;
    if (chosen != nullptr && chosen->isShowing() && chosen->getWantsKeyboardFocus() && chosen->isEnabled() &&
        !chosen->hasKeyboardFocus(false))
        chosen->grabKeyboardFocus();
}

}  // namespace kelvanto
