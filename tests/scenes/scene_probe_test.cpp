// Pixel probes on the rendered scenes: a missing or wrong picture fails here.
#include "scene_probes.h"
#include "scene_views.h"

#include "widgets/kelvanto_text_field.h"

#include <gtest/gtest.h>

namespace kelvanto::scenes {
namespace {

TEST(SceneRegistry, EveryScenePaintsSomethingOverItsBackground)
{
    ASSERT_FALSE(allScenes().empty());
    for (const auto& scene : allScenes()) {
        const auto picture = renderScene(scene, 1.0f);
        ASSERT_EQ(picture.getWidth(), scene.width) << scene.name;
        ASSERT_EQ(picture.getHeight(), scene.height) << scene.name;
        const auto background = picture.getPixelAt(0, 0);
        bool painted = false;
        for (int y = 0; y < picture.getHeight() && !painted; y += 2)
            for (int x = 0; x < picture.getWidth() && !painted; x += 2)
                painted = picture.getPixelAt(x, y) != background;
        EXPECT_TRUE(painted) << scene.name << " is blank";
    }
}

}  // namespace
}  // namespace kelvanto::scenes

namespace kelvanto::scenes {
namespace {

bool isGreen(juce::Colour c)
{
    return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40;
}

class PaintersSceneProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture = renderNamedScene("painters");
        ASSERT_TRUE(picture.isValid());
    }
    juce::Image picture;
};

TEST_F(PaintersSceneProbe, CheckmarkCircleGrowsClockwiseFromTheTop)
{
    const struct {
        int slot;
        bool leftHalf, rightHalf;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const auto box = paintersSceneCheckmarkBounds(c.slot);
        // Left of the centre by more than the round cap's reach, and right of it.
        const auto left = box.withWidth(box.getWidth() / 2 - 4);
        const auto right = box.withTrimmedLeft(box.getWidth() / 2 + 4);
        EXPECT_EQ(countPixels(picture, left, isGreen) > 0, c.leftHalf);
        EXPECT_EQ(countPixels(picture, right, isGreen) > 0, c.rightHalf);
    }
    // At 0.5 the arc runs from the top to the bottom on the right.
    const auto half = paintersSceneCheckmarkBounds(1);
    EXPECT_TRUE(isGreen(picture.getPixelAt(half.getRight() - 3, half.getCentreY())));
    EXPECT_TRUE(isGreen(picture.getPixelAt(half.getCentreX() + 1, half.getY() + 2)));
    EXPECT_TRUE(isGreen(picture.getPixelAt(half.getCentreX() + 1, half.getBottom() - 3)));
}

TEST_F(PaintersSceneProbe, PopoverArrowSitsAt220ForEvenAnd90ForOddChapters)
{
    const auto bubble = juce::Colour(0xFFF8F8F8);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        const auto area = paintersScenePopoverBounds(index);
        const auto tipX = area.getX() + (index == 0 ? 220 : 90) + 9;
        const auto otherX = area.getX() + (index == 0 ? 90 : 220) + 9;
        // Four points below the arrow's tip, inside the arrow; at the other position, nothing.
        EXPECT_EQ(picture.getPixelAt(tipX, area.getY() + 4), bubble);
        EXPECT_NE(picture.getPixelAt(otherX, area.getY() + 4), bubble);
        EXPECT_NE(picture.getPixelAt(tipX - 12, area.getY() + 4), bubble);
        // The card below the arrow.
        EXPECT_EQ(picture.getPixelAt(area.getCentreX(), area.getCentreY()), bubble);
    }
}

TEST_F(PaintersSceneProbe, SelectedButtonIsPressedIn)
{
    const auto button = paintersSceneButtonShadowBounds();
    const auto edge = picture.getPixelAt(button.getX() + 40, button.getY() + 1);
    const auto middle = picture.getPixelAt(button.getX() + 40, button.getCentreY());
    EXPECT_LT(edge.getBrightness(), middle.getBrightness());
}

TEST(TextThemeSceneProbe, EveryStyleLineHasText)
{
    const auto picture = renderNamedScene("text-theme");
    ASSERT_TRUE(picture.isValid());
    const auto background = picture.getPixelAt(picture.getWidth() - 1, picture.getHeight() - 1);
    // Rows of ink separated by blank rows: at least one band of ink per style.
    int bands = 0;
    bool inInk = false;
    for (int y = 0; y < picture.getHeight(); ++y) {
        const auto ink = countPixels(picture, {0, y, picture.getWidth(), 1}, [&](juce::Colour c) { return c != background; }) > 0;
        bands += ink && !inInk ? 1 : 0;
        inInk = ink;
    }
    EXPECT_GE(bands, 11);
}

TEST(ButtonsSceneProbe, BackgroundsByStyleAndState)
{
    const auto picture = renderNamedScene("buttons");
    ASSERT_TRUE(picture.isValid());
    // A point on the pill left of its label: row 0 is primary, row 3 cancel; column 3 is disabled,
    // column 4 loading.
    const auto pillPoint = [&](int row, int column) {
        const auto cell = buttonsSceneCell(row, column);
        return picture.getPixelAt(cell.getCentreX() - 60, cell.getCentreY());
    };
    EXPECT_EQ(pillPoint(0, 0), juce::Colour(0xFFFF1744));
    EXPECT_EQ(pillPoint(0, 3), juce::Colour(0xFFADADAD));
    EXPECT_EQ(pillPoint(0, 4), juce::Colour(0xFFADADAD));
    EXPECT_EQ(pillPoint(3, 0), juce::Colour(0xFFEFEFEF));
    EXPECT_EQ(pillPoint(5, 0).getGreen(), 0xA2);
    // The cancel button's border: 0xFFAFAFAF at the pill's left edge.
    const auto cancel = buttonsSceneCell(3, 0);
    bool borderFound = false;
    for (int x = cancel.getX(); x < cancel.getCentreX() && !borderFound; ++x)
        borderFound = picture.getPixelAt(x, cancel.getCentreY()).getRed() < 0xC0;
    EXPECT_TRUE(borderFound);
}

bool isAccentRed(juce::Colour c)
{
    return c.getRed() > 0xE0 && c.getGreen() < 0x60 && c.getBlue() > 0x30 && c.getBlue() < 0x90;
}

TEST(FieldsSceneProbe, OnlyTheFieldWithAMessageHasARedFrame)
{
    const auto picture = renderNamedScene("fields");
    ASSERT_TRUE(picture.isValid());
    const auto fieldHeight = KelvantoTextField(juce::Value(), {}).preferredHeight();
    const auto band = [&](int index) { return juce::Rectangle<int>(0, 16 + index * (fieldHeight + 8), 375, fieldHeight); };
    EXPECT_EQ(countPixels(picture, band(0), isAccentRed), 0);
    EXPECT_GT(countPixels(picture, band(1), isAccentRed), 300);  // the frame and the message
    // The frame's left side, half way down it.
    const auto frameMiddle = band(1).getY() + static_cast<int>(KelvantoTextField::frameTop + KelvantoTextField::frameHeight / 2);
    EXPECT_TRUE(isAccentRed(picture.getPixelAt(16, frameMiddle)));
}

TEST(SwitchSceneProbe, TheThumbSitsUnderTheSelectedOption)
{
    const auto picture = renderNamedScene("switch");
    ASSERT_TRUE(picture.isValid());
    const auto brightness = [&](juce::Rectangle<int> area, float xFraction) {
        return picture
            .getPixelAt(area.getX() + static_cast<int>(xFraction * static_cast<float>(area.getWidth())), area.getY() + 8)
            .getBrightness();
    };
    // The raised thumb is lighter than the pressed-in track around it.
    const auto twoOptions = switchSceneBounds(0);
    EXPECT_GT(brightness(twoOptions, 0.93f), brightness(twoOptions, 0.07f));
    const auto threeOptions = switchSceneBounds(1);
    EXPECT_GT(brightness(threeOptions, 0.05f), brightness(threeOptions, 0.95f));
    // The selected label is red, the others grey.
    EXPECT_GT(countPixels(picture, twoOptions.withTrimmedLeft(twoOptions.getWidth() / 2), isAccentRed), 20);
    EXPECT_EQ(countPixels(picture, twoOptions.withWidth(twoOptions.getWidth() / 2), isAccentRed), 0);
}

TEST(ToastSceneProbe, TheBannerCastsItsShadowOnThePage)
{
    const auto picture = renderNamedScene("toast");
    ASSERT_TRUE(picture.isValid());
    // Banner text at the top; below the banner, the shadow darkens the page.
    EXPECT_GT(countPixels(picture, {70, 16, 240, 40}, [](juce::Colour c) { return c.getBrightness() < 0.6f; }), 50);
    int bannerBottom = 0;
    for (int y = 16; y < 200 && bannerBottom == 0; ++y)
        if (picture.getPixelAt(187, y).getBrightness() < picture.getPixelAt(187, 290).getBrightness() - 0.03f &&
            picture.getPixelAt(60, y).getBrightness() < picture.getPixelAt(60, 290).getBrightness() - 0.03f)
            bannerBottom = y;
    EXPECT_GT(bannerBottom, 60);
}

TEST(RefreshSceneProbe, TheSpinnerShowsInBothStates)
{
    const auto picture = renderNamedScene("refresh");
    ASSERT_TRUE(picture.isValid());
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        const auto area = refreshSceneBounds(index);
        // A white disc with a grey arc near the top centre of the list.
        const auto top = area.withHeight(140).withSizeKeepingCentre(60, 140);
        EXPECT_GT(countPixels(picture, top, [](juce::Colour c) { return c == juce::Colours::white; }), 200);
        EXPECT_GT(countPixels(picture, top, [](juce::Colour c) { return c.getBrightness() < 0.5f; }), 10);
    }
}

}  // namespace
}  // namespace kelvanto::scenes
