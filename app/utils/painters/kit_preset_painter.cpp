/*
 * Places the parts of a whole kit in a picture of 455 by 299 units and paints them from back to
 * front. paintKitPreset picks layout and finish by the preset's name and works out where the
 * picture must lie for the kit to fit the area; paintKitLayout maps the units onto it and calls
 * paintKitPart for each part. Layout folders go through kitPartKindForFolder, so renaming one can
 * change both its picture and its box.
 */
#include "utils/painters/kit_preset_painter.h"

#include "utils/painters/kit_part_painter.h"

#include <algorithm>
#include <vector>

namespace kelvanto::kit_art {

namespace {

// The built-in kit's parts at the places its pads give them.
constexpr KitLayoutPart standardParts[] = {
    {"Kick", 0.376f, 0.296f, 1},       {"Crash_1_Stand", 0.203f, 0.204f, 3}, {"Crash_1", 0.195f, 0.016f, 4},
    {"HiHat_Stand", 0.131f, 0.38f, 5}, {"HiHat", 0.139f, 0.196f, 6},         {"Ride_Stand", 0.661f, 0.436f, 7},
    {"Ride", 0.675f, 0.2f, 8},         {"Low_Tom", 0.488f, 0.232f, 9},       {"Low_Floor_Tom", 0.515f, 0.452f, 10},
    {"Hi_Tom", 0.315f, 0.236f, 11},    {"Snare_Stand", 0.272f, 0.62f, 12},   {"Snare", 0.288f, 0.412f, 13},
};

// The jazz kit: one rack tom, a floor tom, hi-hat, crash ride, ride and a second crash.
constexpr KitLayoutPart jazzParts[] = {
    {"Crash_2_Stand", 0.498f, 0.188f, 0}, {"Kick", 0.376f, 0.296f, 1},       {"Crash_Ride_Stand", 0.203f, 0.204f, 3},
    {"Crash_Ride", 0.1816f, 0.016f, 4},   {"Crash_2", 0.49f, 0.0f, 4},       {"HiHat_Stand", 0.131f, 0.38f, 5},
    {"HiHat", 0.139f, 0.196f, 6},         {"Ride_Stand", 0.661f, 0.436f, 7}, {"Ride", 0.675f, 0.2f, 8},
    {"Hi_Floor_Tom", 0.535f, 0.478f, 10}, {"Hi_Tom", 0.45f, 0.236f, 11},     {"Snare_Stand", 0.272f, 0.62f, 12},
    {"Snare", 0.288f, 0.412f, 13},
};

juce::Rectangle<float> unitedBounds(std::span<const KitLayoutPart> layout)
{
    juce::Rectangle<float> bounds;
    // The first box replaces the empty start, so the origin does not stretch the union; an empty
    // layout gives an empty rectangle.
    for (const auto& part : layout)
        bounds = bounds.isEmpty() ? kitLayoutBounds(part) : bounds.getUnion(kitLayoutBounds(part));
    return bounds;
}

}  // namespace

std::span<const KitLayoutPart> standardKitLayout()
{
    return standardParts;
}

std::span<const KitLayoutPart> jazzKitLayout()
{
    return jazzParts;
}

juce::Rectangle<float> kitLayoutBounds(const KitLayoutPart& part)
{
    // For the standard kick, left is 0.376 x 375 + 38 = 179 and top is 0.296 x 250 + 19.5 = 93.5.
    // Its height of 131 ends it at 224.5, the floor line on which that kit's stands end too.
    return kitPartSize(kitPartKindForFolder(part.folder))
        .withPosition(part.screenX * 375.0f + 38.0f, part.screenY * 250.0f + 19.5f);
}

void paintKitLayout(juce::Graphics& g, juce::Rectangle<float> area, std::span<const KitLayoutPart> layout, KitFinish finish)
{
    std::vector<KitLayoutPart> ordered(layout.begin(), layout.end());
    // Stable, so parts of equal zIndex keep their listed order, as Crash_Ride and Crash_2 (both 4)
    // do in the jazz kit.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.zIndex < b.zIndex; });
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(
        juce::AffineTransform::scale(area.getWidth() / 455.0f, area.getHeight() / 299.0f).translated(area.getX(), area.getY()));
    for (const auto& part : ordered)
        paintKitPart(g, kitLayoutBounds(part), kitPartKindForFolder(part.folder), finish);
}

void paintKitPreset(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& presetName)
{
    const auto finish = kitFinishForLibrary(presetName);
    const auto layout = finish == KitFinish::jazz ? jazzKitLayout() : standardKitLayout();
    // Fit the kit's own bounds (not the whole picture) into the area, centred, keeping proportions.
    const auto kit = unitedBounds(layout).expanded(4.0f);
    const float scale = std::min(area.getWidth() / kit.getWidth(), area.getHeight() / kit.getHeight());
    const auto fitted = juce::Rectangle<float>(kit.getWidth() * scale, kit.getHeight() * scale).withCentre(area.getCentre());
    // Shifts the picture so that the kit's bounds, not the picture's, land on fitted. The standard
    // kit is 307 by 209 with its margin; an area of 155 by 100 at the origin gives a scale of
    // about 0.478 and a picture starting near (-36, -9).
    const juce::Rectangle<float> picture(fitted.getX() - kit.getX() * scale, fitted.getY() - kit.getY() * scale, 455.0f * scale,
                                         299.0f * scale);
    paintKitLayout(g, picture, layout, finish);
}

}  // namespace kelvanto::kit_art
