#pragma once
// The rules of the six digit boxes of a verification code: what a box keeps of an edit, where the
// keyboard focus goes next, how a pasted code spreads over the boxes, and when a code is complete.
// An empty box stands as U+200B in the code text (never in the box's editor).

#include <juce_core/juce_core.h>

#include <array>

namespace kelvanto::verification_code {

inline constexpr int boxCount = 6;
inline constexpr juce::juce_wchar emptyBox = 0x200B;

// What box `oldText` keeps after its editor's text became `edited`: only the digits, and of those
// only what was typed or pasted last (a digit typed before or after the old one replaces it).
juce::String keptAfterEdit(const juce::String& oldText, const juce::String& edited);

enum class FocusMove { next, previous, drop };
// Where the focus goes after box `position` (1 to 6) reported `kept`.
FocusMove focusAfterEdit(int position, const juce::String& kept);

using Boxes = std::array<juce::juce_wchar, boxCount>;
inline Boxes emptyBoxes()
{
    Boxes boxes;
    boxes.fill(emptyBox);
    return boxes;
}

// Box `position` (1 to 6) reported `text`: its characters fill the boxes from there on (those that
// would land beyond the sixth are dropped); an empty text empties that box.
void spread(Boxes& boxes, int position, const juce::String& text);

// The six boxes joined in order (an empty box gives U+200B).
juce::String codeText(const Boxes& boxes);

// Exactly six ASCII digits: the only code that is ever sent.
bool isCompleteCode(const juce::String& code);

}  // namespace kelvanto::verification_code
