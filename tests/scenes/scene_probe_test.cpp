// Pixel probes on the rendered scenes: a missing or wrong picture fails here.
#include "pixel_probes.h"
#include "scene_registry.h"
#include "scene_views.h"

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

bool isGreen(juce::Colour c) { return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40; }

class PaintersSceneProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* scene = findScene("painters");
        ASSERT_NE(scene, nullptr);
        picture = renderScene(*scene, 1.0f);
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
    const auto* scene = findScene("text-theme");
    ASSERT_NE(scene, nullptr);
    const auto picture = renderScene(*scene, 1.0f);
    const auto background = picture.getPixelAt(picture.getWidth() - 1, picture.getHeight() - 1);
    // Rows of ink separated by blank rows: at least one band of ink per style.
    int bands = 0;
    bool inInk = false;
    for (int y = 0; y < picture.getHeight(); ++y) {
        const auto ink = countPixels(picture, {0, y, picture.getWidth(), 1},
                                     [&](juce::Colour c) { return c != background; }) > 0;
        bands += ink && !inInk ? 1 : 0;
        inInk = ink;
    }
    EXPECT_GE(bands, 11);
}

TEST(ButtonsSceneProbe, BackgroundsByStyleAndState)
{
    const auto* scene = findScene("buttons");
    ASSERT_NE(scene, nullptr);
    const auto picture = renderScene(*scene, 1.0f);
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

}  // namespace
}  // namespace kelvanto::scenes
