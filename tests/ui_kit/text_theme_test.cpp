// The text theme's values, and that text is set in the embedded Montserrat of the right weight,
// whichever way a font is asked for.
#include "utils/styles/app_fonts.h"
#include "utils/styles/breakable_text.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

constexpr const char* sample = "Kelvanto drums 0123";

// The width of `text` at `size` points computed from the embedded typeface's own glyph advances.
float embeddedWidth(int weight, float size, const juce::String& text)
{
    return fonts::montserratTypeface(weight)->getStringWidth(text) * size * fonts::heightPerEmPoint();
}

TEST(TextTheme, StylesHaveTheirSizesWeightsSpacingAndLineHeights)
{
    using text_themes::textTheme;
    const struct {
        const TextStyle& style;
        float size;
        int weight;
        std::optional<float> letterSpacing;
        std::optional<float> lineHeight;
        std::optional<juce::Colour> colour;
    } cases[] = {
        {textTheme.headline2, 34, 700, {}, {}, {}},
        {textTheme.headline3, 29, 700, {}, {}, {}},
        {textTheme.headline4, 24, 600, {}, {}, {}},
        {textTheme.headline5, 18, 600, {}, {}, Theme::bodyGrey},
        {textTheme.headline6, 18, 500, 0.2f, 1.55f, Theme::bodyGrey},
        {textTheme.subtitle1, 14, 700, 0.2f, 1.38f, Theme::bodyGrey},
        {textTheme.subtitle2, 13, 600, 0.2f, 1.38f, Theme::bodyGrey},
        {textTheme.bodyText1, 13, 400, 0.2f, 1.53f, Theme::bodyGrey},
        {textTheme.bodyText2, 11, 400, 0.2f, 1.38f, Theme::bodyGrey},
        {textTheme.caption, 9, 600, {}, {}, {}},
        {textTheme.button, 11, 600, 0.2f, 1.38f, Theme::bodyGrey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.style.size, c.size);
        EXPECT_EQ(c.style.weight, c.weight);
        EXPECT_EQ(c.style.letterSpacing, c.letterSpacing);
        EXPECT_EQ(c.style.lineHeight, c.lineHeight);
        EXPECT_EQ(c.style.colour, c.colour);
    }
    EXPECT_EQ(text_themes::namedStyles().size(), std::size(cases));
    EXPECT_EQ(textTheme.caption.resolvedColour(), Theme::displayDefault);
}

TEST(TextTheme, WeightStepsStayWithinTheScale)
{
    const auto& body = text_themes::textTheme.bodyText1;
    EXPECT_EQ(body.withWeightStep(1).weight, 500);
    EXPECT_EQ(body.withWeightStep(-1).weight, 300);
    EXPECT_EQ(body.withWeightStep(9).weight, 900);
    EXPECT_EQ(body.withWeightStep(-9).weight, 100);
}

TEST(TextTheme, TextIsMeasuredWithTheEmbeddedTypefaceOfItsWeight)
{
    for (const auto& [name, style] : text_themes::namedStyles()) {
        SCOPED_TRACE(name);
        auto font = style.font();
        EXPECT_EQ(font.getTypefaceName(), "Montserrat");
        // Without the letter spacing, the width is exactly the embedded typeface's.
        font.setExtraKerningFactor(0.0f);
        EXPECT_NEAR(font.getStringWidthFloat(sample), embeddedWidth(style.weight, style.size, sample), 0.01f);
        // The letter spacing adds its points after every character.
        if (style.letterSpacing) {
            EXPECT_NEAR(style.font().getStringWidthFloat(sample) - font.getStringWidthFloat(sample),
                        *style.letterSpacing * juce::String(sample).length(), 0.05f);
        }
    }
}

TEST(TextTheme, HeavierWeightsUseTheirOwnTypefaces)
{
    // A synthetic bold would keep the regular advances; each embedded weight is wider than the last.
    float previous = 0.0f;
    for (int weight : {400, 500, 600, 700}) {
        const auto width = fonts::montserrat(weight, 14.0f).getStringWidthFloat(sample);
        EXPECT_GT(width, previous) << weight;
        previous = width;
        EXPECT_EQ(fonts::montserratTypeface(weight)->getStyle(), fonts::styleNameForWeight(weight));
    }
    EXPECT_EQ(fonts::embeddedWeight(300), 400);
    EXPECT_EQ(fonts::embeddedWeight(800), 700);
}

TEST(TextTheme, TheLookAndFeelAnswersEveryFontRequestWithMontserratByWeight)
{
    ScopedAppLookAndFeel lookAndFeel;
    const struct {
        juce::Font font;
        int weight;
    } cases[] = {
        {juce::Font(14.0f), 400},  // JUCE's default sans-serif, as stock widgets ask
        {juce::Font("Montserrat", "SemiBold", 14.0f), 600},
        {juce::Font("Montserrat", "Medium", 14.0f), 500},
        {juce::Font(14.0f, juce::Font::bold), 700},
        {juce::Font(juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        EXPECT_EQ(c.font.getTypefacePtr().get(), fonts::montserratTypeface(c.weight).get());
        EXPECT_NEAR(c.font.getStringWidthFloat(sample), embeddedWidth(c.weight, 14.0f / fonts::heightPerEmPoint(), sample),
                    0.01f);
    }
}

// One character drawn alone in the app's font, black on transparent.
juce::Image drawnAlone(juce::juce_wchar c)
{
    juce::Image image(juce::Image::ARGB, 80, 80, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::black);
    g.setFont(fonts::montserrat(400, 40.0f));
    g.drawSingleLineText(juce::String::charToString(c), 10, 60);
    return image;
}

int inkOf(const juce::Image& image)
{
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    return ink;
}

bool sameImage(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(TextTheme, LettersTheEmbeddedFontLacksAreDrawnWithASystemFont)
{
    // Two letters of each script: each must leave ink, and its own shape (the embedded font's "no
    // glyph" answer is the same for every letter it lacks).
    const struct {
        const char* script;
        juce::juce_wchar first, second;
    } cases[] = {
        {"Chinese", 0x738B, 0x660E},  // wang, ming
        {"Japanese", 0x3072, 0x30A8},  // hi, e
        {"Korean", 0xBBFC, 0xC218},  // min, su
        {"Greek", 0x03B3, 0x03B5},  // gamma, epsilon: not in the embedded font
        {"Cyrillic", 0x0416, 0x042F},  // the embedded font's own
        {"Latin", 'K', 0x00E9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto first = drawnAlone(c.first), second = drawnAlone(c.second);
        EXPECT_GT(inkOf(first), 20);
        EXPECT_GT(inkOf(second), 20);
        EXPECT_FALSE(sameImage(first, second));
        EXPECT_GT(fonts::montserrat(400, 20.0f).getStringWidthFloat(juce::String::charToString(c.first)), 5.0f);
    }
    // A name mixing the font's own letters and others is laid out as one line, left to right.
    const auto name = juce::String::fromUTF8("Li çæ ÎÎ¹ÏÏÎ³Î¿Ï");
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(fonts::montserrat(400, 20.0f), name, 0.0f, 0.0f);
    ASSERT_EQ(glyphs.getNumGlyphs(), name.length());
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
        EXPECT_GT(glyphs.getGlyph(i).getLeft(), glyphs.getGlyph(i - 1).getLeft()) << i;
}

TEST(TextTheme, StyledTextTakesTheLineHeightPerLine)
{
    const auto& style = text_themes::textTheme.bodyText1;
    StyledText oneLine("Drums", style);
    oneLine.layout(400.0f);
    EXPECT_NEAR(oneLine.height(), 13.0f * 1.53f, 0.01f);

    StyledText wrapped("Drums in every stroke of every song you play", style);
    wrapped.layout(90.0f);
    const auto lines = wrapped.height() / (13.0f * 1.53f);
    EXPECT_GT(lines, 2.5f);
    EXPECT_NEAR(lines, std::round(lines), 0.001f);
    EXPECT_LE(wrapped.width(), 90.0f);
}

// A path or an address has no spaces for the layout to break at: it is broken after its separators.
TEST(BreakableText, RunsLongerThanALineAreBrokenAfterASeparatorOrAnywhere)
{
    const struct {
        const char* text;
        int longest;
        const char* expected;
    } cases[] = {
        {"a short sentence stays as it is", 10, "a short sentence stays as it is"},
        {"see /home/ada/.local/share/Kelvanto now", 16, "see /home/ada/.\nlocal/share/\nKelvanto now"},
        {"https://www.kelvanto.app/pages/terms-and-conditions", 28, "https://www.kelvanto.app/\npages/terms-and-conditions"},
        {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghij\nklmnopqrst\nuvwxyz"},
        {"kelvanto_database.db.damaged-2026-12-18-101524.bak", 20, "kelvanto_database.\ndb.damaged-2026-12-\n18-101524.bak"},
    };
    for (const auto& broken : cases) {
        const auto result = withBreaksInLongRuns(broken.text, broken.longest);
        EXPECT_EQ(result, juce::String(broken.expected)) << broken.text;
        EXPECT_EQ(result.removeCharacters("\n"), juce::String(broken.text)) << "nothing but the breaks is added";
        juce::StringArray lines;
        lines.addLines(result);
        for (const auto& line : lines)
            for (const auto& word : juce::StringArray::fromTokens(line, " ", ""))
                EXPECT_LE(word.length(), broken.longest) << broken.text;
    }
}

}  // namespace
}  // namespace kelvanto
