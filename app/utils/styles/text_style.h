#pragma once
// One named text style of the app: em size in points, weight (100-900), letter spacing in points,
// line height as a multiple of the size, and a colour (none: the theme's default for text that
// has no colour of its own). Views derive variants by a weight step, a size or a colour.

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace kelvanto {

struct TextStyle {
    float size = 14.0f;
    int weight = 400;
    std::optional<float> letterSpacing;
    std::optional<float> lineHeight;
    std::optional<juce::Colour> colour;

    // `steps` weight steps of 100 heavier (negative: lighter), kept within 100-900.
    TextStyle withWeightStep(int steps) const;
    TextStyle withWeight(int newWeight) const;
    TextStyle withSize(float newSize) const;
    TextStyle withColour(juce::Colour newColour) const;
    // This style, smaller when `text` would not fit `width` on one line: as large as fits, but
    // never below `smallestSize`.
    TextStyle fittedTo(const juce::String& text, float width, float smallestSize) const;

    // Montserrat of this weight and size, with the letter spacing as extra kerning.
    juce::Font font() const;
    // The style's colour, or the theme's default for text without a colour of its own.
    juce::Colour resolvedColour() const;
    // The height of one line in points: size x line height, or the font's own height without one.
    float lineHeightInPoints() const;
    // Text in this style, ready for a juce::TextLayout (wrapping, line height, colour).
    juce::AttributedString attributed(const juce::String& text,
                                      juce::Justification justification = juce::Justification::topLeft) const;
};

// A laid-out paragraph in one style: measure it in resized(), draw it in paint().
class StyledText {
public:
    StyledText() = default;
    StyledText(const juce::String& text, const TextStyle& style,
               juce::Justification justification = juce::Justification::topLeft);

    // Lays the text out within `maxWidth` points; a single line when `wrap` is false.
    void layout(float maxWidth, bool wrap = true);
    float height() const;
    float width() const;
    // Draws the laid-out text with its top left corner at `topLeft`.
    void draw(juce::Graphics& g, juce::Point<float> topLeft) const;

    const juce::String& text() const { return text_; }
    const TextStyle& style() const { return style_; }

private:
    juce::String text_;
    TextStyle style_;
    juce::Justification justification_ = juce::Justification::topLeft;
    juce::TextLayout layout_;
    float laidOutWidth_ = 0.0f;
};

// Draws a single line of text in `style`, placed in `area` by `justification`, with an ellipsis
// when it does not fit.
void drawStyledLine(juce::Graphics& g, const juce::String& text, const TextStyle& style, juce::Rectangle<float> area,
                    juce::Justification justification);

}  // namespace kelvanto
