/*
 * Paints one kit part by scaling its fixed logical size onto the requested area and handing fixed
 * coordinates to the drum, cymbal and hardware painters. The transform, the cymbal boxes and the
 * bottom limit all derive from kitPartSize, so changing a size means revisiting the coordinates
 * used for that kind. What lies behind is painted first, such as a cymbal's tube or the snare's
 * basket. The graphics state is saved and restored, so the caller's transform survives.
 */
#include "utils/painters/kit_part_painter.h"

#include "utils/painters/kit_cymbal_painter.h"
#include "utils/painters/kit_drum_painter.h"
#include "utils/painters/kit_hardware_painter.h"

namespace kelvanto::kit_art {

namespace {

// How far a cymbal keeps from the edges of its box, which its zone touches.
constexpr float cymbalInset = 1.25f;

juce::Rectangle<float> cymbalArea(KitPartKind kind)
{
    // kitPartSize starts at the origin, so a crash of 76 by 48 gives a cymbal from (1.25, 1.25) to
    // (74.75, 46.75).
    return kitPartSize(kind).reduced(cymbalInset);
}

// Under a cymbal, the top of its stand's tube shows below the cymbal's front edge, down to a pixel
// above the box's bottom, where the stand's own picture takes the tube on.
void paintTubeBelow(juce::Graphics& g, juce::Rectangle<float> cymbal, float boxBottom)
{
    // The tube starts at the cymbal's centre, so callers paint it before the cymbal, which then
    // covers its upper part.
    strokeTube(g, cymbal.getCentre(), {cymbal.getCentreX(), boxBottom}, 1.8f);
}

// The hi-hat's top cymbal lies on its zone; the bottom one shows below it, more when open.
void paintHiHatPair(juce::Graphics& g, bool closed, float boxBottom, const KitMaterials& materials)
{
    const float width = 64.0f - 2.0f * cymbalInset;
    // Closed, the top cymbal ends at 45.0 and the bottom one at 45.6, so 0.6 of the lower one
    // shows; open, they end at 40.5 and 45.6, which shows 5.1.
    const juce::Rectangle<float> top = closed ? juce::Rectangle<float>(cymbalInset, 11.6f, width, 33.4f)
                                              : juce::Rectangle<float>(cymbalInset, 6.0f, width, 34.5f);
    const juce::Rectangle<float> bottom = closed ? juce::Rectangle<float>(cymbalInset, 12.3f, width, 33.3f)
                                                 : juce::Rectangle<float>(cymbalInset, 11.3f, width, 34.3f);
    paintTubeBelow(g, bottom, boxBottom);
    paintHiHat(g, top, bottom, materials);
}

}  // namespace

juce::Rectangle<float> kitPartSize(KitPartKind kind)
{
    switch (kind) {
    case KitPartKind::kick:
        return {108.0f, 131.0f};
    case KitPartKind::snare:
        return {65.0f, 52.0f};
    case KitPartKind::hiTom:
        return {54.0f, 56.0f};
    case KitPartKind::lowTom:
        return {59.0f, 64.0f};
    case KitPartKind::lowFloorTom:
        return {97.0f, 92.0f};
    case KitPartKind::hiFloorTom:
        return {88.0f, 86.0f};
    // Open and closed share one size, so switching between them does not shift or rescale the
    // part.
    case KitPartKind::hiHat:
    case KitPartKind::hiHatClosed:
        return {64.0f, 47.0f};
    case KitPartKind::crash:
    case KitPartKind::china:
        return {76.0f, 48.0f};
    case KitPartKind::ride:
        return {95.0f, 60.0f};
    case KitPartKind::crashRide:
        return {86.0f, 54.0f};
    case KitPartKind::snareStand:
        return {77.0f, 50.0f};
    case KitPartKind::hiHatStand:
        return {72.0f, 110.0f};
    case KitPartKind::cymbalStand:
        return {72.0f, 154.0f};
    case KitPartKind::rideStand:
        return {90.0f, 96.0f};
    case KitPartKind::tomHolder:
        return {60.0f, 44.0f};
    case KitPartKind::other:
        return {54.0f, 56.0f};
    }
    // Reached only by a value outside the enum, for which paintKitPart draws nothing.
    return {54.0f, 56.0f};
}

void paintKitPart(juce::Graphics& g, juce::Rectangle<float> area, KitPartKind kind, KitFinish finish)
{
    const auto size = kitPartSize(kind);
    // One pixel of the picture, in points: what touches the box's edges keeps that far from them.
    const float pixelsPerPoint = area.getWidth() / size.getWidth() * g.getInternalContext().getPhysicalPixelScaleFactor();
    // A 108 point kick drawn 216 wide at a pixel factor of 1 has 2 pixels per point, so edge is
    // 0.525 points. The lower bound keeps an area of no width from causing a division by zero.
    const float edge = 1.05f / juce::jmax(0.01f, pixelsPerPoint);
    juce::Graphics::ScopedSaveState state(g);
    // Scale first, then move: in the other order the area's position would be scaled too.
    g.addTransform(juce::AffineTransform::scale(area.getWidth() / size.getWidth(), area.getHeight() / size.getHeight())
                       .translated(area.getX(), area.getY()));
    const auto& materials = materialsFor(finish);
    const float bottom = size.getHeight() - edge;
    switch (kind) {
    case KitPartKind::kick:
        paintKick(g, materials, finish == KitFinish::standard);
        break;
    case KitPartKind::snare: {
        const juce::Rectangle<float> head{2.5f, 1.5f, 60.0f, 33.5f};
        // The basket goes under the drum. Both calls take the same head box and the same 13.0, so
        // change them together or the two drift apart.
        paintSnareBasket(g, head, 13.0f, bottom);
        paintDrum(g, head, 13.0f, 10, DrumFitting::throwOff, materials);
        break;
    }
    case KitPartKind::hiTom:
        paintDrum(g, {3.0f, 2.0f, 47.5f, 31.0f}, 20.0f, 6, DrumFitting::mountOnRight, materials);
        break;
    case KitPartKind::lowTom:
        paintDrum(g, {3.0f, 2.0f, 53.0f, 36.0f}, 24.0f, 6, DrumFitting::mountOnLeft, materials);
        break;
    case KitPartKind::lowFloorTom:
        paintFloorTom(g, {{24.0f, 2.0f, 69.0f, 39.0f}, 36.0f, 92.0f, 17.0f, 93.4f}, materials);
        break;
    case KitPartKind::hiFloorTom:
        paintFloorTom(g, {{20.0f, 2.0f, 62.0f, 35.0f}, 32.0f, 86.0f, 12.5f, 84.4f}, materials);
        break;
    case KitPartKind::hiHat:
        paintHiHatPair(g, false, bottom, materials);
        break;
    case KitPartKind::hiHatClosed:
        paintHiHatPair(g, true, bottom, materials);
        break;
    case KitPartKind::crash:
    case KitPartKind::ride:
    case KitPartKind::crashRide:
        paintTubeBelow(g, cymbalArea(kind), bottom);
        paintCymbal(g, cymbalArea(kind), materials);
        break;
    case KitPartKind::china:
        paintTubeBelow(g, cymbalArea(kind), bottom);
        paintChina(g, cymbalArea(kind), materials);
        break;
    case KitPartKind::snareStand:
        paintStand(g, {38.5f, edge, 28.0f, 50.0f, 28.0f, false});
        break;
    case KitPartKind::hiHatStand:
        paintStand(g, {35.0f, edge, 84.0f, 110.0f, 30.0f, true});
        break;
    case KitPartKind::cymbalStand:
        paintStand(g, {35.0f, edge, 126.0f, 154.0f, 31.0f, false});
        break;
    case KitPartKind::rideStand:
        paintStand(g, {52.7f, edge, 68.0f, 96.0f, 32.0f, false});
        break;
    case KitPartKind::tomHolder:
        paintTomHolder(g);
        break;
    case KitPartKind::other:
        // Uses the neutral materials whatever finish was asked for, with the hi tom's dimensions
        // but no fitting.
        paintDrum(g, {3.0f, 2.0f, 47.5f, 31.0f}, 20.0f, 6, DrumFitting::none, materialsFor(KitFinish::neutral));
        break;
    }
}

}  // namespace kelvanto::kit_art
