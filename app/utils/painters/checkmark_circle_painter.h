#pragma once
// The circle that grows around the account check mark: an open green arc from the top, clockwise,
// as long as the progress (0 to 1) says.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kelvanto {

class CheckmarkCirclePainter {
public:
    static constexpr float strokeWidth = 5.0f;

    // `progress` gives the animation's current value, 0 to 1.
    explicit CheckmarkCirclePainter(std::function<double()> progress);

    // The arc inside a box of width x height (inset by half the stroke); empty at progress 0.
    static juce::Path arcPath(float width, float height, double progress);

    void paint(juce::Graphics& g, juce::Rectangle<float> area) const;
    // A repaint is needed when the old painter's progress differs from this one's.
    bool shouldRepaint(const CheckmarkCirclePainter& old) const;

private:
    std::function<double()> progress_;
    juce::PathStrokeType stroke_;
};

}  // namespace kelvanto
