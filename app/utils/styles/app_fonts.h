#pragma once
// The app's typeface: Montserrat at the weights 400, 500, 600 and 700, embedded in the app library
// and created once per weight. Heavier text always uses the heavier typeface, never a synthetic bold.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto::fonts {

inline constexpr const char* familyName = "Montserrat";

// The embedded weight that serves `weight` (100-900): the nearest of 400, 500, 600 and 700.
int embeddedWeight(int weight);
// The typeface style name of an embedded weight ("Regular", "Medium", "SemiBold", "Bold").
juce::String styleNameForWeight(int weight);
// The weight of a typeface style name; 400 for names it does not know.
int weightForStyleName(const juce::String& styleName);

// The embedded typeface for `weight`. Message thread or any thread after the first call.
juce::Typeface::Ptr montserratTypeface(int weight);

// The bytes of the embedded font files the typefaces were made from (held in memory once they are).
size_t typefaceBytes();

// JUCE sizes a font by the height of its ascent plus descent; text styles give the em size.
// This is the JUCE height of one point of em size.
float heightPerEmPoint();

// Montserrat at `weight` with an em size of `size` points.
juce::Font montserrat(int weight, float size);

}  // namespace kelvanto::fonts
