/*
 * Renders blurred shadows into an image kept between calls, then stretches that image into place.
 * A repaint blurs again only when the shape's bounds or the pixel scale differ from the stored
 * ones. The const paint method writes this cache.
 */
#include "utils/painters/shadow_painter.h"

#include <cmath>

namespace kelvanto {

void ShadowPainter::setShadows(std::vector<BoxShadow> shadows)
{
    shadows_ = std::move(shadows);
    // The cache test does not compare the shadows themselves, so new ones must discard the image
    // here.
    image_ = {};
    cachedScale_ = 0.0f;
}

void ShadowPainter::paint(juce::Graphics& g, const juce::Path& shape, juce::Point<float> origin) const
{
    if (shadows_.empty() || shape.isEmpty())
        return;
    const auto scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto bounds = shape.getBounds();
    if (!image_.isValid() || bounds != cachedShapeBounds_ || scale != cachedScale_) {
        float reach = 0.0f;
        for (const auto& shadow : shadows_)
            reach = std::max(
                reach, static_cast<float>(shadow.blurRadius) + std::max(std::abs(shadow.offset.x), std::abs(shadow.offset.y)));
        // The margin must hold the widest blur plus its offset: a radius of 10 with no offset adds
        // 12 points per side before rounding outwards.
        imageArea_ = bounds.expanded(reach + 2.0f).getSmallestIntegerContainer().toFloat();
        image_ = juce::Image(juce::Image::ARGB, juce::roundToInt(imageArea_.getWidth() * scale),
                             juce::roundToInt(imageArea_.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics shadowGraphics(image_);
        shadowGraphics.addTransform(juce::AffineTransform::translation(-imageArea_.getX(), -imageArea_.getY()).scaled(scale));
        for (const auto& shadow : shadows_)
            juce::DropShadow(shadow.colour, shadow.blurRadius, shadow.offset.roundToInt()).drawForPath(shadowGraphics, shape);
        cachedShapeBounds_ = bounds;
        cachedScale_ = scale;
    }
    // The image was rendered without the origin, so it can be reused at another position.
    g.drawImage(image_, imageArea_ + origin, juce::RectanglePlacement::stretchToFit);
}

}  // namespace kelvanto
