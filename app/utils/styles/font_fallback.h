#pragma once
// Text in scripts the embedded font does not draw (a name in Chinese, Japanese, Korean or Greek):
// every character the app's font has no glyph for is drawn with the installed system font that
// fontconfig chooses for it, as the desktop's own text does. JUCE itself falls back to nothing:
// its font files answer a missing character with their own "no glyph" shape.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kelvanto::fonts {

// Whether the font behind a typeface has a glyph of its own for a character.
using GlyphCoverage = std::function<bool(juce::juce_wchar)>;

// `primary` for the characters `covers` accepts; each other character in the system font that
// fontconfig matches to it among the fonts that have it (the sans-serif family, looked up once
// per character), or in `primary` when no installed font has it. Ascent, descent and size are
// the primary's.
juce::Typeface::Ptr withSystemFallback(juce::Typeface::Ptr primary, GlyphCoverage covers);

}  // namespace kelvanto::fonts
