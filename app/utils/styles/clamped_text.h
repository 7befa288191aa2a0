#pragma once
// A paragraph limited to a number of lines: text that needs more is cut at a word and ends with an
// ellipsis on its last line.

#include "utils/styles/text_style.h"

namespace kelvanto {

// Laid out within `maxWidth`; at most `maxLines` lines.
StyledText clampedText(const juce::String& text, const TextStyle& style, float maxWidth, int maxLines,
                       juce::Justification justification = juce::Justification::topLeft);

}  // namespace kelvanto
