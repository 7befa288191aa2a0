#include "utils/painters/popover_painter.h"

#include "utils/styles/theme.h"

namespace kelvanto {
namespace {

constexpr float arrowHeight = 14.0f;
constexpr float cornerRadius = 10.0f;
// A blur of sigma 6.2735 is a blur radius of 10.
constexpr int shadowRadius = 10;
const juce::Colour shadowColour = juce::Colours::black.withAlpha(static_cast<juce::uint8>(40));
// Room around the bubble for the blur and for the arrow's tip above it.
constexpr float shadowMargin = static_cast<float>(shadowRadius) + 4.0f;

}  // namespace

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
    path.quadraticTo(a + 9.5f, -2.5f, a + 12.0f, 0.0f);
    path.lineTo(a + 19.0f, arrowHeight);
    path.closeSubPath();
    path.addRoundedRectangle(0.0f, arrowHeight, width, height - arrowHeight, cornerRadius);
    path.setUsingNonZeroWinding(true);
    return path;
}

void PopoverPainter::paint(juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto path = bubblePath(area.getWidth(), area.getHeight(), index_);
    if (shadow_.width != area.getWidth() || shadow_.height != area.getHeight() || shadow_.scale != scale) {
        shadow_ = {area.getWidth(), area.getHeight(), scale, {}};
        shadow_.image = juce::Image(juce::Image::ARGB, juce::roundToInt((area.getWidth() + 2 * shadowMargin) * scale),
                                    juce::roundToInt((area.getHeight() + 2 * shadowMargin) * scale), true,
                                    juce::SoftwareImageType());
        juce::Graphics shadowGraphics(shadow_.image);
        shadowGraphics.addTransform(juce::AffineTransform::translation(shadowMargin, shadowMargin).scaled(scale));
        juce::DropShadow(shadowColour, shadowRadius, {}).drawForPath(shadowGraphics, path);
    }
    g.drawImage(shadow_.image, area.expanded(shadowMargin), juce::RectanglePlacement::stretchToFit);
    g.setColour(Theme::cardBackground);
    g.fillPath(path, juce::AffineTransform::translation(area.getX(), area.getY()));
}

}  // namespace kelvanto
