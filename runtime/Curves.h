#pragma once
// The easing curves the app's animations use. A curve maps the linear progress t in [0, 1] to the
// eased progress; every curve gives exactly 0 at t = 0 and exactly 1 at t = 1 (the elastic one
// overshoots 1 in between).

namespace kelvanto::runtime {

class Curve {
public:
    // A cubic Bézier from (0, 0) to (1, 1) with the control points (x1, y1) and (x2, y2).
    static constexpr Curve cubic(double x1, double y1, double x2, double y2) { return Curve(Kind::cubic, x1, y1, x2, y2); }

    double transform(double t) const;

private:
    enum class Kind { linear, cubic, elasticOut, decelerate };
    constexpr explicit Curve(Kind kind, double x1 = 0, double y1 = 0, double x2 = 0, double y2 = 0)
        : kind_(kind),
          x1_(x1),
          y1_(y1),
          x2_(x2),
          y2_(y2)
    {
    }

    Kind kind_;
    double x1_, y1_, x2_, y2_;

    friend struct Curves;
};

// The named curves.
struct Curves {
    static constexpr Curve linear{Curve::Kind::linear};
    static constexpr Curve ease = Curve::cubic(0.25, 0.1, 0.25, 1.0);
    static constexpr Curve easeIn = Curve::cubic(0.42, 0.0, 1.0, 1.0);
    static constexpr Curve easeOut = Curve::cubic(0.0, 0.0, 0.58, 1.0);
    static constexpr Curve easeInQuad = Curve::cubic(0.55, 0.085, 0.68, 0.53);
    static constexpr Curve easeOutQuad = Curve::cubic(0.25, 0.46, 0.45, 0.94);
    static constexpr Curve easeOutExpo = Curve::cubic(0.19, 1.0, 0.22, 1.0);
    // The exponential ease-in-out.
    static constexpr Curve easeInOutExpo = Curve::cubic(1.0, 0.0, 0.0, 1.0);
    // 1 + 2^(-10 t) * sin((t - 0.1) * 2 pi / 0.4): overshoots 1, then settles.
    static constexpr Curve elasticOut{Curve::Kind::elasticOut};
    // Fast at first, slowing to rest: 1 - (1 - t)^2.
    static constexpr Curve decelerate{Curve::Kind::decelerate};
};

}  // namespace kelvanto::runtime
