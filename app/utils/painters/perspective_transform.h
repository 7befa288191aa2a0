#pragma once
// 4 x 4 transforms of 3D points in homogeneous coordinates, and the plane homography they give
// for points of the z = 0 plane: what a 2D picture that is tilted in space and seen in perspective
// needs. Matrices act on column vectors (x, y, z, w); a * b applies b first.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace kelvanto {

struct Matrix4 {
    std::array<double, 16> entries{};  // row-major: entries[row * 4 + column]

    static Matrix4 identity();
    static Matrix4 translation(double x, double y, double z = 0.0);
    // Rotation by `radians` about the x axis: y' = cos y - sin z, z' = sin y + cos z.
    static Matrix4 rotationX(double radians);
    static Matrix4 scale(double x, double y, double z = 1.0);
    // The identity with one entry changed, e.g. (3, 2) for a perspective that divides by depth.
    static Matrix4 identityWith(int row, int column, double value);

    double at(int row, int column) const { return entries[static_cast<size_t>(row * 4 + column)]; }
    double& at(int row, int column) { return entries[static_cast<size_t>(row * 4 + column)]; }

    Matrix4 operator*(const Matrix4& other) const;
    // The transform applied about `origin` instead of (0, 0): T(origin) * this * T(-origin).
    Matrix4 about(double originX, double originY) const;
};

// Maps points of a plane: (x, y) -> (X / W, Y / W), with X, Y and W linear in x and y. Points
// where W <= 0 lie behind the eye and have no image.
class Homography {
public:
    Homography();
    // The rows and columns 0, 1 and 3 of the matrix: its action on points with z = 0.
    static Homography ofPlane(const Matrix4& matrix);
    static Homography ofAffine(const juce::AffineTransform& transform);

    // This mapping followed by `next`.
    Homography followedBy(const Homography& next) const;

    double w(double x, double y) const { return h_[6] * x + h_[7] * y + h_[8]; }
    // The image of a point; only meaningful where w(x, y) > 0.
    juce::Point<double> apply(double x, double y) const;
    juce::Point<float> apply(juce::Point<float> point) const;

    // The coefficients (a, b, c) of w = a x + b y + c.
    double wx() const { return h_[6]; }
    double wy() const { return h_[7]; }
    double w0() const { return h_[8]; }

private:
    std::array<double, 9> h_;  // row-major 3 x 3
};

}  // namespace kelvanto
