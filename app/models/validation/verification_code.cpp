/*
 * Turns edits of one-digit boxes into a six-character code. An edit is first reduced by
 * keptAfterEdit, its result steers the focus and is spread over the boxes, and codeText joins them
 * for isCompleteCode. Nothing here keeps state; the boxes belong to the caller.
 */
#include "models/validation/verification_code.h"

namespace kelvanto::verification_code {
namespace {

bool isAsciiDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

juce::String digitsOf(const juce::String& text)
{
    juce::String digits;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (isAsciiDigit(*p))
            digits += juce::String::charToString(*p);
    return digits;
}

}  // namespace

// With old "5", the edit "57" starts with the old digit, so that 5 is cut and "7" stays; "75" ends
// with it and gives "7" too. When neither end matches, all the digits stay.
juce::String keptAfterEdit(const juce::String& oldText, const juce::String& edited)
{
    const auto old = digitsOf(oldText);
    auto kept = digitsOf(edited);
    if (old.isEmpty() || kept.isEmpty())
        return kept;
    if (kept[0] == old[0]) {
        const int at = kept.indexOf(old);
        if (at >= 0)
            return kept.replaceSection(at, old.length(), {});
    } else if (kept.getLastCharacter() == old.getLastCharacter()) {
        const int at = kept.indexOf(old.length() - 1, old);
        if (at >= 0)
            return kept.replaceSection(at, old.length(), {});
    }
    return kept;
}

FocusMove focusAfterEdit(int position, const juce::String& kept)
{
    if (kept.isNotEmpty())
        return position < boxCount ? FocusMove::next : FocusMove::drop;
    return position == 1 ? FocusMove::drop : FocusMove::previous;
}

void spread(Boxes& boxes, int position, const juce::String& text)
{
    if (position < 1 || position > boxCount)
        return;
    if (text.isEmpty()) {
        boxes[static_cast<size_t>(position - 1)] = emptyBox;
        return;
    }
    // "1234" reported by box 4 puts 1, 2 and 3 into boxes 4 to 6 and drops the 4.
    int index = position - 1;
    for (auto p = text.getCharPointer(); !p.isEmpty() && index < boxCount; ++p, ++index)
        boxes[static_cast<size_t>(index)] = *p;
}

juce::String codeText(const Boxes& boxes)
{
    juce::String code;
    for (auto c : boxes)
        code += juce::String::charToString(c);
    return code;
}

bool isCompleteCode(const juce::String& code)
{
    // An empty box still adds one character in codeText(), so a half-filled code passes this
    // length test and fails on the digits.
    if (code.length() != boxCount)
        return false;
    for (auto p = code.getCharPointer(); !p.isEmpty(); ++p)
        if (!isAsciiDigit(*p))
            return false;
    return true;
}

}  // namespace kelvanto::verification_code
