#pragma once
// Where the electronic kit assignment highlights each kind of kit part, in the part picture's own
// points (its 1x pixels), and the outline points of the kick's highlight clip. The kit pictures must
// be opaque there, so that the highlight lies on the part and a press there hits it.

#include "utils/painters/kit_part_kind.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace kelvanto::test_support {

inline std::optional<juce::Rectangle<float>> kitHitArea(kit_art::KitPartKind kind)
{
    using Kind = kit_art::KitPartKind;
    const auto fromEdges = [](float left, float top, float right, float bottom) {
        return juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom);
    };
    switch (kind) {
    case Kind::crash:
        return fromEdges(0.0f, 0.0f, 76.0f, 48.0f);
    case Kind::hiHatClosed:
        return fromEdges(0.0f, 11.8f, 64.0f, 46.3f);
    case Kind::hiHat:
        return fromEdges(0.0f, 6.0f, 64.0f, 40.5f);
    case Kind::snare:
        return fromEdges(2.5f, 1.5f, 62.5f, 35.0f);
    case Kind::kick:
        return fromEdges(30.0f, 55.0f, 79.0f, 93.0f);
    case Kind::hiTom:
        return fromEdges(3.0f, 2.0f, 50.5f, 33.0f);
    case Kind::lowTom:
        return fromEdges(3.0f, 2.0f, 56.0f, 38.0f);
    case Kind::lowFloorTom:
        return fromEdges(24.0f, 2.0f, 93.0f, 41.0f);
    case Kind::ride:
        return fromEdges(0.0f, 0.0f, 95.0f, 60.0f);
    // Parts of the kit picture that no stroke is aimed at.
    case Kind::hiFloorTom:
    case Kind::china:
    case Kind::crashRide:
    case Kind::snareStand:
    case Kind::hiHatStand:
    case Kind::cymbalStand:
    case Kind::rideStand:
    case Kind::tomHolder:
    case Kind::other:
        break;
    }
    return std::nullopt;
}

// The fixed points of the kick's highlight clip, placed as the highlight places them: in a box of
// the kick's hit area, turned by pi / 8 about the box's centre.
inline std::vector<juce::Point<float>> kickClipPointsInKickPicture()
{
    const auto area = *kitHitArea(kit_art::KitPartKind::kick);
    const auto turn = juce::AffineTransform::rotation(std::numbers::pi_v<float> / 8.0f, area.getWidth() / 2, area.getHeight() / 2)
                          .translated(area.getX(), area.getY());
    const float points[][2] = {{41, 31}, {39, 32}, {38, 31}, {35, 32},    {35, 34},    {34.5f, 34}, {32, 30},
                               {29, 28}, {28, 28}, {26, 29}, {26, 30.5f}, {24, 31.5f}, {22, 36},    {20, 36}};
    std::vector<juce::Point<float>> placed;
    for (const auto& point : points)
        placed.push_back(juce::Point<float>(point[0], point[1]).transformedBy(turn));
    return placed;
}

}  // namespace kelvanto::test_support
