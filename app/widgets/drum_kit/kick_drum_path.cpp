/*
 * Builds the clip from two separate subpaths on one ellipse: an arc from the top to the lower
 * right that runs on into the notch, and a half turn from just left of the bottom, up the left
 * side. The arcs stretch with the given size while the notch keeps its fixed points.
 */
#include "widgets/drum_kit/kick_drum_path.h"

#include <array>

namespace kelvanto::KickDrumPath {
namespace {

// A quarter turn back from 3 o'clock, which is the top of the ellipse.
constexpr float firstArcStart = -juce::MathConstants<float>::halfPi;
constexpr float firstArcSweep = 2.35f;
// The first arc's end plus 0.95.
constexpr float secondArcStart = 1.7292036732051033f;
constexpr float secondArcSweep = juce::MathConstants<float>::pi;

// The notch, in the kick picture's own points (not scaled with the size).
constexpr std::array<juce::Point<float>, 14> notch = {{{41, 31},
                                                       {39, 32},
                                                       {38, 31},
                                                       {35, 32},
                                                       {35, 34},
                                                       {34.5f, 34},
                                                       {32, 30},
                                                       {29, 28},
                                                       {28, 28},
                                                       {26, 29},
                                                       {26, 30.5f},
                                                       {24, 31.5f},
                                                       {22, 36},
                                                       {20, 36}}};

// JUCE measures arc angles clockwise from 12 o'clock; these are measured from 3 o'clock.
float fromTwelveOClock(float angle)
{
    // The first arc's start of -pi/2 becomes 0, JUCE's top, and the second arc's start of about
    // 1.73 becomes about 3.3.
    return angle + juce::MathConstants<float>::halfPi;
}

}  // namespace

juce::Path getClip(juce::Rectangle<float> size)
{
    // Only width and height count; the rectangle's position is dropped, so the path starts from
    // the origin.
    const juce::Rectangle<float> ellipse(0.0f, 0.0f, size.getWidth(), size.getHeight());
    juce::Path path;
    path.addArc(ellipse.getX(), ellipse.getY(), ellipse.getWidth(), ellipse.getHeight(), fromTwelveOClock(firstArcStart),
                fromTwelveOClock(firstArcStart + firstArcSweep), true);
    // The first of these lines joins the arc's end to (41, 31).
    for (const auto& point : notch)
        path.lineTo(point);
    // The last argument starts a new subpath; without it a line would run from the notch's end at
    // (20, 36) to this arc.
    path.addArc(ellipse.getX(), ellipse.getY(), ellipse.getWidth(), ellipse.getHeight(), fromTwelveOClock(secondArcStart),
                fromTwelveOClock(secondArcStart + secondArcSweep), true);
    return path;
}

}  // namespace kelvanto::KickDrumPath
