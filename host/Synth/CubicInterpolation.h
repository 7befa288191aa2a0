#pragma once
// Four-point cubic (Catmull-Rom) interpolation between the middle two of four frames, as weights
// of those frames, so that one set of weights serves every channel.

namespace cubicInterpolation {

struct Weights {
    float w0, w1, w2, w3;

    float apply(const float* fourFrames) const
    {
        return w0 * fourFrames[0] + w1 * fourFrames[1] + w2 * fourFrames[2] + w3 * fourFrames[3];
    }
};

// `fraction` (0 to below 1) is the position between the second and the third frame.
inline Weights weightsAt(float fraction)
{
    const float f = fraction, f2 = f * f, f3 = f2 * f;
    return {-0.5f * f3 + f2 - 0.5f * f, 1.5f * f3 - 2.5f * f2 + 1.0f, -1.5f * f3 + 2.0f * f2 + 0.5f * f, 0.5f * f3 - 0.5f * f2};
}

}  // namespace cubicInterpolation
