// Pixel probes of the note highway area at the smallest window's size (455 x 751): the targets,
// where notes of each dynamic land and in which colour, the streak text, the count-in number's
// fading, the hidden pedal hi-hat; and the lane icons' hover tint. Every scene renders.
#include "highway_scene_world.h"
#include "scene_probes.h"

#include "widgets/highway/note_highway_geometry.h"

namespace kelvanto::scenes {
namespace {

using namespace highway;

constexpr int areaWidth = 455, areaHeight = 751;

// The area painted on a transparent picture, at `scale` pixels per point.
juce::Image renderArea(HighwayWorld& world, float scale = 1.0f, int width = areaWidth, int height = areaHeight)
{
    NoteHighwayArea area(world.holders());
    area.setDisplayScale(scale);
    area.setBounds(0, 0, width, height);
    juce::Image picture(juce::Image::ARGB, juce::roundToInt(width * scale), juce::roundToInt(height * scale), true,
                        juce::SoftwareImageType());
    juce::Graphics g(picture);
    g.addTransform(juce::AffineTransform::scale(scale));
    area.paintEntireComponent(g, true);
    return picture;
}

TEST(HighwayProbes, TheAreaCoversEveryPixelItOwns)
{
    // It is opaque: the window does not paint what lies behind it, so no pixel may be left
    // partly covered (where stripes meet, for one).
    struct Case {
        double highwayTime;
        float scale;
        int width, height;
    };
    for (const auto& c :
         {Case{3.37, 1.0f, areaWidth, areaHeight}, Case{-1.71, 2.0f, areaWidth, areaHeight}, Case{12.9, 1.5f, 1024, 1000}}) {
        HighwayWorld world({{4.0, 36, 96}, {4.0, 42, 70}, {4.5, 38, 120}});
        world.showAt(c.highwayTime);
        const auto picture = renderArea(world, c.scale, c.width, c.height);
        EXPECT_EQ(countPixels(picture, picture.getBounds(), [](juce::Colour p) { return p.getAlpha() != 255; }), 0)
            << "at " << c.highwayTime << " s, scale " << c.scale;
    }
}

// Where a point of the canvas shows in the area.
juce::Point<int> shownAt(int lane, double canvasY)
{
    const auto layout = NoteHighwayLayout::forArea(areaWidth, areaHeight);
    const HighwayGeometry geometry{static_cast<double>(areaWidth), 120.0, 0.0};
    return layout.canvasToArea().apply(geometry.laneCentre(lane), canvasY).roundToInt();
}

bool near(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
        std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

TEST(HighwayProbes, EveryTargetCentreIsTheTargetColour)
{
    HighwayWorld world({});
    world.showAt(0.0);
    const auto picture = renderArea(world);
    for (int lane = 0; lane < laneCount; ++lane) {
        const auto p = shownAt(lane, hitLineY);
        EXPECT_TRUE(near(picture.getPixelAt(p.x, p.y), juce::Colour(0xFFEFEFEFu), 2))
            << "lane " << lane << " at " << p.toString();
    }
}

TEST(HighwayProbes, NotesLandAtTheirProjectedPlaceInTheirDynamicsColours)
{
    struct Case {
        int velocity;
        juce::uint32 centre;
    };
    // A kick half a second ahead at 120 bpm lies one beat (250.5 units) past the hit line.
    for (const auto& c : {Case{96, 0xFF00D900u}, Case{120, 0xFF008000u}}) {
        HighwayWorld world({{0.5, 36, c.velocity}, {1.0, 36, 96}});
        world.showAt(0.0);
        const auto picture = renderArea(world);
        const auto p = shownAt(3, hitLineY + beatSpacing);
        EXPECT_TRUE(near(picture.getPixelAt(p.x, p.y), juce::Colour(c.centre)))
            << "velocity " << c.velocity << ": " << picture.getPixelAt(p.x, p.y).toDisplayString(true);
        // A normal kick a second ahead, two beats past the hit line.
        const auto q = shownAt(3, hitLineY + 2 * beatSpacing);
        EXPECT_TRUE(near(picture.getPixelAt(q.x, q.y), juce::Colour(0xFF00D900u)))
            << picture.getPixelAt(q.x, q.y).toDisplayString(true);
    }
}

TEST(HighwayProbes, APedalHiHatStruckWithAClosedOneIsNotDrawn)
{
    HighwayWorld world({{0.5, 42, 96}, {0.5, 44, 96}, {1.0, 44, 96}});
    world.showAt(0.0);
    const auto picture = renderArea(world);
    const auto pedal = [&](double canvasY) {
        const auto p = shownAt(1, canvasY);
        return countPixels(picture, juce::Rectangle<int>(p.x - 8, p.y - 4, 17, 9),
                           [](juce::Colour c) { return near(c, juce::Colour(0xFFE58787u), 12); });
    };
    EXPECT_EQ(pedal(hitLineY + beatSpacing), 0) << "hidden under the closed hi-hat";
    EXPECT_GT(pedal(hitLineY + 2 * beatSpacing), 3) << "a pedal hi-hat on its own";
    const auto closed = shownAt(1, hitLineY + beatSpacing);
    EXPECT_TRUE(near(picture.getPixelAt(closed.x, closed.y), juce::Colour(0xFF7B00CCu)));
}

TEST(HighwayProbes, AnOpenHiHatBarRunsToThePedalThatClosesIt)
{
    // Half-way between the open hi-hat (one beat ahead) and the pedal (three beats ahead).
    const auto barPixels = [](std::vector<SongNote> notes) {
        HighwayWorld world(std::move(notes));
        world.showAt(0.0);
        const auto picture = renderArea(world);
        const auto p = shownAt(1, hitLineY + 2 * beatSpacing);
        return countPixels(picture, juce::Rectangle<int>(p.x - 4, p.y - 2, 9, 5),
                           [](juce::Colour c) { return near(c, juce::Colour(0xFF7B00CCu), 40); });
    };
    EXPECT_GT(barPixels({{0.5, 46, 100}, {1.5, 44, 90}}), 3);
    EXPECT_EQ(barPixels({{0.5, 46, 100}}), 0) << "no pedal closes it: no bar";
}

TEST(HighwayProbes, ALoopShowsItsNotesAgainOneLoopLater)
{
    HighwayWorld world({{0.25, 36, 96}, {0.75, 38, 96}, {1.0, 38, 96}}, 120.0, 120.0, {{0.0, 4, 1}, {1.0, 10, 1}});
    world.highway.changeMidiSection(world.highway.getMidiSections().front());  // [0, 1)
    world.showAt(0.0);
    const auto picture = renderArea(world);
    const auto at = [&](int lane, double seconds) {
        const auto p = shownAt(lane, hitLineY + seconds * 2 * beatSpacing);
        return picture.getPixelAt(p.x, p.y);
    };
    EXPECT_TRUE(near(at(3, 0.25), juce::Colour(0xFF00D900u)));
    EXPECT_TRUE(near(at(3, 1.25), juce::Colour(0xFF00D900u))) << "the kick again, one loop later";
    EXPECT_TRUE(near(at(2, 0.75), juce::Colour(0xFF007FD5u)));
    EXPECT_FALSE(near(at(2, 1.0), juce::Colour(0xFF007FD5u), 60)) << "a note after the loop is not shown";
}

// The pixels of `area` that differ between two pictures.
int differing(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

TEST(HighwayProbes, TheStreakIsWrittenFromSixPerfectHitsOn)
{
    std::vector<SongNote> hiHats;
    for (int k = 0; k < 6; ++k)
        hiHats.push_back({0.25 * k, 42, 96});
    const auto withStreak = [&](int strokes) {
        HighwayWorld world(hiHats);
        for (int k = 0; k < strokes; ++k)
            world.strike(42, 0.25 * k);
        world.passTime(600);  // the flashes are over
        world.showAt(3.0);
        EXPECT_EQ(world.highway.currentStreak(), strokes);
        return renderArea(world);
    };
    const auto none = withStreak(0);
    // The words lie between 500 and 800 canvas units up the track.
    const auto top = shownAt(0, 800.0), bottom = shownAt(0, 500.0);
    const juce::Rectangle<int> words(0, top.y, areaWidth, bottom.y - top.y);
    EXPECT_EQ(differing(none, withStreak(5), words), 0);
    EXPECT_GT(differing(none, withStreak(6), words), 100);
}

TEST(HighwayProbes, TheCountInNumberFadesWithinItsSecond)
{
    const auto render = [](double highwayTime, std::optional<int> tick) {
        HighwayWorld world({});
        world.showAt(highwayTime, 0.0, tick);
        return renderArea(world);
    };
    // Where the number is drawn: 150 to 250 units past the hit line.
    const auto top = shownAt(0, hitLineY + 260.0), bottom = shownAt(0, hitLineY + 140.0);
    const juce::Rectangle<int> box(150, top.y, 155, bottom.y - top.y);
    for (const double behind : {0.6, 0.25}) {
        const auto counting = render(-behind, 3), plain = render(-behind, std::nullopt);
        // The number is white at the opacity of the part of the second still to come.
        double strongest = 0.0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x) {
                const int under = plain.getPixelAt(x, y).getRed();
                strongest = std::max(strongest, (counting.getPixelAt(x, y).getRed() - under) / double(255 - under));
            }
        EXPECT_NEAR(strongest, static_cast<int>(behind * 255.0) / 255.0, 0.03) << behind << " s before the song";
    }
}

TEST(HighwayProbes, AHoveredDrumsIconIsGreyedInsteadOfItsLaneColour)
{
    const auto snareBlue = [](const juce::Image& row) {
        const auto cell = NoteHighwayDrumIcons::iconArea(2).getSmallestIntegerContainer();
        return countPixels(row, cell,
                           [](juce::Colour c) { return near(c, juce::Colour(0xFF007FD5u), 10) && c.getAlpha() > 200; });
    };
    const auto render = [](bool hovering) {
        HighwayWorld world({});
        if (hovering)
            world.hoverPad(2);
        HighwayImages images;
        images.prepare(1.0, 1.0);
        NoteHighwayDrumIcons icons(world.hover, world.kit, nullptr, images);
        EXPECT_EQ(icons.isHovered(2), hovering);
        EXPECT_FALSE(icons.isHovered(3));
        return icons.createComponentSnapshot(icons.getLocalBounds(), true, 1.0f);
    };
    EXPECT_GT(snareBlue(render(false)), 40);
    const auto hovered = render(true);
    EXPECT_EQ(snareBlue(hovered), 0);
    const auto centre = NoteHighwayDrumIcons::iconArea(2).getCentre().roundToInt();
    const auto grey = hovered.getPixelAt(centre.x, centre.y);
    EXPECT_NEAR(grey.getRed(), grey.getBlue(), 40) << "greyed: " << grey.toDisplayString(true);
}

TEST(HighwayProbes, EveryHighwaySceneRenders)
{
    for (const char* name : {"highway-countin", "highway-groove-3.5s", "highway-loop", "highway-hard-soft", "highway-streak-6",
                             "rings-frac-0", "rings-frac-0.5", "lane-icons-hover", "highway-area-1400x1000"}) {
        const auto picture = renderNamedScene(name);
        ASSERT_TRUE(picture.isValid()) << name;
        // Not blank: more than one colour in the picture.
        const auto first = picture.getPixelAt(0, 0);
        EXPECT_GT(countPixels(picture, picture.getBounds(), [&](juce::Colour c) { return c != first; }), 500) << name;
    }
}

}  // namespace
}  // namespace kelvanto::scenes
