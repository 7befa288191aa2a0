// The highway's perspective: where the hit line and the far end land, what lies behind the eye,
// how the canvas cuts shapes there, and the area's layout at the window's sizes.
#include "utils/painters/perspective_canvas.h"
#include "widgets/highway/note_highway_geometry.h"
#include "widgets/highway/note_highway_layout.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace highway;

constexpr double width = 455.0;

TEST(HighwayProjection, HitLineLandsOnTheBoxBottomAtFullSize)
{
    const auto projection = Homography::ofPlane(canvasPerspective(width));
    for (const double x : {0.0, 100.0, width / 2.0, width}) {
        const auto p = projection.apply(x, hitLineY);
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, canvasHeight, 1e-9);
        EXPECT_NEAR(projection.apply(x + 10.0, hitLineY).x - p.x, 10.0, 1e-9) << "scale 1 along the hit line";
    }
}

TEST(HighwayProjection, FarEndLands300UnitsUpAtAQuarterSize)
{
    const auto projection = Homography::ofPlane(canvasPerspective(width));
    const auto centre = projection.apply(width / 2.0, farEndY);
    EXPECT_NEAR(centre.y, canvasHeight - 300.0, 0.01);
    EXPECT_NEAR(projection.w(width / 2.0, farEndY), 4.0, 0.001);
    EXPECT_NEAR(projection.apply(width / 2.0 + 100.0, farEndY).x - centre.x, 25.0, 0.01);
    // Later notes lie higher on screen.
    EXPECT_LT(projection.apply(width / 2.0, 800.0).y, projection.apply(width / 2.0, 400.0).y);
}

TEST(HighwayProjection, PointsBelowMinus100LieBehindTheEye)
{
    const auto projection = Homography::ofPlane(canvasPerspective(width));
    EXPECT_NEAR(projection.w(10.0, -100.0), 0.0, 1e-3);
    EXPECT_GT(projection.w(10.0, -99.0), 0.0);
    EXPECT_LT(projection.w(10.0, -101.0), 0.0);
    EXPECT_LT(projection.w(10.0, -canvasHeight), 0.0);
}

class CanvasClipping : public ::testing::Test {
protected:
    // The canvas box seen at full size, so that the area is 455 x 1400 around it.
    juce::Image image{juce::Image::ARGB, 455, 1400, true, juce::SoftwareImageType()};
    Homography projection = Homography::ofPlane(canvasPerspective(width));

    void fill(juce::Rectangle<float> canvasArea)
    {
        juce::Graphics g(image);
        PerspectiveCanvas canvas(g, projection, image.getBounds().toFloat());
        canvas.setColour(juce::Colours::red);
        canvas.fillRect(canvasArea);
    }
    int redPixels(juce::Rectangle<int> area) const
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getAlpha() > 200 ? 1 : 0;
        return count;
    }
};

TEST_F(CanvasClipping, ThePastZoneIsCutWhereItPassesBehindTheEye)
{
    // From far behind the eye up to the hit line: only the part in front is drawn, below the
    // box bottom, growing wider towards the viewer.
    fill({50.0f, static_cast<float>(-canvasHeight), 355.0f, static_cast<float>(hitLineY + canvasHeight)});
    EXPECT_EQ(redPixels({0, 0, 455, 1199}), 0) << "nothing above the hit line";
    EXPECT_NEAR(redPixels({0, 1201, 455, 1}), 356, 3) << "the track's width just below the hit line";
    EXPECT_EQ(redPixels({0, 1390, 455, 10}), 455 * 10) << "wider than the area nearer the viewer";
}

TEST_F(CanvasClipping, AShapeWhollyBehindTheEyeDrawsNothing)
{
    fill({50.0f, -1100.0f, 355.0f, 900.0f});
    EXPECT_EQ(redPixels(image.getBounds()), 0);
}

TEST(HighwayLayout, ScaleAndShiftAtTheWindowsSizes)
{
    struct Case {
        double width, height, scale, shift;
    };
    // The smallest window (831 x 751) leaves 455 x 751; from 0.72 times as wide as high the
    // height sets the scale.
    for (const auto& c : {Case{455, 751, 455.0 / 375.0, 15.5}, Case{1024, 1000, 1000.0 / 520.0, 140.0},
                          Case{540, 750, 750.0 / 520.0, 15.0}, Case{539, 750, 539.0 / 375.0, 15.0}}) {
        const auto layout = NoteHighwayLayout::forArea(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_NEAR(layout.scale, c.scale, 1e-9);
        EXPECT_NEAR(layout.shift, c.shift, 1e-9);
        // The hit line (the canvas box's bottom, 560 units down the 900-unit view) in the area.
        const auto hitLine = layout.canvasToArea().apply(c.width / 2.0, hitLineY);
        EXPECT_NEAR(hitLine.y, c.shift + 450.0 + 110.0 * c.scale, 1e-3);
        EXPECT_NEAR(hitLine.x, c.width / 2.0, 1e-3);
    }
    EXPECT_NEAR(NoteHighwayLayout::forArea(455, 751).scale, 1.2133, 1e-4);
}

}  // namespace
}  // namespace kelvanto
