#pragma once
// The dynamic consistency gauge: two rings of arcs from the top, clockwise, hands outside and feet
// inside, each sweeping its value times the animation's progress, each over a soft shadow.

#include "models/classes/summary_dynamic_consistency.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

class SummaryDynamicConsistencyPainter {
public:
    static constexpr float ringInset = 24.0f;  // the feet ring's square inside the hands ring's
    static constexpr float strokeWidth = 12.0f;

    SummaryDynamicConsistencyPainter(SummaryDynamicConsistencyItem hands, SummaryDynamicConsistencyItem feet, double progress);

    // The square a type's ring is drawn on in an area of `size`.
    static juce::Rectangle<float> ringSquare(juce::Point<float> size, DynamicConsistencyType type);
    // The arc of a value (0 to 1) on a square: from the top, clockwise; empty for a value of 0.
    static juce::Path arc(juce::Rectangle<float> square, double sweepShare);

    void paint(juce::Graphics& g, juce::Point<float> size) const;
    bool shouldRepaint(const SummaryDynamicConsistencyPainter& previous) const { return progress_ != previous.progress_; }

    double progress() const { return progress_; }

private:
    void paintRing(juce::Graphics& g, juce::Rectangle<float> square, double sweepShare, const juce::ColourGradient& fill) const;

    SummaryDynamicConsistencyItem hands_;
    SummaryDynamicConsistencyItem feet_;
    double progress_;
};

}  // namespace kelvanto
