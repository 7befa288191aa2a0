#pragma once
// Clips a component and its children to a rectangle with rounded corners: JUCE clips children only
// to their rectangles, so the component is drawn into an image (as component effects are) and the
// image is drawn through the rounded shape. Attach with Component::setComponentEffect.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class RoundedClipEffect : public juce::ImageEffectFilter {
public:
    RoundedClipEffect(float radius, bool topCornersOnly)
        : radius_(radius),
          topCornersOnly_(topCornersOnly)
    {
    }

    void applyEffect(juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha) override;

private:
    juce::Path shapeWithRadius(juce::Rectangle<float> bounds, float radius) const;

    float radius_;
    bool topCornersOnly_;
};

}  // namespace kelvanto
