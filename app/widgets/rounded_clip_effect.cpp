#include "widgets/rounded_clip_effect.h"

namespace kelvanto {

juce::Path RoundedClipEffect::shape(juce::Rectangle<float> bounds) const
{
    return shapeWithRadius(bounds, radius_);
}

juce::Path RoundedClipEffect::shapeWithRadius(juce::Rectangle<float> bounds, float radius) const
{
    juce::Path path;
    path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), radius, radius, true, true,
                             !topCornersOnly_, !topCornersOnly_);
    return path;
}

void RoundedClipEffect::applyEffect(juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha)
{
    // The image and the context are in device pixels here: the image fills the shape as a brush,
    // so the rounded edge is anti-aliased.
    juce::Graphics::ScopedSaveState state(destContext);
    juce::FillType brush(sourceImage, juce::AffineTransform());
    brush.setOpacity(alpha);
    destContext.setFillType(brush);
    destContext.fillPath(shapeWithRadius(sourceImage.getBounds().toFloat(), radius_ * scaleFactor));
}

}  // namespace kelvanto
