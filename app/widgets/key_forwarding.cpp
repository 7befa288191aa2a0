#include "widgets/key_forwarding.h"

namespace kelvanto {

bool isActivationKey(const juce::KeyPress& key)
{
    return key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey;
}

bool passKeyToParents(juce::Component& from, const juce::KeyPress& key)
{
    juce::Component::SafePointer<juce::Component> target(from.getParentComponent());
    while (target != nullptr) {
        if (target->keyPressed(key))
            return true;
        // The key may have closed the page it was offered to.
        if (target == nullptr)
            return true;
        target = target->getParentComponent();
    }
    return false;
}

void releaseFocusToHolder(juce::Component& from)
{
    if (!from.hasKeyboardFocus(true))
        return;
    for (auto* holder = from.getParentComponent(); holder != nullptr; holder = holder->getParentComponent()) {
        if (!holder->getWantsKeyboardFocus() || !holder->isShowing())
            continue;
        holder->grabKeyboardFocus();
        // A window without the desktop's focus takes none: the focus is then given away.
        if (!from.hasKeyboardFocus(true))
            return;
        break;
    }
    from.giveAwayKeyboardFocus();
}

}  // namespace kelvanto
