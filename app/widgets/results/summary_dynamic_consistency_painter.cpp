/*
 * Strokes two concentric arcs, hands outside and feet inside, each with a soft shadow beneath.
 * paint works out both squares and their gradients, and paintRing strokes the shadow and then the
 * ring through the same arc helper, so the two sweep together. The object keeps only the values
 * and the progress it was built with, so a new one is made for each frame of an animation.
 */
#include "widgets/results/summary_dynamic_consistency_painter.h"

#include <algorithm>

namespace kelvanto {
namespace {

constexpr float shadowGrowth = 2.0f, shadowShift = 2.0f, shadowGradientGrowth = 3.0f;
constexpr float handsGradientReach = 0.7f;  // of a half side from the centre

}  // namespace

SummaryDynamicConsistencyPainter::SummaryDynamicConsistencyPainter(SummaryDynamicConsistencyItem hands,
                                                                   SummaryDynamicConsistencyItem feet, double progress)
    : hands_(hands),
      feet_(feet),
      progress_(progress)
{
}

juce::Rectangle<float> SummaryDynamicConsistencyPainter::ringSquare(juce::Point<float> size, DynamicConsistencyType type)
{
    // The shorter side keeps the rings circular. In an oblong size they sit at the top left, not
    // in the middle.
    const float side = std::min(size.x, size.y);
    const juce::Rectangle<float> outer(0.0f, 0.0f, side, side);
    return type == DynamicConsistencyType::hands ? outer : outer.reduced(ringInset);
}

juce::Path SummaryDynamicConsistencyPainter::arc(juce::Rectangle<float> square, double sweepShare)
{
    juce::Path path;
    // The share is a part of a full turn: 0.25 gives a quarter, ending at 3 o'clock.
    const auto sweep = static_cast<float>(juce::MathConstants<double>::twoPi * sweepShare);
    // A share of zero or less gives an empty path, so not even a rounded end shows before the
    // sweep begins.
    if (sweep <= 0.0f)
        return path;
    // JUCE measures angles clockwise from 12 o'clock, where the arc starts.
    path.addCentredArc(square.getCentreX(), square.getCentreY(), square.getWidth() / 2.0f, square.getHeight() / 2.0f, 0.0f, 0.0f,
                       sweep, true);
    return path;
}

void SummaryDynamicConsistencyPainter::paintRing(juce::Graphics& g, juce::Rectangle<float> square, double sweepShare,
                                                 const juce::ColourGradient& fill) const
{
    const juce::PathStrokeType stroke(strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // For a square from 0 to 167, growing by 2 and shifting by 2 gives 0 to 171: the top left
    // corner stays and the shadow reaches 4 further right and down.
    const auto shadowSquare = square.expanded(shadowGrowth).translated(shadowShift, shadowShift);
    const auto gradientSquare = shadowSquare.expanded(shadowGradientGrowth);
    juce::ColourGradient shadow(juce::Colours::black, gradientSquare.getCentre(), juce::Colours::transparentBlack,
                                gradientSquare.getCentre().translated(gradientSquare.getWidth() / 2.0f, 0.0f), true);
    // Opacity falls from 1 at the centre to 0.3 at nine tenths of the radius, then to 0 at the
    // edge. With the 171 square the gradient's radius is 88.5 and the shadow's arc lies at 85.5,
    // about 0.97 of it, where some 0.1 is left.
    shadow.addColour(0.9, juce::Colours::black.withAlpha(0.3f));
    g.setGradientFill(shadow);
    g.strokePath(arc(shadowSquare, sweepShare), stroke);

    g.setGradientFill(fill);
    g.strokePath(arc(square, sweepShare), stroke);
}

void SummaryDynamicConsistencyPainter::paint(juce::Graphics& g, juce::Point<float> size) const
{
    const auto outer = ringSquare(size, DynamicConsistencyType::hands);
    const auto inner = ringSquare(size, DynamicConsistencyType::feet);
    // For a side of 167 this is 0.7 * 83.5 = 58.45. The hands gradient runs diagonally from that
    // far below the centre to that far right of it, and the end colours carry on beyond.
    const float reach = handsGradientReach * outer.getWidth() / 2.0f;
    const juce::ColourGradient handsFill(juce::Colour(0xFF06471C), outer.getCentre().translated(0.0f, reach),
                                         juce::Colour(0xFF0C8D38), outer.getCentre().translated(reach, 0.0f), false);
    const juce::ColourGradient feetFill(juce::Colour(0xFF009DD8), {inner.getCentreX(), inner.getY()}, juce::Colour(0xFF004F6C),
                                        {inner.getCentreX(), inner.getBottom()}, false);
    // Progress scales the value: 0.8 at half progress sweeps 0.4 of a turn, 144 degrees. The outer
    // ring comes first, so the inner ring's shadow falls on it wherever it reaches that far.
    paintRing(g, outer, hands_.value * progress_, handsFill);
    paintRing(g, inner, feet_.value * progress_, feetFill);
}

}  // namespace kelvanto
