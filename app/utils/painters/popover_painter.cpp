/*
 * Draws a card with an arrow on top as one outline, used for both the shadow and the fill, so the
 * two cannot drift apart.
 */
#include "utils/painters/popover_painter.h"

#include "utils/styles/theme.h"

namespace kelvanto {
namespace {

constexpr float arrowHeight = 14.0f;
constexpr float cornerRadius = 10.0f;
// A blur of sigma 6.2735 is a blur radius of 10.
constexpr int shadowRadius = 10;
// The cast selects the 0 to 255 overload of withAlpha; the float one expects 0 to 1.
const juce::Colour shadowColour = juce::Colours::black.withAlpha(static_cast<juce::uint8>(40));

}  // namespace

PopoverPainter::PopoverPainter(int index)
    : index_(index),
      shadow_({{shadowColour, {}, shadowRadius}})
{
}

float PopoverPainter::arrowPosition(int index)
{
    return index % 2 != 0 ? 90.0f : 220.0f;
}

juce::Path PopoverPainter::bubblePath(float width, float height, int index)
{
    const auto a = arrowPosition(index);
    juce::Path path;
    path.startNewSubPath(a, arrowHeight);
    path.lineTo(a + 7.0f, 0.0f);
    // The control point at -2.5 rounds the tip, which peaks halfway, at y = -1.25.
    path.quadraticTo(a + 9.5f, -2.5f, a + 12.0f, 0.0f);
    path.lineTo(a + 19.0f, arrowHeight);
    path.closeSubPath();
    path.addRoundedRectangle(0.0f, arrowHeight, width, height - arrowHeight, cornerRadius);
    path.setUsingNonZeroWinding(true);
    return path;
}

void PopoverPainter::paint(juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto path = bubblePath(area.getWidth(), area.getHeight(), index_);
    // The path stays at (0, 0) and the position goes separately, so moving the bubble leaves the
    // shadow's cache valid.
    shadow_.paint(g, path, area.getPosition());
    g.setColour(Theme::cardBackground);
    g.fillPath(path, juce::AffineTransform::translation(area.getX(), area.getY()));
}

}  // namespace kelvanto
