#pragma once
// The running streak written on the highway: the word "STREAK" and the count under it, as glyph
// outlines on the canvas, laid out once per canvas width and count and kept.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

class StreakText {
public:
    // The outlines of the word and the count, placed on a canvas of the given width: centred,
    // mirrored vertically so that they read upright through the perspective.
    const juce::Path& word(double canvasWidth);
    const juce::Path& count(double canvasWidth, int streak);

    static constexpr juce::uint32 colour = 0xFF696969;
    static constexpr juce::uint8 alpha = 28;
    // Points added to the headline sizes.
    static constexpr float enlargement = 44.0f;

private:
    // One line of text, its box's top-left corner at (0, 0), and its box rounded up.
    static juce::Path outline(const juce::String& text, const juce::Font& font, juce::Rectangle<int>& box);
    // Mirrors y and places the box's left edge at the centre less half its width, at height `y`.
    static juce::Path placed(const juce::Path& outline, juce::Rectangle<int> box, double canvasWidth, double y);

    double wordWidthKey_ = -1.0;
    juce::Path word_;
    int wordHeight_ = 0;
    double countWidthKey_ = -1.0;
    int countKey_ = -1;
    juce::Path count_;
};

}  // namespace kelvanto
