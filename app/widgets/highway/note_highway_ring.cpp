#include "widgets/highway/note_highway_ring.h"

#include "runtime/Curves.h"
#include "utils/painters/perspective_canvas.h"
#include "widgets/highway/note_highway_geometry.h"

#include <cmath>

namespace kelvanto {
namespace {

using runtime::Curves;

constexpr double projectionAngle = 1.0025;
constexpr double innerPerspective = 0.0018;
constexpr double innerTilt = -1.5;
constexpr double verticalScale = 0.7;
constexpr double restingOpacity = 0.4;

}  // namespace

NoteHighwayRing NoteHighwayRing::at(int index, double highwayTime, double songBpm)
{
    NoteHighwayRing ring;
    const double beats = highwayTime * songBpm / 60.0;
    const double frac = beats - std::floor(beats);
    ring.progress = (5.0 - index + frac) / 5.0;
    if (ring.progress <= 0.0)
        return ring;
    ring.visible = true;
    // One beat spacing per beat, with the stripes; 318 + 70 + a - 375 = 388 on the desktop.
    ring.offset = highway::beatSpacing * (std::floor(beats + index) - beats) + 318.0 + 70.0 + boxSize - 375.0;
    const double p = ring.progress;
    ring.scaleX = p >= 0.5 ? 1.0 : Curves::easeOutQuad.transform(p / 0.5);
    ring.scaleY = Curves::easeOutExpo.transform(std::min(p / 2.0, 1.0)) * verticalScale;
    const double opacity = p >= 0.4 ? restingOpacity : Curves::easeIn.transform(p) / 0.5;
    ring.alpha = static_cast<int>(opacity * 255.0);
    if (p > 1.0)
        ring.alpha = static_cast<int>((1.0 - (p - 1.0) * 5.0) * 127.0);
    ring.alpha = std::clamp(ring.alpha, 0, 255);
    return ring;
}

Homography NoteHighwayRing::boxTransform(double boxLeft, double boxTop) const
{
    const auto outer = Matrix4::identityWith(3, 2, -1.0) * Matrix4::rotationX(projectionAngle) *
        Matrix4::rotationX(juce::MathConstants<double>::pi - 1.0);
    const auto inner = Matrix4::identityWith(3, 2, innerPerspective) * Matrix4::translation(0.0, offset) *
        Matrix4::rotationX(innerTilt) * Matrix4::scale(scaleX, scaleY);
    // The outer transform turns about the box's bottom centre, the inner one about its top centre.
    // Composed as full 4 x 4 transforms, the inner tilt's depth would put most of the ring behind
    // the eye of the outer projection.
    return Homography::ofPlane(inner.about(boxSize / 2.0, 0.0))
        .followedBy(Homography::ofPlane(Matrix4::translation(boxLeft, boxTop) * outer.about(boxSize / 2.0, boxSize)));
}

void NoteHighwayRing::paint(PerspectiveCanvas& canvas) const
{
    if (!visible || alpha <= 0)
        return;
    const float a = static_cast<float>(boxSize);
    canvas.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(alpha)));
    canvas.strokeEllipse(juce::Rectangle<float>(1.4f * a, 2.8f * a).withCentre({a / 2.0f, a}), strokeWidth);
}

}  // namespace kelvanto
