#pragma once
// The first component of type T anywhere inside a component, searched depth first; null when none.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto::testing {

template <typename T> T* findChild(juce::Component& parent)
{
    for (auto* child : parent.getChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (auto* found = findChild<T>(*child))
            return found;
    }
    return nullptr;
}

}  // namespace kelvanto::testing
