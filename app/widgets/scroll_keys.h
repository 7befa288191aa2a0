#pragma once
// The keys that scroll a page's list, as on any desktop: Up and Down by a line, Page Up and Page
// Down by a screen less a line, Home and End to the ends. The list a page scrolls is its largest
// showing view that has more content than room, so the keys need no focus inside the list.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

// The largest showing viewport inside `page` whose content is taller than it; null when none.
juce::Viewport* findPageScrollView(juce::Component& page);

// Scrolls `view` for `key` (without modifiers); false for any other key.
bool scrollViewByKey(juce::Viewport& view, const juce::KeyPress& key);

}  // namespace kelvanto
