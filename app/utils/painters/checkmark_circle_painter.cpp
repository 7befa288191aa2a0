/*
 * Builds the progress arc at the origin, moves it to the target area and strokes it. The progress
 * callback is asked anew on each paint and each comparison.
 */
#include "utils/painters/checkmark_circle_painter.h"

#include "utils/styles/theme.h"

namespace kelvanto {

CheckmarkCirclePainter::CheckmarkCirclePainter(std::function<double()> progress)
    : progress_(std::move(progress)),
      stroke_(strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
{
}

juce::Path CheckmarkCirclePainter::arcPath(float width, float height, double progress)
{
    juce::Path arc;
    // Progress outside 0 to 1 is clamped, so 1.2 still draws one full turn and -0.1 draws nothing.
    const auto sweep = static_cast<float>(juce::jlimit(0.0, 1.0, progress) * juce::MathConstants<double>::twoPi);
    if (sweep <= 0.0f)
        return arc;
    // The stroke lies half on each side of the arc: in a box 50 wide the arc spans 2.5 to 47.5 and
    // its 5 point stroke reaches exactly 0 and 50.
    const auto inset = strokeWidth / 2.0f;
    // JUCE measures arc angles clockwise from 12 o'clock, so the top is angle 0.
    arc.addArc(inset, inset, width - strokeWidth, height - strokeWidth, 0.0f, sweep, true);
    return arc;
}

void CheckmarkCirclePainter::paint(juce::Graphics& g, juce::Rectangle<float> area) const
{
    auto arc = arcPath(area.getWidth(), area.getHeight(), progress_());
    if (arc.isEmpty())
        return;
    arc.applyTransform(juce::AffineTransform::translation(area.getX(), area.getY()));
    g.setColour(Theme::checkmarkGreen);
    g.strokePath(arc, stroke_);
}

bool CheckmarkCirclePainter::shouldRepaint(const CheckmarkCirclePainter& old) const
{
    return old.progress_() != progress_();
}

}  // namespace kelvanto
