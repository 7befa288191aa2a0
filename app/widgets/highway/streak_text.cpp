/*
 * Turns the streak's word and number into glyph paths and places them on a canvas whose y axis
 * runs against the text's. Both are laid out again only when their key changes; otherwise the kept
 * path is returned. The count hangs from the word's height, so the word is brought up to date
 * first.
 */
#include "widgets/highway/streak_text.h"

#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

// Where the word sits, in canvas units; the count sits under it.
constexpr double wordY = 900.0;
// The mirroring in placed() takes this off `y`: the top of the word's box lands at 900 - 100 =
// 800, and the rest of it at smaller y.
constexpr double drawnOffset = 100.0;

}  // namespace

juce::Path StreakText::outline(const juce::String& text, const juce::Font& font, juce::Rectangle<int>& box)
{
    juce::GlyphArrangement glyphs;
    // The baseline goes at the ascent so that the line's top is at y = 0, as placed() expects.
    glyphs.addLineOfText(font, text, 0.0f, font.getAscent());
    juce::Path path;
    glyphs.createPath(path);
    box = {0, 0, static_cast<int>(std::ceil(font.getStringWidthFloat(text))), static_cast<int>(std::ceil(font.getHeight()))};
    return path;
}

juce::Path StreakText::placed(const juce::Path& outline, juce::Rectangle<int> box, double canvasWidth, double y)
{
    const double left = canvasWidth / 2.0 - box.getWidth() / 2.0;
    juce::Path result(outline);
    result.applyTransform(juce::AffineTransform::translation(0.0f, static_cast<float>(drawnOffset))
                              .scaled(1.0f, -1.0f)
                              .translated(static_cast<float>(left), static_cast<float>(y)));
    return result;
}

const juce::Path& StreakText::word(double canvasWidth)
{
    if (canvasWidth != wordWidthKey_) {
        const auto style = text_themes::textTheme.headline4;
        juce::Rectangle<int> box;
        const auto path = outline("STREAK", style.withSize(style.size + enlargement).font(), box);
        word_ = placed(path, box, canvasWidth, wordY);
        wordHeight_ = box.getHeight();
        wordWidthKey_ = canvasWidth;
    }
    return word_;
}

const juce::Path& StreakText::count(double canvasWidth, int streak)
{
    word(canvasWidth);
    if (canvasWidth != countWidthKey_ || streak != countKey_) {
        const auto style = text_themes::textTheme.headline3;
        juce::Rectangle<int> box;
        const auto path = outline(juce::String(streak), style.withSize(style.size + enlargement).font(), box);
        // With a word 150 high, the word's box spans 800 down to 650 and the count's top starts at
        // 650.
        count_ = placed(path, box, canvasWidth, wordY - wordHeight_);
        countWidthKey_ = canvasWidth;
        countKey_ = streak;
    }
    return count_;
}

}  // namespace kelvanto
