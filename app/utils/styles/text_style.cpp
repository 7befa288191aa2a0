/*
 * Turns a text style into the JUCE objects that measure and draw it. The deriving calls return
 * changed copies, so a shared style stays as it is. Font, colour and line height are worked out on
 * demand, and the attributed text combines the three. A paragraph feeds that text to a JUCE
 * layout, so lay it out before measuring or drawing: until then non-empty text has no lines and
 * measures 0.
 */
#include "utils/styles/text_style.h"

#include "utils/styles/app_fonts.h"
#include "utils/styles/theme.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {

TextStyle TextStyle::withWeightStep(int steps) const
{
    // The clamp applies to the result, so steps past an end are lost: 700 plus 3 steps gives 900,
    // and 3 steps back gives 600, not 700.
    return withWeight(weight + 100 * steps);
}

TextStyle TextStyle::withWeight(int newWeight) const
{
    auto copy = *this;
    copy.weight = std::clamp(newWeight, 100, 900);
    return copy;
}

TextStyle TextStyle::withSize(float newSize) const
{
    auto copy = *this;
    copy.size = newSize;
    return copy;
}

TextStyle TextStyle::fittedTo(const juce::String& text, float width, float smallestSize) const
{
    const float natural = font().getStringWidthFloat(text);
    // Also returns for text without width, such as an empty string, which would otherwise divide
    // by zero below.
    if (natural <= width || natural <= 0.0f)
        return *this;
    // The width of a line grows with the size in proportion; half-point steps, rounded down.
    const float fitting = std::floor(size * std::max(0.0f, width) / natural * 2.0f) / 2.0f;
    // At size 18, text 130 wide in a width of 100 gives 13.8, rounded down to 13.5; a smallest
    // size of 14 wins over that, and the text may then still overflow. Taking the smaller of
    // smallestSize and size keeps this from ever enlarging the text.
    return withSize(std::max(std::min(smallestSize, size), fitting));
}

TextStyle TextStyle::withColour(juce::Colour newColour) const
{
    auto copy = *this;
    copy.colour = newColour;
    return copy;
}

juce::Font TextStyle::font() const
{
    auto font = fonts::montserrat(weight, size);
    // JUCE takes kerning as a proportion of the font height, so the spacing in points is divided
    // by it.
    if (letterSpacing && font.getHeight() > 0.0f)
        font.setExtraKerningFactor(*letterSpacing / font.getHeight());
    return font;
}

juce::Colour TextStyle::resolvedColour() const
{
    return colour.value_or(Theme::displayDefault);
}

float TextStyle::lineHeightInPoints() const
{
    const auto natural = size * fonts::heightPerEmPoint();
    return lineHeight ? size * *lineHeight : natural;
}

juce::AttributedString TextStyle::attributed(const juce::String& text, juce::Justification justification) const
{
    juce::AttributedString attributed;
    attributed.append(text, font(), resolvedColour());
    attributed.setJustification(justification);
    // JUCE puts the extra spacing below each line; StyledText moves the text down by half of it,
    // so that the extra height is shared above and below the glyphs.
    attributed.setLineSpacing(lineHeightInPoints() - size * fonts::heightPerEmPoint());
    attributed.setWordWrap(juce::AttributedString::byWord);
    return attributed;
}

StyledText::StyledText(const juce::String& text, const TextStyle& style, juce::Justification justification)
    : text_(text),
      style_(style),
      justification_(justification)
{
}

void StyledText::layout(float maxWidth, bool wrap)
{
    auto attributed = style_.attributed(text_, justification_);
    if (!wrap)
        attributed.setWordWrap(juce::AttributedString::none);
    laidOutWidth_ = maxWidth;
    layout_.createLayout(attributed, wrap ? maxWidth : 1.0e6f);
}

float StyledText::height() const
{
    // Empty text still takes up one line.
    if (text_.isEmpty())
        return style_.lineHeightInPoints();
    return static_cast<float>(layout_.getNumLines()) * style_.lineHeightInPoints();
}

float StyledText::width() const
{
    float widest = 0.0f;
    for (int i = 0; i < layout_.getNumLines(); ++i)
        widest = std::max(widest, layout_.getLine(i).getLineBoundsX().getLength());
    return widest;
}

void StyledText::draw(juce::Graphics& g, juce::Point<float> topLeft) const
{
    const auto halfExtra = (style_.lineHeightInPoints() - style_.size * fonts::heightPerEmPoint()) / 2.0f;
    layout_.draw(g, juce::Rectangle<float>(topLeft.x, topLeft.y + halfExtra, std::max(laidOutWidth_, width()), height()));
}

void drawStyledLine(juce::Graphics& g, const juce::String& text, const TextStyle& style, juce::Rectangle<float> area,
                    juce::Justification justification)
{
    g.setFont(style.font());
    g.setColour(style.resolvedColour());
    g.drawText(text, area, justification, true);
}

}  // namespace kelvanto
