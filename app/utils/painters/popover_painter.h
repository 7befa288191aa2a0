#pragma once
// The bubble behind a chapter's level popover: a rounded card with an arrow on its top edge that
// points up at the chapter; the arrow sits at x 220 for chapters at even positions, 90 for odd.

#include "utils/painters/shadow_painter.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

class PopoverPainter {
public:
    explicit PopoverPainter(int index);

    // The left end of the arrow's base; its tip is 9.5 points further right.
    static float arrowPosition(int index);
    // The bubble's outline for a size of width x height (the arrow takes the top 14 points).
    static juce::Path bubblePath(float width, float height, int index);

    // A soft shadow (black at alpha 40, blur radius 10), then the bubble in the card colour. The
    // blurred shadow is made once per size and pixel scale, and kept.
    void paint(juce::Graphics& g, juce::Rectangle<float> area) const;
    // The painter never asks for a repaint of its own.
    bool shouldRepaint(const PopoverPainter&) const { return false; }

    int index() const { return index_; }

private:
    int index_;
    ShadowPainter shadow_;
};

}  // namespace kelvanto
