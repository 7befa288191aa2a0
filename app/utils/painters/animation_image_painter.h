#pragma once
// Draws one frame of an animated picture at the value of an animation whose value counts frames.
// The frame list may hold fewer (or more) frames than the nominal count the caller animates over;
// the index rule spreads the value over the frames that exist.

#include "runtime/AnimationController.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace kelvanto {

class AnimationImagePainter {
public:
    // `animation` and `frames` must outlive the painter.
    AnimationImagePainter(const runtime::AnimationController& animation, const std::vector<juce::Image>& frames, double width,
                          double height, int frameCount);

    // The frame to draw for value v with N nominal and L loaded frames: truncate((N - L) + v L / N)
    // - (N - L); none when that is outside the list.
    static std::optional<int> frameIndex(int nominalFrameCount, int loadedFrameCount, double value);

    // Draws the frame into (0, 0)-(width, height); the tension rods of the note highway (38 frames)
    // are drawn from (-1, -1).
    void paint(juce::Graphics& g) const;

    // It repaints on every request.
    bool shouldRepaint() const { return true; }

private:
    const runtime::AnimationController& animation_;
    const std::vector<juce::Image>& frames_;
    double width_;
    double height_;
    int frameCount_;
};

}  // namespace kelvanto
