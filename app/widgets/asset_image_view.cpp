/*
 * Shows a bundle picture by key, fetching it at each paint for the scale of the target, and
 * reports a size for the parent's layout.
 */
#include "widgets/asset_image_view.h"

#include "utils/images/asset_bundle.h"
#include "utils/images/asset_drawing.h"

#include <cmath>

namespace kelvanto {

AssetImageView::AssetImageView(juce::String key, std::optional<juce::Rectangle<float>> logicalSize)
    : key_(std::move(key)),
      logicalSize_(logicalSize)
{
    setInterceptsMouseClicks(false, false);
}

void AssetImageView::setKey(const juce::String& key)
{
    if (key == key_)
        return;
    key_ = key;
    // Only the picture changes here; the bounds stay as the parent set them.
    repaint();
}

juce::Rectangle<int> AssetImageView::preferredSize() const
{
    const auto size = logicalSize_.value_or(AssetBundle::shared().logicalBounds(key_));
    // Rounded up so that a fractional size is not cut: 20.2 becomes 21.
    return {static_cast<int>(std::ceil(size.getWidth())), static_cast<int>(std::ceil(size.getHeight()))};
}

void AssetImageView::paint(juce::Graphics& g)
{
    const auto image = AssetBundle::shared().getImage(key_, assetScaleFor(g));
    g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

}  // namespace kelvanto
