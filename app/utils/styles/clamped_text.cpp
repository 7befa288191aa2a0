#include "utils/styles/clamped_text.h"

namespace kelvanto {

namespace {

int lineCount(const StyledText& text, const TextStyle& style)
{
    return juce::roundToInt(text.height() / style.lineHeightInPoints());
}

}  // namespace

StyledText clampedText(const juce::String& text, const TextStyle& style, float maxWidth, int maxLines,
                       juce::Justification justification)
{
    StyledText whole(text, style, justification);
    whole.layout(maxWidth);
    if (lineCount(whole, style) <= maxLines)
        return whole;
    // The longest prefix of whole words that fits with the ellipsis, found by halving.
    const auto words = juce::StringArray::fromTokens(text, " \n", "");
    int fits = 0, tooMany = words.size();
    StyledText best(juce::String(juce::CharPointer_UTF8("\xe2\x80\xa6")), style, justification);
    best.layout(maxWidth);
    while (tooMany - fits > 1) {
        const int middle = (fits + tooMany) / 2;
        StyledText candidate(words.joinIntoString(" ", 0, middle).trimEnd() +
                                 juce::String(juce::CharPointer_UTF8("\xe2\x80\xa6")),
                             style, justification);
        candidate.layout(maxWidth);
        if (lineCount(candidate, style) <= maxLines) {
            fits = middle;
            best = std::move(candidate);
        } else {
            tooMany = middle;
        }
    }
    return best;
}

}  // namespace kelvanto
