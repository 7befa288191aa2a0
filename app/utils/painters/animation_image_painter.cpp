/*
 * Turns an animation's value into an index in the frame list and stretches that frame over the
 * target box. Nothing is cached: each paint reads the animation and the list afresh, and draws
 * nothing when no frame fits.
 */
#include "utils/painters/animation_image_painter.h"

#include <cmath>

namespace kelvanto {
namespace {

// The highway's tension rods have this many frames and are drawn one point up and left.
constexpr int highwayTensionRodFrames = 38;

}  // namespace

AnimationImagePainter::AnimationImagePainter(const runtime::AnimationController& animation,
                                             const std::vector<juce::Image>& frames, double width, double height, int frameCount)
    : animation_(animation),
      frames_(frames),
      width_(width),
      height_(height),
      frameCount_(frameCount)
{
}

std::optional<int> AnimationImagePainter::frameIndex(int nominalFrameCount, int loadedFrameCount, double value)
{
    if (nominalFrameCount <= 0 || loadedFrameCount <= 0 || !std::isfinite(value))
        return std::nullopt;
    // With 40 nominal and 38 loaded frames, value 20 gives trunc(2 + 19) - 2 = 19. Value -0.5
    // gives trunc(1.525) - 2 = -1 and is refused, where truncating without the offset would give
    // frame 0. Value 40 gives 38, one past the end.
    const auto missing = static_cast<double>(nominalFrameCount - loadedFrameCount);
    const auto index = std::trunc(missing + value * loadedFrameCount / nominalFrameCount) - missing;
    if (index < 0.0 || index >= loadedFrameCount)
        return std::nullopt;
    return static_cast<int>(index);
}

void AnimationImagePainter::paint(juce::Graphics& g) const
{
    const auto index = frameIndex(frameCount_, static_cast<int>(frames_.size()), animation_.value());
    if (!index)
        return;
    // The nominal count decides this, not the number of loaded frames.
    const auto origin = frameCount_ == highwayTensionRodFrames ? -1.0f : 0.0f;
    const auto& frame = frames_[static_cast<size_t>(*index)];
    g.drawImage(frame, juce::Rectangle<float>(origin, origin, static_cast<float>(width_), static_cast<float>(height_)),
                juce::RectanglePlacement::stretchToFit);
}

}  // namespace kelvanto
