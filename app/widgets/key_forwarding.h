#pragma once
// A text editor keeps some keys for itself (Escape clears nothing but is still taken); these keys
// are handed on to the components around it, as the window hands on a key that its focused
// component did not take: the page's Escape then works while a field has the focus.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

// Offers `key` to each component around `from`, innermost first, until one takes it; true if one did.
bool passKeyToParents(juce::Component& from, const juce::KeyPress& key);

}  // namespace kelvanto
