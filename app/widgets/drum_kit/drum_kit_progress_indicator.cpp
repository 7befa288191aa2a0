/*
 * Turns a progress number into one arc path and paints it in three layers, back to front: a
 * blurred shadow, a wider dark edge and the white stroke.
 */
#include "widgets/drum_kit/drum_kit_progress_indicator.h"

namespace kelvanto {

DrumKitProgressIndicator::DrumKitProgressIndicator(double progress)
    : progress_(progress)
{
    setInterceptsMouseClicks(false, false);
}

void DrumKitProgressIndicator::setProgress(double progress)
{
    // The loading widget calls this at each model notification, so an unchanged value must not
    // cost a repaint.
    if (progress == progress_)
        return;
    progress_ = progress;
    repaint();
}

juce::Path DrumKitProgressIndicator::arc(juce::Rectangle<float> area, double progress)
{
    const auto side = area.getWidth();
    const auto square = juce::Rectangle<float>(side, side).withCentre(area.getCentre());
    juce::Path path;
    // JUCE's arcs start at twelve o'clock already.
    path.addArc(square.getX(), square.getY(), square.getWidth(), square.getHeight(), 0.0f,
                static_cast<float>(juce::MathConstants<double>::twoPi * juce::jlimit(0.0, 1.0, progress)), true);
    return path;
}

juce::Rectangle<float> DrumKitProgressIndicator::ringArea() const
{
    return getLocalBounds().toFloat().reduced(static_cast<float>(shadowRoom));
}

void DrumKitProgressIndicator::paint(juce::Graphics& g)
{
    const auto path = arc(ringArea(), progress_);
    if (path.isEmpty())
        return;
    juce::Path shadow;
    // The shadow is made from a filled shape, so the stroke's outline is needed; the bare arc
    // would shadow the area it encloses.
    juce::PathStrokeType(strokeWidth).createStrokedPath(shadow, path);
    // A blur of sigma 4 is the toolkit's shadow radius (sigma - 0.5) / 0.57735.
    const auto radius = juce::roundToInt((shadowSigma - 0.5f) / 0.57735f);
    // With sigma 4 the radius is 3.5 / 0.57735 = 6.06, rounded to 6.
    juce::DropShadow(shadowColour, radius, {0, juce::roundToInt(shadowDrop)}).drawForPath(g, shadow);
    g.setColour(edgeColour);
    g.strokePath(
        path, juce::PathStrokeType(strokeWidth + 2.0f * edgeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(juce::Colours::white);
    g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

}  // namespace kelvanto
