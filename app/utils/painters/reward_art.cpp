/*
 * Turns a frame number into a drawing of a rod or a key. The public paint functions turn the frame
 * into overlapping progress values for movement, opacity and glint, set up a transform from the
 * drawing's own units to the area, and call paintRod or paintKey inside a transparency layer.
 * Those two work in fixed units and know nothing of frames. No state is kept between calls, so
 * frames can be drawn in any order.
 */
#include "utils/painters/reward_art.h"

#include "runtime/Curves.h"
#include "utils/styles/theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kelvanto::reward_art {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The control value 1.56 lifts the curve above 1 before it settles there, so users must accept
// results over 1.
const runtime::Curve overshoot = runtime::Curve::cubic(0.34, 1.56, 0.64, 1.0);

float clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

float eased(const runtime::Curve& curve, float t)
{
    // Only the input is clamped; clamping the result as well would flatten the overshoot.
    return static_cast<float>(curve.transform(clamp01(t)));
}

// A metal cylinder lit from the upper left.
juce::ColourGradient metalGradient(juce::Colour base, float left, float right)
{
    // The shading depends on x alone, so the same gradient suits a part of any height. The
    // brightest stop sits left of the middle: for a shaft from 12 to 24 it falls at 16.8.
    juce::ColourGradient gradient(base.darker(0.55f), left, 0.0f, base.darker(0.35f), right, 0.0f, false);
    gradient.addColour(0.25, base);
    gradient.addColour(0.4, base.brighter(0.7f));
    gradient.addColour(0.6, base);
    return gradient;
}

// A bright diagonal band crossing the shape from its lower left (position 0) to its upper right
// (position 1); nothing at strength 0.
void paintGlint(juce::Graphics& g, const juce::Path& shape, float position, float strength)
{
    // Callers pass sin(pi * glint), which in float can land a hair below zero at glint 1, so the
    // test is not for equality.
    if (strength <= 0.0f)
        return;
    const auto bounds = shape.getBounds();
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(shape);
    // The gradient line climbs at 45 degrees whatever the shape's proportions. With this length
    // its end lies level with the upper right corner of the bounds, so 0 to 1 spans the whole
    // shape.
    const float travel = bounds.getWidth() + bounds.getHeight();
    const float centre = -0.2f * travel + position * 1.4f * travel;
    juce::ColourGradient band(juce::Colours::white.withAlpha(0.0f), bounds.getX(), bounds.getBottom(),
                              juce::Colours::white.withAlpha(0.0f), bounds.getX() + travel / 2, bounds.getBottom() - travel / 2,
                              false);
    // The centre runs from -0.2 to 1.2 of the travel. The clamp keeps the stops 0.07 either side
    // of it between the two end stops: at position 0 the middle is 0.08 and the stops are 0.01 and
    // 0.15. The band therefore waits near a corner while position is below 0.2 or above 0.8.
    const double middle = std::clamp(static_cast<double>(centre / travel), 0.08, 0.92);
    band.addColour(middle - 0.07, juce::Colours::white.withAlpha(0.0f));
    band.addColour(middle, juce::Colours::white.withAlpha(0.8f * strength));
    band.addColour(middle + 0.07, juce::Colours::white.withAlpha(0.0f));
    g.setGradientFill(band);
    g.fillRect(bounds);
}

// ---- tension rod, upright in its own 36 x 100 units, head at the top ----

constexpr float rodWidth = 36.0f, rodHeight = 100.0f;

// These boxes must match the head, washer and shaft in paintRod, since the outline clips the
// glint. Neighbours overlap by 2 units, leaving no gap between them.
juce::Path rodOutline()
{
    juce::Path outline;
    outline.addRoundedRectangle(8.0f, 0.0f, 20.0f, 23.0f, 4.0f);
    outline.addRoundedRectangle(2.0f, 21.0f, 32.0f, 8.0f, 3.5f);
    outline.addRoundedRectangle(12.0f, 27.0f, 12.0f, 71.0f, 5.0f);
    return outline;
}

// threadPhase (0 to 1, repeating) moves the thread as the rod turns; glint as in paintGlint.
void paintRod(juce::Graphics& g, float threadPhase, float glintPosition, float glintStrength)
{
    const auto red = Theme::accentRed;
    const juce::Colour steel(0xFFC8C8C8);

    // The shaft goes first, then the washer, then the head, so that each later part covers the end
    // of the one before.
    const juce::Rectangle<float> shaft(12.0f, 27.0f, 12.0f, 71.0f);
    g.setGradientFill(metalGradient(red, shaft.getX(), shaft.getRight()));
    g.fillRoundedRectangle(shaft, 5.0f);
    {
        juce::Graphics::ScopedSaveState state(g);
        juce::Path shaftPath;
        shaftPath.addRoundedRectangle(shaft, 5.0f);
        g.reduceClipRegion(shaftPath);
        g.setColour(red.darker(0.7f).withAlpha(0.5f));
        const float pitch = 4.5f;
        // Only the fraction counts, because a shift by a whole pitch gives the same lines: a phase
        // of 1.25 moves them down by 1.125 units.
        const float phase = (threadPhase - std::floor(threadPhase)) * pitch;
        // The loop runs past the shaft's end at 98 because the lines slant; the clip trims what
        // sticks out.
        for (float y = 30.0f + phase; y < 100.0f; y += pitch)
            g.drawLine(shaft.getX(), y + 2.0f, shaft.getRight(), y - 1.0f, 1.1f);
    }

    const juce::Rectangle<float> washer(2.0f, 21.0f, 32.0f, 8.0f);
    g.setGradientFill(metalGradient(steel, washer.getX(), washer.getRight()));
    g.fillRoundedRectangle(washer, 3.5f);

    const juce::Rectangle<float> head(8.0f, 0.0f, 20.0f, 23.0f);
    g.setGradientFill(metalGradient(red, head.getX(), head.getRight()));
    g.fillRoundedRectangle(head, 4.0f);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.fillRoundedRectangle(head.reduced(3.5f, 0.0f).withHeight(5.0f).translated(0.0f, 2.5f), 2.0f);
    g.setColour(red.darker(0.6f).withAlpha(0.5f));
    g.drawLine(head.getCentreX(), 9.0f, head.getCentreX(), 20.0f, 1.0f);

    paintGlint(g, rodOutline(), glintPosition, glintStrength);
}

// ---- drum key, in its own 96 x 152 units ----

juce::Path keyWing()
{
    juce::Path wing;
    wing.startNewSubPath(8.0f, 22.0f);
    wing.quadraticTo(48.0f, -4.0f, 88.0f, 22.0f);
    wing.lineTo(80.0f, 52.0f);
    wing.quadraticTo(48.0f, 64.0f, 16.0f, 52.0f);
    wing.closeSubPath();
    wing.addEllipse(39.0f, 24.0f, 18.0f, 18.0f);
    // Even-odd filling makes the ellipse inside the outline a hole.
    wing.setUsingNonZeroWinding(false);
    return wing;
}

juce::Path keyBarrel()
{
    juce::Path barrel;
    // The neck's top edge at y 54 is hidden by the wing, which is painted later and reaches about
    // y 58 at the axis.
    barrel.addQuadrilateral(36.0f, 54.0f, 60.0f, 54.0f, 57.0f, 70.0f, 39.0f, 70.0f);
    barrel.addRoundedRectangle(36.0f, 66.0f, 24.0f, 80.0f, 6.0f);
    return barrel;
}

void paintKey(juce::Graphics& g, juce::Colour metal, float wingWidth, float glintPosition, float glintStrength)
{
    // The wing turns about the key's axis: only its width changes.
    const auto wingTransform = juce::AffineTransform::scale(wingWidth, 1.0f, 48.0f, 0.0f);
    auto wing = keyWing();
    // Scaling the path and not the graphics context keeps the outline strokes at full width on a
    // narrow wing, and lets the metal gradient fit the narrowed bounds.
    wing.applyTransform(wingTransform);
    const auto barrel = keyBarrel();

    g.setGradientFill(metalGradient(metal, 36.0f, 60.0f));
    g.fillPath(barrel);
    g.setColour(metal.darker(0.8f).withAlpha(0.35f));
    for (float y = 82.0f; y <= 122.0f; y += 6.0f)
        g.drawLine(37.0f, y, 59.0f, y, 1.2f);
    g.setColour(metal.darker(0.9f));
    g.fillRoundedRectangle(42.0f, 136.0f, 12.0f, 8.0f, 1.5f);

    const auto wingBounds = wing.getBounds();
    g.setGradientFill(metalGradient(metal, wingBounds.getX(), wingBounds.getRight()));
    g.fillPath(wing);
    g.setColour(metal.brighter(0.9f).withAlpha(0.45f));
    auto edge = juce::Path();
    edge.startNewSubPath(14.0f, 22.0f);
    edge.quadraticTo(48.0f, 1.0f, 82.0f, 22.0f);
    edge.applyTransform(wingTransform);
    g.strokePath(edge, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(metal.darker(0.6f).withAlpha(0.6f));
    g.strokePath(wing, juce::PathStrokeType(1.0f));

    // A single path gives the glint one set of bounds, so the band crosses barrel and wing in one
    // sweep.
    juce::Path whole(barrel);
    whole.addPath(wing);
    paintGlint(g, whole, glintPosition, glintStrength);
}

// The course rods' boxes in the drum head's 375 x 432 layout, clockwise from the top, and the drum's
// centre and hoop there: each rod lies on the line from the centre through its box, its tip at the
// hoop and its head outwards.
constexpr std::array<std::array<float, 4>, 8> courseRodBoxes{{
    {200.0f, -2.0f, 104.0f, 140.0f},
    {263.0f, 113.0f, 120.0f, 84.0f},
    {264.0f, 234.0f, 120.0f, 84.0f},
    {211.0f, 298.0f, 161.0f, 113.0f},
    {73.0f, 293.0f, 97.0f, 113.0f},
    {-6.0f, 237.0f, 113.0f, 84.0f},
    {-12.0f, 105.0f, 120.0f, 90.0f},
    {75.0f, 9.0f, 91.0f, 127.0f},
}};

juce::Rectangle<float> courseRodBox(int number)
{
    // Numbers outside 1 to 8 take the nearest box: 0 gives the first and 9 the last.
    const auto& box = courseRodBoxes[static_cast<std::size_t>(std::clamp(number, 1, 8) - 1)];
    return {box[0], box[1], box[2], box[3]};
}

constexpr float drumCentreX = 187.5f, drumCentreY = 216.0f;
constexpr float hoopRadius = 134.0f, courseRodLength = 72.0f;

}  // namespace

void paintHighwayTensionRod(juce::Graphics& g, juce::Rectangle<float> area, int frame)
{
    const float t =
        static_cast<float>(std::clamp(frame, 0, highwayRodFrameCount - 1)) / static_cast<float>(highwayRodFrameCount - 1);
    // The phases overlap: the drop ends at t 0.55, the swell runs from 0.5 to 0.75 and the glint
    // from 0.62 to 0.95. On the last frame t is 1, so the rod is down, the swell is back to
    // nothing and the glint has gone.
    const float drop = clamp01(t / 0.55f);
    const float pop = std::sin(pi * clamp01((t - 0.5f) / 0.25f));
    const float glint = clamp01((t - 0.62f) / 0.33f);

    // The smaller ratio fits the whole box into the area without distortion, and the translation
    // centres it.
    const float scale = std::min(area.getWidth() / highwayRodWidth, area.getHeight() / highwayRodHeight);
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(scale).translated(area.getCentreX() - highwayRodWidth * scale / 2,
                                                                  area.getCentreY() - highwayRodHeight * scale / 2));

    // The shadow on the ground grows as the rod comes down.
    g.setColour(juce::Colours::black.withAlpha(0.14f * drop));
    g.fillEllipse(juce::Rectangle<float>(30.0f * (0.4f + 0.6f * drop), 6.0f).withCentre({33.0f, 98.5f}));

    // The rod starts 56 units up. When the curve passes 1 the sign flips: a value of 1.05 puts the
    // rod 2.8 units below its resting place before it rises back.
    const float fall = (1.0f - eased(overshoot, drop)) * -56.0f;
    const float swell = 1.0f + 0.07f * pop;
    // The ground shadow is already drawn, so it neither falls nor swells. The shift of 15 centres
    // the 36 wide rod in the 66 wide box, and swelling about (33, 98) holds the landed tip still.
    g.addTransform(juce::AffineTransform::translation(15.0f, 0.0f).translated(0.0f, fall).scaled(swell, swell, 33.0f, 98.0f));
    // The layer fades the rod as one picture; fading its parts singly would let the overlaps show
    // through.
    g.beginTransparencyLayer(clamp01(drop / 0.25f));
    paintRod(g, drop * 3.0f, glint, std::sin(pi * glint));
    g.endTransparencyLayer();
}

juce::Rectangle<float> courseTensionRodSize(int number)
{
    return courseRodBox(number).withZeroOrigin();
}

void paintCourseTensionRod(juce::Graphics& g, juce::Rectangle<float> area, int number, int frame)
{
    const auto box = courseRodBox(number);
    const juce::Point<float> drumCentre(drumCentreX, drumCentreY);
    const auto offset = box.getCentre() - drumCentre;
    const auto outwards = offset / offset.getDistanceFromOrigin();
    // The angle is 0 for straight up and grows clockwise, matching a rod drawn with its head at
    // the top. An outward direction of (1, 0) gives pi / 2, which turns the head to the right.
    const float angle = std::atan2(outwards.x, -outwards.y);
    const float t = clamp01(static_cast<float>(frame) / 28.0f);
    // The glint runs from frame 17 to 29 and the slide ends at 28, so the remaining frames up to
    // 34 show the rod at rest.
    const float glint = clamp01((static_cast<float>(frame) - 17.0f) / 12.0f);
    // The rod slides in from further out as it screws in.
    const float distance = hoopRadius + courseRodLength / 2 + (1.0f - eased(runtime::Curves::easeOutQuad, t)) * 30.0f;
    // This is the rod's middle. At rest it is 134 + 36 = 170 from the drum's centre, which leaves
    // the tip on the hoop at 134; the slide starts at 200.
    const auto centre = drumCentre + outwards * distance;

    juce::Graphics::ScopedSaveState state(g);
    const float scale = courseRodLength / rodHeight;
    // The order matters: centre the rod on the origin so that it turns about its middle, rotate,
    // scale 100 units to 72, place it relative to its box, then stretch the box onto the area.
    g.addTransform(juce::AffineTransform::translation(-rodWidth / 2, -rodHeight / 2)
                       .rotated(angle)
                       .scaled(scale)
                       .translated(centre.x - box.getX(), centre.y - box.getY())
                       .scaled(area.getWidth() / box.getWidth(), area.getHeight() / box.getHeight())
                       .translated(area.getX(), area.getY()));
    g.beginTransparencyLayer(clamp01(t / 0.3f));
    paintRod(g, t * 3.0f, glint, std::sin(pi * glint));
    g.endTransparencyLayer();
}

juce::Colour drumKeyColour(DrumKeyMetal metal)
{
    switch (metal) {
    case DrumKeyMetal::bronze:
        return juce::Colour(0xFFB07A4A);
    case DrumKeyMetal::silver:
        return juce::Colour(0xFFC0C0C0);
    case DrumKeyMetal::gold:
        return juce::Colour(0xFFD4AF37);
    }
    // Reached only by a value outside the enumerators, which gets the silver colour.
    return juce::Colour(0xFFC0C0C0);
}

void paintDrumKey(juce::Graphics& g, juce::Rectangle<float> area, DrumKeyMetal metal, int frame)
{
    const float t = clamp01(static_cast<float>(frame) / 20.0f);
    const float glint = clamp01((static_cast<float>(frame) - 16.0f) / 11.0f);
    // The turn falls from a quarter circle to 0, so its cosine, used as the wing's width, grows
    // from 0 to 1.
    const float turn = (1.0f - eased(runtime::Curves::easeOut, t)) * pi / 2;
    const float grow = 0.7f + 0.3f * eased(overshoot, t);

    const float scale = std::min(area.getWidth() / drumKeyWidth, area.getHeight() / drumKeyHeight);
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(grow, grow, drumKeyWidth / 2, drumKeyHeight / 2)
                       .scaled(scale)
                       .translated(area.getCentreX() - drumKeyWidth * scale / 2, area.getCentreY() - drumKeyHeight * scale / 2));
    g.beginTransparencyLayer(clamp01(t / 0.2f));
    // At frame 0 the cosine is about 0. The floor of 0.08 keeps the 80 unit wing 6.4 wide; at zero
    // width the path would collapse and both ends of its gradient would meet.
    paintKey(g, drumKeyColour(metal), std::max(0.08f, std::cos(turn)), glint, std::sin(pi * glint));
    g.endTransparencyLayer();
}

}  // namespace kelvanto::reward_art
