#pragma once
// Where the highway area puts its content. The content is a column as wide as the area: the
// highway (the rings' box at its bottom, the 1200-unit canvas over it), the lane icon row and an
// empty 300-unit box. It is seen through a 900-unit-high view held 640 units down the column;
// that view is shifted down by (Hc - 720) / 2 and scaled by k about its centre, with k = Hc / 520
// when the area is at least 0.72 times as wide as high, else Wc / 375.

#include "utils/painters/perspective_transform.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

struct NoteHighwayRing;

struct NoteHighwayLayout {
    double width = 0.0;  // Wc
    double height = 0.0;  // Hc
    double scale = 1.0;  // k
    double shift = 0.0;

    static NoteHighwayLayout forArea(double width, double height);

    static constexpr double viewHeight = 900.0;
    static constexpr double scrollOffset = 640.0;
    static constexpr double iconRowWidth = 375.0;
    static constexpr double iconRowHeight = 40.0;

    // Content column coordinates to the area's.
    juce::AffineTransform contentToArea() const;
    // The part of the area where content can show.
    juce::Rectangle<float> visibleArea() const;
    // The lane icon row, in content coordinates.
    juce::Rectangle<float> iconRow() const;
    // The highway canvas (its own coordinates) to the area, through the perspective.
    Homography canvasToArea() const;
    // A ring's box (its own coordinates) to the area.
    Homography ringToArea(const NoteHighwayRing& ring) const;
};

}  // namespace kelvanto
