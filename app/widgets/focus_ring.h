#pragma once
// The ring that shows which control has the keyboard focus, in the app's accent: the same look on
// buttons, rows, links and toggles, so that Tab always shows where the next key goes.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto::focus_ring {

inline constexpr float width = 2.0f;
// The gap between a pill button's edge and its ring, so that the ring reads on a red button too.
inline constexpr float pillGap = 2.0f;

juce::Colour colour();
// Draws the ring along the inside of `area` (so that a parent's clip keeps it whole).
void paint(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius);

}  // namespace kelvanto::focus_ring
