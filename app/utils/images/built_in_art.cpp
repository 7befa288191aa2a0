#include "utils/images/built_in_art.h"

#include "utils/images/asset_bundle.h"

namespace kelvanto {

void registerBuiltInArt(AssetBundle& bundle)
{
    // The course drum head's mask: an opaque disc; only its alpha is used.
    bundle.registerPainted("assets/images/courses/drum-head-mask.png", {0.0f, 0.0f, 120.0f, 120.0f},
                           [](juce::Graphics& g, juce::Rectangle<float> area) {
                               g.setColour(juce::Colours::white);
                               g.fillEllipse(area);
                           });
}

}  // namespace kelvanto
