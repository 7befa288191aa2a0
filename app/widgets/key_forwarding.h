#pragma once
// A text editor keeps some keys for itself (Escape clears nothing but is still taken); these keys
// are handed on to the components around it, as the window hands on a key that its focused
// component did not take: the page's Escape then works while a field has the focus. A field that
// gives up the focus ("done") leaves it with the page around it, so that Escape still reaches it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

// Space or Return: the keys that press the button, row or link that has the keyboard focus.
bool isActivationKey(const juce::KeyPress& key);

// Offers `key` to each component around `from`, innermost first, until one takes it; true if one did.
bool passKeyToParents(juce::Component& from, const juce::KeyPress& key);

// Takes the keyboard focus from `from` (or the child of it that has it) and gives it to the nearest
// component around it that takes the focus (a page's layer); away when there is none. Nothing when
// `from` does not have the focus.
void releaseFocusToHolder(juce::Component& from);

}  // namespace kelvanto
