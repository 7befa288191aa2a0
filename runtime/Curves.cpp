#include "Curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvanto::runtime {

namespace {

// One coordinate of a cubic Bézier whose end points are 0 and 1.
double bezier(double a, double b, double m)
{
    return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
}

// Finds the curve parameter whose x is `x` by bisection; x(m) grows monotonically because both
// control x values lie in [0, 1].
double solveCubic(double x1, double y1, double x2, double y2, double x)
{
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        if (bezier(x1, x2, middle) < x)
            low = middle;
        else
            high = middle;
    }
    return bezier(y1, y2, (low + high) / 2);
}

}  // namespace

double Curve::transform(double t) const
{
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    switch (kind_) {
    case Kind::linear:
        return t;
    case Kind::cubic:
        return solveCubic(x1_, y1_, x2_, y2_, t);
    case Kind::elasticOut:
        return 1.0 + std::pow(2.0, -10.0 * t) * std::sin((t - 0.1) * 2.0 * std::numbers::pi / 0.4);
    case Kind::decelerate:
        return 1.0 - (1.0 - t) * (1.0 - t);
    }
    return t;
}

}  // namespace kelvanto::runtime
