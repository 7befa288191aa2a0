/*
 * Turns canvas heights into opacity and builds the tilted view of the canvas.
 */
#include "widgets/highway/note_highway_geometry.h"

#include <algorithm>
#include <cmath>

namespace kelvanto::highway {

int distanceAlpha(double canvasY)
{
    // Halfway through the fade, at 1401, this is 99 / 198 and gives 127; past 1500 it goes
    // negative, so callers clamp.
    const double share = std::min((farEndY - canvasY) / fadeLength, 1.0);
    return static_cast<int>(share * 255.0);
}

Matrix4 canvasPerspective(double canvasWidth, double angle)
{
    const auto projection = Matrix4::identityWith(3, 2, -1.0) * Matrix4::rotationX(angle);
    const auto transform =
        projection * Matrix4::rotationX(juce::MathConstants<double>::pi - 1.0) * Matrix4::translation(0.0, 900.0);
    return transform.about(canvasWidth / 2.0, canvasHeight);
}

}  // namespace kelvanto::highway
