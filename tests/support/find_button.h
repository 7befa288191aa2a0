#pragma once
// The button, or any component, with this title anywhere inside a component, searched depth first;
// null when none.

#include "widgets/kelvanto_button.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto::testing {

inline KelvantoButton* findButton(juce::Component& parent, const juce::String& title)
{
    for (auto* child : parent.getChildren()) {
        if (auto* button = dynamic_cast<KelvantoButton*>(child); button != nullptr && button->options().title == title)
            return button;
        if (auto* found = findButton(*child, title))
            return found;
    }
    return nullptr;
}

inline juce::Component* findByTitle(juce::Component& parent, const juce::String& title)
{
    for (auto* child : parent.getChildren()) {
        if (child->getTitle() == title)
            return child;
        if (auto* found = findByTitle(*child, title))
            return found;
    }
    return nullptr;
}

}  // namespace kelvanto::testing
