/*
 * Rasterises the highway's pictures at the sizes they will cover on screen and keeps them until
 * the display ratio or area scale changes. prepare() must run before the getters give usable
 * pictures. Count-in numbers and lane icons follow both values, while the foot follows the display
 * ratio alone. Each lane icon is rasterised once and then tinted twice, for its normal and its
 * hovered look.
 */
#include "widgets/highway/highway_images.h"

#include "models/classes/drum_kit_item_type.h"
#include "utils/images/asset_bundle.h"
#include "utils/platform/media_query_extension.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr const char* countInNames[4] = {"countdown_one", "countdown_two", "countdown_three", "countdown_four"};

// Pixels per point in quarter steps, rounded up: a window resized by dragging asks for few
// distinct sizes, and the asset bundle keeps every size it rasterised.
double quantisedScale(double pixelsPerPoint)
{
    // 2.1 becomes 8.4 quarters, rounded up to 9, so 2.25. The tiny subtraction keeps a 2.0 with
    // rounding noise at 2.0 instead of 2.25, and the floor of 0.25 keeps a zero scale from asking
    // for an empty picture.
    return std::max(0.25, std::ceil(pixelsPerPoint * 4.0 - 1.0e-9) / 4.0);
}

}  // namespace

HighwayImages::HighwayImages(AssetBundle* bundle)
    : bundle_(bundle != nullptr ? *bundle : AssetBundle::shared())
{
}

void HighwayImages::prepare(double devicePixelRatio, double areaScale)
{
    if (prepared_ && devicePixelRatio == devicePixelRatio_ && areaScale == areaScale_)
        return;
    devicePixelRatio_ = devicePixelRatio;
    areaScale_ = areaScale;

    // The count-in numbers show at about the area's scale near the hit line.
    countInScale_ = quantisedScale(devicePixelRatio * areaScale);
    for (size_t i = 0; i < countdown_.size(); ++i)
        countdown_[i] =
            bundle_.getImage(juce::String("assets/images/learn/") + countInNames[i] + ".png", static_cast<float>(countInScale_));

    // The folder picks the file and its scale together, so the rasterised size matches the chosen
    // asset.
    const auto folder = MediaQueryExtension::scaleFolder(devicePixelRatio);
    footScale_ = juce::roundToInt(MediaQueryExtension::scaleOfFolder(folder));
    foot_ = bundle_.getImage("assets/images/highway/" + folder + "foot.png", static_cast<float>(footScale_));

    // A lane's number is its index in allDrumKitItemTypes, so that order decides which icon and
    // colour a lane gets.
    for (size_t lane = 0; lane < laneIcons_.size(); ++lane) {
        const auto content = contentOf(allDrumKitItemTypes[lane]);
        const auto key = juce::String("assets/images/highway/") + content.assetName + ".png";
        // Drawn at iconSize points, at about the pixels it covers.
        const auto natural = bundle_.logicalBounds(key);
        // Converts from the icon's drawn size to its natural one: a picture 48 points wide at a
        // scale of 2 needs 2 * 24 / 48 = 1 pixel per point. The lower limit of 1 avoids dividing
        // by a zero width.
        const double pixelsPerPoint =
            quantisedScale(devicePixelRatio * areaScale) * iconSize / std::max(1.0f, natural.getWidth());
        const auto icon = bundle_.getImage(key, static_cast<float>(pixelsPerPoint));
        laneIcons_[lane] = tinted(icon, juce::Colour(content.color));
        hoverIcons_[lane] = tinted(icon, juce::Colour(hoverTint));
    }
    prepared_ = true;
}

juce::Image HighwayImages::tinted(const juce::Image& picture, juce::Colour colour)
{
    // Works on a copy because the same icon is tinted again for the hover look.
    juce::Image result = picture.convertedToFormat(juce::Image::ARGB).createCopy();
    const juce::Image::BitmapData pixels(result, juce::Image::BitmapData::readWrite);
    const float coverage = colour.getFloatAlpha();
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const auto source = pixels.getPixelColour(x, y);
            if (source.getAlpha() == 0)
                continue;
            // Both colours are mixed as if opaque, with the tint's alpha as its share, and the
            // picture's own alpha is put back afterwards so that soft edges stay soft. The hover
            // tint's 0x88 is 136 / 255, so about 53 % grey and 47 % of the icon's colour.
            const auto blended = source.withAlpha(1.0f).interpolatedWith(colour.withAlpha(1.0f), coverage);
            pixels.setPixelColour(x, y, blended.withAlpha(source.getAlpha()));
        }
    return result;
}

}  // namespace kelvanto
