#include "utils/painters/kick_drum_path.h"

#include <array>

namespace kelvanto {

juce::Path kickDrumPath(float width, float height)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // Angles from 3 o'clock; JUCE's arcs count from 12 o'clock, a quarter turn earlier.
    constexpr float quarter = pi / 2.0f;
    constexpr float firstFrom = -pi / 2.0f;
    constexpr float firstSweep = 2.35f;
    constexpr float secondFrom = firstFrom + firstSweep + 0.95f;
    // The pedal's outline, in the picture's own units (not scaled with the box).
    static constexpr std::array<juce::Point<float>, 14> pedal{{{41, 31}, {39, 32}, {38, 31}, {35, 32}, {35, 34}, {34.5f, 34}, {32, 30},
                                                                {29, 28}, {28, 28}, {26, 29}, {26, 30.5f}, {24, 31.5f}, {22, 36}, {20, 36}}};

    juce::Path path;
    path.addArc(0.0f, 0.0f, width, height, firstFrom + quarter, firstFrom + firstSweep + quarter, true);
    for (const auto point : pedal)
        path.lineTo(point);
    path.addArc(0.0f, 0.0f, width, height, secondFrom + quarter, secondFrom + pi + quarter, true);
    return path;
}

}  // namespace kelvanto
