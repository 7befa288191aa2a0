#pragma once
// DrumKitProgressIndicator: the ring that shows how far the host has loaded a kit's samples: a
// white arc from twelve o'clock, clockwise, over progress x 360 degrees, with a blurred black
// shadow 3 points below it. Nothing is filled.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class DrumKitProgressIndicator : public juce::Component {
public:
    static constexpr float strokeWidth = 5.0f;
    static constexpr float shadowDrop = 3.0f;
    static constexpr float shadowSigma = 4.0f;
    static inline const juce::Colour shadowColour = juce::Colours::black.withAlpha(static_cast<juce::uint8>(187));

    explicit DrumKitProgressIndicator(double progress = 0.0);

    void setProgress(double progress);
    double progress() const { return progress_; }

    // The arc in a square as wide as `area`, centred in it.
    static juce::Path arc(juce::Rectangle<float> area, double progress);

    void paint(juce::Graphics& g) override;

private:
    double progress_ = 0.0;
};

}  // namespace kelvanto
