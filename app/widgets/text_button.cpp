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
    text.layout(1.0e4f, false);
    return static_cast<int>(std::ceil(text.width()));
}

void TextButton::paint(juce::Graphics& g)
{
    drawStyledLine(g, label_, style_, getLocalBounds().toFloat(), justification_);
}

}  // namespace kelvanto
