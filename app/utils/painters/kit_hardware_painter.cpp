#include "utils/painters/kit_hardware_painter.h"

namespace kelvanto::kit_art {

namespace {

// The hi-hat pedal in the stand's points: the toe lies at the stand's base, the heel towards the
// player (lower in the picture, wider for being nearer).
const juce::Point<float> pedalToeLeft{36.5f, 88.0f}, pedalToeRight{43.5f, 88.0f};
const juce::Point<float> pedalHeelLeft{38.0f, 102.0f}, pedalHeelRight{47.0f, 102.0f};
const juce::Rectangle<float> pedalHeelPlate{37.4f, 102.4f, 10.4f, 5.8f};

// A clamp on a tube: a collar with its wing screw.
void paintClamp(juce::Graphics& g, juce::Point<float> at, float width)
{
    const auto collar = juce::Rectangle<float>(width, width * 0.62f).withCentre(at);
    juce::Path outline;
    outline.addRoundedRectangle(collar, collar.getHeight() * 0.3f);
    g.setGradientFill(
        cylinderGradient(collar.getX(), collar.getRight(), rubberColour, juce::Colour(0xFF55565A), juce::Colour(0xFF8A8B90)));
    g.fillPath(outline);
    g.setColour(rubberColour);
    g.fillRoundedRectangle(juce::Rectangle<float>(width * 0.55f, width * 0.3f).withCentre(at.translated(width * 0.7f, 0.0f)),
                           width * 0.1f);
}

// One leg of a tripod: two tubes side by side, held by a brace from the collar on the rod.
void paintLeg(juce::Graphics& g, juce::Point<float> joint, juce::Point<float> foot, juce::Point<float> braceFrom, float width)
{
    const auto along = foot - joint;
    const auto normal = juce::Point<float>(-along.y, along.x) / juce::jmax(0.001f, along.getDistanceFromOrigin());
    const auto offset = normal * (width * 0.45f);
    strokeTube(g, joint + offset, foot + offset, width * 0.7f);
    strokeTube(g, joint - offset, foot - offset, width * 0.7f);
    strokeTube(g, braceFrom, joint + along * 0.55f, width * 0.55f);
    fillRubberFoot(g, foot, width * 1.7f);
}

void paintPedal(juce::Graphics& g, float rodX)
{
    // The spring housings and frame at the rod's foot, with the pull rod down to the toe.
    strokeTube(g, {rodX, 84.0f}, {rodX, 89.0f}, 2.6f);
    for (const float side : {-1.0f, 1.0f}) {
        const auto spring = juce::Rectangle<float>(2.4f, 6.0f).withCentre({rodX + side * 3.3f, 86.0f});
        g.setGradientFill(cylinderGradient(spring.getX(), spring.getRight(), chrome::deep, chrome::mid, chrome::light));
        g.fillRoundedRectangle(spring, 0.8f);
    }
    const juce::Rectangle<float> base(rodX - 6.0f, 88.5f, 12.5f, 2.6f);
    juce::Path plate;
    plate.addRoundedRectangle(base, 1.0f);
    fillChrome(g, plate, base);

    juce::Path board;
    board.addQuadrilateral(pedalToeLeft.x, pedalToeLeft.y, pedalToeRight.x, pedalToeRight.y, pedalHeelRight.x, pedalHeelRight.y,
                           pedalHeelLeft.x, pedalHeelLeft.y);
    juce::ColourGradient metal(chrome::dark, pedalToeLeft.x, 0.0f, chrome::mid, pedalHeelRight.x, 0.0f, false);
    metal.addColour(0.4, chrome::light);
    g.setGradientFill(metal);
    g.fillPath(board);
    // The grip: a black plate with its ribs.
    juce::Path grip;
    grip.addQuadrilateral(pedalToeLeft.x + 1.2f, pedalToeLeft.y + 1.5f, pedalToeRight.x - 1.0f, pedalToeRight.y + 1.5f,
                          pedalHeelRight.x - 1.4f, pedalHeelRight.y - 1.5f, pedalHeelLeft.x + 1.2f, pedalHeelLeft.y - 1.5f);
    g.setColour(rubberColour);
    g.fillPath(grip);
    g.setColour(juce::Colours::white.withAlpha(0.22f));
    for (float y = pedalToeLeft.y + 3.0f; y < pedalHeelLeft.y - 2.0f; y += 2.2f) {
        const float along = (y - pedalToeLeft.y) / (pedalHeelLeft.y - pedalToeLeft.y);
        g.drawLine(pedalToeLeft.x + 1.9f + along * 1.3f, y, pedalToeRight.x - 1.7f + along * 3.2f, y, 0.4f);
    }
    g.setColour(chrome::deep);
    g.strokePath(board, juce::PathStrokeType(0.35f));

    // The hinge and the heel plate.
    g.setColour(chrome::deep);
    g.fillEllipse(juce::Rectangle<float>(2.0f, 2.0f).withCentre({pedalHeelPlate.getCentreX(), pedalHeelPlate.getY() + 0.6f}));
    fillChromeBlock(g, pedalHeelPlate, 1.2f, 0.35f);
    g.setColour(chrome::dark.withAlpha(0.7f));
    for (float x = pedalHeelPlate.getX() + 2.0f; x < pedalHeelPlate.getRight() - 1.5f; x += 2.0f)
        g.drawLine(x, pedalHeelPlate.getY() + 1.4f, x, pedalHeelPlate.getBottom() - 1.2f, 0.35f);
}

}  // namespace

juce::Path hiHatPedalOutline()
{
    juce::Path outline;
    outline.addQuadrilateral(pedalToeLeft.x, pedalToeLeft.y, pedalToeRight.x, pedalToeRight.y, pedalHeelRight.x, pedalHeelRight.y,
                             pedalHeelLeft.x, pedalHeelLeft.y);
    outline.addRoundedRectangle(pedalHeelPlate, 1.2f);
    return outline;
}

void paintStand(juce::Graphics& g, const StandShape& s)
{
    const juce::Point<float> joint(s.rodX, s.tripodY);
    const float footY = s.floorY - 2.4f;
    const float braceY = s.tripodY - juce::jmin(12.0f, (s.tripodY - s.rodTop) * 0.25f);

    // The back leg first: it stands behind the rod, its foot further away and so higher up (on the
    // left of a stand whose pedal takes the space in front).
    const float backSide = s.pedal ? -1.0f : 1.0f;
    paintLeg(g, joint, {s.rodX + backSide * s.spread * 0.28f, footY - 7.0f}, {s.rodX, braceY}, 1.9f);

    const float middle = s.rodTop + (s.tripodY - s.rodTop) * 0.45f;
    strokeTube(g, {s.rodX, s.rodTop}, {s.rodX, middle}, 1.8f);
    strokeTube(g, {s.rodX, middle}, {s.rodX, s.tripodY + 2.0f}, 2.6f);
    paintClamp(g, {s.rodX, middle}, 4.6f);
    paintClamp(g, {s.rodX, braceY}, 4.2f);

    paintLeg(g, joint, {s.rodX - s.spread, footY}, {s.rodX, braceY}, 2.0f);
    paintLeg(g, joint, {s.rodX + s.spread, footY}, {s.rodX, braceY}, 2.0f);
    fillChromeBlock(g, juce::Rectangle<float>(5.4f, 4.0f).withCentre(joint), 1.2f, 0.35f);
    // The pedal lies in front of the tripod.
    if (s.pedal)
        paintPedal(g, s.rodX);
}

void paintTomHolder(juce::Graphics& g)
{
    const juce::Point<float> block(30.0f, 19.0f);
    strokeTube(g, {30.0f, 42.0f}, block, 3.2f);
    for (const float side : {-1.0f, 1.0f}) {
        const juce::Point<float> end(30.0f + side * 20.0f, 7.5f);
        strokeTube(g, block, end, 2.2f);
        paintClamp(g, end, 4.4f);
    }
    paintClamp(g, block, 7.0f);
    paintClamp(g, {30.0f, 33.0f}, 5.4f);
}

}  // namespace kelvanto::kit_art
