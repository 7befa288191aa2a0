/*
 * Hands out plain pictures straight from the asset bundle and keeps recoloured copies in its own
 * map. A request for a filtered picture looks in the map first; on a miss it takes the plain
 * picture, recolours it and stores the result. Both recolourings go through mapPixels, which works
 * on a private copy, so the bundle's picture stays as it was.
 */
#include "widgets/drum_kit/part_picture_cache.h"

#include "utils/images/painted_on_first_use.h"

#include <cmath>

namespace kelvanto {
namespace {

int resolutionBucket(float resolution)
{
    // Whole hundredths make a stable map key: 1.5 and 1.501 both give 150 and share one entry.
    return juce::roundToInt(resolution * 100.0f);
}

// Applies `change` to every premultiplied pixel of a copy of the source.
template <typename Change> juce::Image mapPixels(const juce::Image& source, Change change)
{
    // A JUCE image shares its pixels when copied by value, and the conversion may hand back the
    // same image, so createCopy is what protects the source. The ARGB format is what lets each row
    // be read as PixelARGB below.
    auto image = source.convertedToFormat(juce::Image::ARGB).createCopy();
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y) {
        auto* pixel = reinterpret_cast<juce::PixelARGB*>(pixels.getLinePointer(y));
        for (int x = 0; x < pixels.width; ++x, ++pixel)
            change(*pixel);
    }
    return image;
}

juce::uint8 clampChannel(double value)
{
    return static_cast<juce::uint8>(juce::jlimit(0.0, 255.0, std::round(value)));
}

}  // namespace

PartPictureCache& PartPictureCache::shared()
{
    static PartPictureCache cache(AssetBundle::shared());
    return cache;
}

juce::Image PartPictureCache::picture(const juce::String& key, float resolution)
{
    // Asked first so that an unknown key gives an invalid image instead of reaching getImage.
    if (!bundle_.contains(key))
        return {};
    return bundle_.getImage(key, resolution);
}

size_t PartPictureCache::heldPixelBytes() const
{
    size_t bytes = 0;
    // The qualified name picks the free function, which this method's own name would otherwise
    // hide. Plain pictures are the bundle's and are not counted.
    for (const auto& [key, image] : filtered_)
        bytes += kelvanto::heldPixelBytes(image);
    return bytes;
}

juce::Image PartPictureCache::hitPicture(const juce::String& key)
{
    return picture(key, 1.0f);
}

juce::Image PartPictureCache::filtered(const juce::String& key, float resolution, const drum_kit_rules::PartFilter& filter)
{
    const auto cacheKey =
        std::make_tuple(key, static_cast<int>(filter.kind), filter.colour.getARGB(), resolutionBucket(resolution));
    if (const auto found = filtered_.find(cacheKey); found != filtered_.end())
        return found->second;
    const auto source = picture(key, resolution);
    // A failure is not stored, so the next request for this key tries again.
    if (!source.isValid())
        return {};
    auto image = filter.kind == drum_kit_rules::PartFilter::Kind::grey ? grey(source) : modulate(source, filter.colour);
    filtered_.emplace(cacheKey, image);
    return image;
}

juce::Image PartPictureCache::modulate(const juce::Image& source, juce::Colour colour)
{
    const auto red = colour.getRed(), green = colour.getGreen(), blue = colour.getBlue();
    // Scaling by at most 255/255 cannot lift a channel above alpha, so the pixel stays validly
    // premultiplied. A channel of 200 under a colour channel of 128 gives 200 * 128 / 255 = 100,
    // rounded down.
    return mapPixels(source, [=](juce::PixelARGB& pixel) {
        pixel.setARGB(pixel.getAlpha(), static_cast<juce::uint8>(pixel.getRed() * red / 255),
                      static_cast<juce::uint8>(pixel.getGreen() * green / 255),
                      static_cast<juce::uint8>(pixel.getBlue() * blue / 255));
    });
}

juce::Image PartPictureCache::grey(const juce::Image& source)
{
    return mapPixels(source, [](juce::PixelARGB& pixel) {
        // Premultiplied channels keep their relation to alpha under a linear mix; the weights sum
        // above 1, so the result is clamped to alpha.
        const auto value = clampChannel(0.2026 * pixel.getRed() + 0.8152 * pixel.getGreen() + 0.0722 * pixel.getBlue());
        // With alpha and all channels at 100 the mix gives 109, which is cut back to 100.
        const auto channel = std::min(value, pixel.getAlpha());
        pixel.setARGB(pixel.getAlpha(), channel, channel, channel);
    });
}

}  // namespace kelvanto
