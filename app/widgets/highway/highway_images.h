#pragma once
// The pictures the note highway draws, rasterised once for the display's pixel ratio and the
// highway area's scale, and kept until either changes: the four count-in numbers, the pedal
// hi-hat's foot, and the eight lane icons in their lane colours and in the hover grey.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace kelvanto {

class AssetBundle;

class HighwayImages {
public:
    // The bundle must outlive the images; the app's shared bundle when none is given.
    explicit HighwayImages(AssetBundle* bundle = nullptr);

    // Rasterises for the display's device pixel ratio and the scale at which the area shows the
    // highway; nothing is done when both are those of the last preparation.
    void prepare(double devicePixelRatio, double areaScale);
    bool isPrepared() const { return prepared_; }

    // "countdown_one.png" to "countdown_four.png", in that order, upright, `countInPixelsPerUnit`
    // pixels per canvas unit.
    const std::array<juce::Image, 4>& countdownImages() const { return countdown_; }
    double countInPixelsPerUnit() const { return countInScale_; }

    // "foot.png" at the asset scale r (1, 2 or 3) of the display: 58 r pixels square.
    const juce::Image& footImage() const { return foot_; }
    int footAssetScale() const { return footScale_; }

    // Lane i's icon, tinted over its opaque pixels in the lane colour, or in the hover grey.
    const juce::Image& laneIcon(int lane, bool hovered) const
    {
        return (hovered ? hoverIcons_ : laneIcons_)[static_cast<size_t>(lane)];
    }
    // The icons' size in the lane icon row.
    static constexpr float iconSize = 24.0f;

    // Grey at 0x88 alpha painted over an icon while a stick hovers over its drum.
    static constexpr uint32_t hoverTint = 0x88464646;

    // Paints `colour` over the picture's opaque pixels (the picture's alpha stays): source-atop.
    static juce::Image tinted(const juce::Image& picture, juce::Colour colour);

private:
    AssetBundle& bundle_;
    bool prepared_ = false;
    double devicePixelRatio_ = 0.0;
    double areaScale_ = 0.0;
    std::array<juce::Image, 4> countdown_;
    double countInScale_ = 1.0;
    juce::Image foot_;
    int footScale_ = 1;
    std::array<juce::Image, 8> laneIcons_;
    std::array<juce::Image, 8> hoverIcons_;
};

}  // namespace kelvanto
