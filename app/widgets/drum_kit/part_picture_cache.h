#pragma once
// The kit parts' pictures as the kit picture draws them: the asset rasterised at a resolution, and
// its colour-filtered copies, each made once per (asset, filter colour, resolution) and kept, so a
// repaint only draws images. A filter's opacity is applied when drawing: modulating by a colour
// at opacity a equals drawing the copy modulated by the opaque colour at opacity a.

#include "utils/images/asset_bundle.h"
#include "widgets/drum_kit/drum_kit_item_rules.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>

namespace kelvanto {

class PartPictureCache {
public:
    explicit PartPictureCache(AssetBundle& bundle)
        : bundle_(bundle)
    {
    }

    // The app's cache over the shared asset bundle. Message thread only.
    static PartPictureCache& shared();

    // The picture, or an invalid image when the key does not resolve (nothing is drawn then).
    juce::Image picture(const juce::String& key, float resolution);
    // The picture through the filter's colour (modulate or grey); invalid when the key does not
    // resolve.
    juce::Image filtered(const juce::String& key, float resolution, const drum_kit_rules::PartFilter& filter);
    // The 1x picture whose alpha is the part's hit area; invalid when the key does not resolve.
    juce::Image hitPicture(const juce::String& key);
    // The logical size of the part's picture, in points.
    juce::Rectangle<float> logicalBounds(const juce::String& key) const { return bundle_.logicalBounds(key); }

    // The bytes of the filtered pictures it holds.
    size_t heldPixelBytes() const;

    // Every pixel multiplied by the opaque colour (premultiplied, alpha kept).
    static juce::Image modulate(const juce::Image& source, juce::Colour colour);
    // Each of red, green and blue becomes 0.2026 r + 0.8152 g + 0.0722 b; alpha kept.
    static juce::Image grey(const juce::Image& source);

private:
    AssetBundle& bundle_;
    // (key, filter kind, colour, resolution x 100)
    std::map<std::tuple<juce::String, int, juce::uint32, int>, juce::Image> filtered_;
};

}  // namespace kelvanto
