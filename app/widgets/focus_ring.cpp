/*
 * Strokes a rounded outline that lies wholly within the given area, in a translucent accent red.
 */
#include "widgets/focus_ring.h"

#include "utils/styles/theme.h"

namespace kelvanto::focus_ring {

juce::Colour colour()
{
    return Theme::accentRed.withAlpha(0.7f);
}

void paint(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    // A stroke is centred on its path, so moving in by half the width puts its outer edge on the
    // area's edge; the corner radius shrinks by the same amount.
    const auto ring = area.reduced(width / 2.0f);
    if (ring.isEmpty())
        return;
    g.setColour(colour());
    g.drawRoundedRectangle(ring, juce::jmax(0.0f, cornerRadius - width / 2.0f), width);
}

}  // namespace kelvanto::focus_ring
