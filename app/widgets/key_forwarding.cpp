#include "widgets/key_forwarding.h"

namespace kelvanto {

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

}  // namespace kelvanto
