#pragma once
// Outer shadows of a shape (no spread), drawn in painting order. The blurred shadows are rendered
// once per shape size and pixel scale and then reused, so that repainting never blurs.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kelvanto {

struct BoxShadow {
    juce::Colour colour;
    juce::Point<float> offset;
    int blurRadius = 0;  // JUCE's DropShadow radius: the "blur" of the shadow
};

class ShadowPainter {
public:
    ShadowPainter() = default;
    explicit ShadowPainter(std::vector<BoxShadow> shadows)
        : shadows_(std::move(shadows))
    {
    }

    void setShadows(std::vector<BoxShadow> shadows);
    const std::vector<BoxShadow>& shadows() const { return shadows_; }

    // Draws the shadows of `shape` (in points, placed at `origin`). The cache is kept while the
    // shape's bounds and the pixel scale stay the same.
    void paint(juce::Graphics& g, const juce::Path& shape, juce::Point<float> origin = {}) const;

private:
    std::vector<BoxShadow> shadows_;
    mutable juce::Rectangle<float> cachedShapeBounds_;
    mutable float cachedScale_ = 0.0f;
    mutable juce::Rectangle<float> imageArea_;  // where the image goes, relative to the shape
    mutable juce::Image image_;
};

}  // namespace kelvanto
