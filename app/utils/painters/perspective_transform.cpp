/*
 * Computes the matrices that tilt a plane in space and reduces them to the nine numbers that map
 * it onto the screen. Matrix4 factories are multiplied together, the rightmost acting first;
 * ofPlane takes the finished product, and followedBy can chain a 2D placement from ofAffine. The
 * division by w waits until apply, so products stay plain sums.
 */
#include "utils/painters/perspective_transform.h"

#include <cmath>

namespace kelvanto {

Matrix4 Matrix4::identity()
{
    Matrix4 m;
    for (int i = 0; i < 4; ++i)
        m.at(i, i) = 1.0;
    return m;
}

Matrix4 Matrix4::translation(double x, double y, double z)
{
    auto m = identity();
    m.at(0, 3) = x;
    m.at(1, 3) = y;
    m.at(2, 3) = z;
    return m;
}

Matrix4 Matrix4::rotationX(double radians)
{
    auto m = identity();
    const double c = std::cos(radians), s = std::sin(radians);
    m.at(1, 1) = c;
    m.at(1, 2) = -s;
    m.at(2, 1) = s;
    m.at(2, 2) = c;
    return m;
}

Matrix4 Matrix4::scale(double x, double y, double z)
{
    auto m = identity();
    m.at(0, 0) = x;
    m.at(1, 1) = y;
    m.at(2, 2) = z;
    return m;
}

Matrix4 Matrix4::identityWith(int row, int column, double value)
{
    auto m = identity();
    m.at(row, column) = value;
    return m;
}

Matrix4 Matrix4::operator*(const Matrix4& other) const
{
    Matrix4 product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * other.at(k, column);
            product.at(row, column) = sum;
        }
    return product;
}

Matrix4 Matrix4::about(double originX, double originY) const
{
    // Moves the pivot to (0, 0), transforms, then moves it back; z is not shifted. A scale of 2
    // about x = 10 keeps 10 in place and sends 12 to 2, 4, then 14.
    return translation(originX, originY) * *this * translation(-originX, -originY);
}

Homography::Homography()
    : h_{1, 0, 0, 0, 1, 0, 0, 0, 1}
{
}

Homography Homography::ofPlane(const Matrix4& m)
{
    Homography result;
    // With z = 0 column 2 adds nothing, and row 2 gives a depth that the 2D image does not use.
    // Reduce only the finished product: a rotation's depth may still feed w through a later (3, 2)
    // entry.
    constexpr int used[3] = {0, 1, 3};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.h_[static_cast<size_t>(row * 3 + column)] = m.at(used[row], used[column]);
    return result;
}

Homography Homography::ofAffine(const juce::AffineTransform& t)
{
    Homography result;
    result.h_ = {t.mat00, t.mat01, t.mat02, t.mat10, t.mat11, t.mat12, 0.0, 0.0, 1.0};
    return result;
}

Homography Homography::followedBy(const Homography& next) const
{
    Homography product;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            double sum = 0.0;
            // Column vectors put the later mapping on the left.
            for (int k = 0; k < 3; ++k)
                sum += next.h_[static_cast<size_t>(row * 3 + k)] * h_[static_cast<size_t>(k * 3 + column)];
            product.h_[static_cast<size_t>(row * 3 + column)] = sum;
        }
    return product;
}

juce::Point<double> Homography::apply(double x, double y) const
{
    const double inverseW = 1.0 / w(x, y);
    return {(h_[0] * x + h_[1] * y + h_[2]) * inverseW, (h_[3] * x + h_[4] * y + h_[5]) * inverseW};
}

juce::Point<float> Homography::apply(juce::Point<float> point) const
{
    return apply(static_cast<double>(point.x), static_cast<double>(point.y)).toFloat();
}

}  // namespace kelvanto
