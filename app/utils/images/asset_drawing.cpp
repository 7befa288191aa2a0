#include "utils/images/asset_drawing.h"

#include "utils/images/asset_bundle.h"

#include <cmath>

namespace kelvanto {

float assetScaleFor(juce::Graphics& g)
{
    return std::ceil(std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor()));
}

void drawAssetImage(juce::Graphics& g, const juce::String& key, juce::Rectangle<float> area, float opacity)
{
    if (opacity <= 0.0f || area.isEmpty())
        return;
    const auto image = AssetBundle::shared().getImage(key, assetScaleFor(g));
    g.setOpacity(opacity);
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
    g.setOpacity(1.0f);
}

}  // namespace kelvanto
