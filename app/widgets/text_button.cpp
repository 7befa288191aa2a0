/*
 * Shows one line of text as a button: the base class takes the tap callback, and the label's
 * measured width sizes the focus ring.
 */
#include "widgets/text_button.h"

#include <cmath>

namespace kelvanto {

TextButton::TextButton(juce::String label, TextStyle style, juce::Justification justification, std::function<void()> onTap)
    : Pressable(std::move(onTap)),
      label_(std::move(label)),
      style_(std::move(style)),
      justification_(justification)
{
    setTitle(label_);
}

int TextButton::naturalWidth() const
{
    StyledText text(label_, style_);
    // Far wider than a label needs, so the result is the text's own width and not that of a limit.
    text.layout(1.0e4f, false);
    return static_cast<int>(std::ceil(text.width()));
}

juce::Rectangle<float> TextButton::focusRingArea() const
{
    constexpr float padding = 8.0f;
    auto area = getLocalBounds().toFloat();
    // A label 60 wide gets a ring of 76, but never more than the button's width.
    const auto width = juce::jmin(area.getWidth(), static_cast<float>(naturalWidth()) + 2.0f * padding);
    if (justification_.testFlags(juce::Justification::left))
        return area.withWidth(width);
    if (justification_.testFlags(juce::Justification::right))
        return area.removeFromRight(width);
    return area.withSizeKeepingCentre(width, area.getHeight());
}

void TextButton::paint(juce::Graphics& g)
{
    drawStyledLine(g, label_, style_, getLocalBounds().toFloat(), justification_);
}

}  // namespace kelvanto
