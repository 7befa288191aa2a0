#pragma once
// DrumKitProgressIndicator: the ring that shows how far the host has loaded a kit's samples: a
// white arc from twelve o'clock, clockwise, over progress x 360 degrees, with a blurred black
// shadow 3 points below it. A thin dark edge around the arc keeps it readable over a pale, faded
// kit. Nothing is filled. The component is larger than the ring by `shadowRoom` on every side, so
// that neither the stroke nor the shadow is cut at its edge.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class DrumKitProgressIndicator : public juce::Component {
public:
    static constexpr float strokeWidth = 5.0f;
    static constexpr float shadowDrop = 3.0f;
    static constexpr float shadowSigma = 4.0f;
    static inline const juce::Colour shadowColour = juce::Colours::black.withAlpha(static_cast<juce::uint8>(187));
    static constexpr float edgeWidth = 1.5f;
    static inline const juce::Colour edgeColour = juce::Colours::black.withAlpha(0.6f);
    static constexpr int shadowRoom = 12;

    explicit DrumKitProgressIndicator(double progress = 0.0);

    void setProgress(double progress);
    double progress() const { return progress_; }

    // The ring's square: the bounds less the shadow's room.
    juce::Rectangle<float> ringArea() const;
    // The arc in a square as wide as `area`, centred in it.
    static juce::Path arc(juce::Rectangle<float> area, double progress);

    void paint(juce::Graphics& g) override;

private:
    double progress_ = 0.0;
};

}  // namespace kelvanto
