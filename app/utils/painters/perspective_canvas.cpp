/*
 * Draws flat shapes lying on a plane as they look in perspective, through a homography from the
 * plane to the destination. The shape methods build polygons in contours_, and fillContours sends
 * them through addMappedContour, which cuts, maps and cuts again, into one path that is filled in
 * the current colour or gradient; so set that first. These calls reuse contours_, scratch_,
 * mapped_ and path_, so one canvas cannot serve two threads at once. Paths are flattened and
 * mapped with buffers of their own, and images are drawn as strips of affine transforms.
 */
#include "utils/painters/perspective_canvas.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

using Contour = std::vector<juce::Point<double>>;

// Keeps the part of a closed polygon where side(point) >= 0 (one pass of Sutherland-Hodgman).
template <typename Side> void clipContour(const Contour& in, Contour& out, Side side)
{
    // `out` is emptied before `in` is read, so the two must be different contours.
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& current = in[i];
        const auto& next = in[(i + 1) % n];
        const double a = side(current), b = side(next);
        if (a >= 0.0)
            out.push_back(current);
        // The edge crosses the border, so the crossing point is added. With a = 3 and b = -1, t is
        // 0.75, three quarters of the way to next; the signs differ, so a - b cannot be zero.
        if ((a >= 0.0) != (b >= 0.0)) {
            const double t = a / (a - b);
            out.push_back(current + (next - current) * t);
        }
    }
}

// Mapped heights moved onto others (whole device pixel rows).
struct RowSnap {
    // A `from` of NaN matches no height, which leaves that edge unsnapped.
    double from[2];
    double to[2];
};

// Cuts the contour (points of the plane) where w < nearestW, maps it, moves the heights `snap`
// names, cuts the mapped contour to the visible area (with a margin) and adds it to `out`.
void addMappedContour(const Contour& contour, const Homography& toDestination, juce::Rectangle<float> visible, Contour& scratch,
                      Contour& mapped, juce::Path& out, const RowSnap* snap = nullptr)
{
    if (contour.size() < 3)
        return;
    const Contour* source = &contour;
    // Cut away what lies behind the eye.
    bool allInFront = true;
    // Mapping divides by w, so points with w near or below zero would land far away or mirrored.
    // The cut is made on the plane, where w is linear and interpolation therefore meets nearestW
    // exactly. Contours wholly in front skip the copy.
    for (const auto& p : contour)
        if (toDestination.w(p.x, p.y) < PerspectiveCanvas::nearestW) {
            allInFront = false;
            break;
        }
    if (!allInFront) {
        clipContour(contour, scratch,
                    [&](const juce::Point<double>& p) { return toDestination.w(p.x, p.y) - PerspectiveCanvas::nearestW; });
        if (scratch.size() < 3)
            return;
        source = &scratch;
    }
    mapped.clear();
    for (const auto& p : *source)
        mapped.push_back(toDestination.apply(p.x, p.y));
    // Done before the visible cut, so that points the cut adds on a snapped edge lie on the
    // snapped height as well. The tiny tolerance catches just the corners that map to the same
    // height as the row's centre; where rows come out tilted, the corners stay put.
    if (snap != nullptr)
        for (auto& p : mapped)
            for (int k = 0; k < 2; ++k)
                if (std::abs(p.y - snap->from[k]) < 1.0e-6)
                    p.y = snap->to[k];
    double minX = mapped[0].x, maxX = minX, minY = mapped[0].y, maxY = minY;
    for (const auto& p : mapped) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The margin of 16 keeps the edges made by the cut outside the visible area, where their
    // antialiasing cannot be seen.
    const auto limit = visible.expanded(16.0f).toDouble();
    if (maxX < limit.getX() || minX > limit.getRight() || maxY < limit.getY() || minY > limit.getBottom())
        return;
    if (minX < limit.getX() || maxX > limit.getRight() || minY < limit.getY() || maxY > limit.getBottom()) {
        // Shapes near the eye map to huge coordinates: keep only what can be seen.
        Contour cut;
        // Four passes, one per side, swap the two buffers and so end in mapped, which the code
        // below reads. A contour emptied by one pass stays empty through the rest.
        clipContour(mapped, cut, [&](const juce::Point<double>& p) { return p.x - limit.getX(); });
        clipContour(cut, mapped, [&](const juce::Point<double>& p) { return limit.getRight() - p.x; });
        clipContour(mapped, cut, [&](const juce::Point<double>& p) { return p.y - limit.getY(); });
        clipContour(cut, mapped, [&](const juce::Point<double>& p) { return limit.getBottom() - p.y; });
        if (mapped.size() < 3)
            return;
    }
    // Adds a subpath to whatever `out` already holds, which lets several contours form one shape
    // with holes.
    out.startNewSubPath(mapped[0].toFloat());
    for (size_t i = 1; i < mapped.size(); ++i)
        out.lineTo(mapped[i].toFloat());
    out.closeSubPath();
}

}  // namespace

// The pixel scale is read once here, so a transform added to g later is not reflected in row
// snapping or segment counts. Its lower bound keeps the divisions by pixelScale_ finite.
PerspectiveCanvas::PerspectiveCanvas(juce::Graphics& g, const Homography& toDestination, juce::Rectangle<float> visible)
    : g_(g),
      toDestination_(toDestination),
      visible_(visible),
      pixelScale_(std::max(0.01f, g.getInternalContext().getPhysicalPixelScaleFactor()))
{
    path_.preallocateSpace(512);
}

void PerspectiveCanvas::setColour(juce::Colour colour)
{
    g_.setColour(colour);
}

// Lays the gradient between the mapped ends and places the stops where perspective puts them.
// Stops should come in rising proportion, and both points should lie in front of the eye, since
// they are mapped without a cut.
void PerspectiveCanvas::setGradient(juce::Point<float> from, juce::Point<float> to, std::initializer_list<GradientStop> stops)
{
    if (stops.size() == 0)
        return;
    const auto a = toDestination_.apply(from), b = toDestination_.apply(to);
    const float length = a.getDistanceFrom(b);
    // Written as a negated test so that NaN is caught too; a segment mapped to a point has no
    // direction, so the first stop's colour is used alone.
    if (!(length > 1.0e-4f) || !std::isfinite(length)) {
        g_.setColour(stops.begin()->colour);
        return;
    }
    // Where the plane's point at `proportion` lands, as a share of the mapped segment.
    const auto mappedProportion = [&](float proportion) {
        // If w at `to` is twice w at `from`, the plane's midpoint lands two thirds along the
        // mapped segment, not halfway.
        const auto p = toDestination_.apply(from + (to - from) * proportion);
        return std::clamp(p.getDistanceFrom(a) / length, 0.0f, 1.0f);
    };
    juce::ColourGradient gradient(stops.begin()->colour, a, (stops.end() - 1)->colour, b, false);
    // Between two stops the mapping is not linear: a few stops in between follow it closely.
    constexpr int between = 6;
    const GradientStop* previous = nullptr;
    for (const auto& stop : stops) {
        // Adds five stops, at shares 1/6 to 5/6. Two stops at the same proportion get none, which
        // keeps a hard colour change hard.
        if (previous != nullptr && stop.proportion > previous->proportion)
            for (int k = 1; k < between; ++k) {
                const float share = static_cast<float>(k) / between;
                const float proportion = previous->proportion + (stop.proportion - previous->proportion) * share;
                gradient.addColour(mappedProportion(proportion), previous->colour.interpolatedWith(stop.colour, share));
            }
        gradient.addColour(mappedProportion(stop.proportion), stop.colour);
        previous = &stop;
    }
    g_.setGradientFill(gradient);
}

void PerspectiveCanvas::fillRect(juce::Rectangle<float> area)
{
    // Starting again at the first slot reuses the memory of earlier shapes; usedContours_, not the
    // vector's size, says how many contours are current.
    usedContours_ = 0;
    if (contours_.empty())
        contours_.emplace_back();
    auto& contour = contours_[usedContours_++];
    contour = {{area.getX(), area.getY()},
               {area.getRight(), area.getY()},
               {area.getRight(), area.getBottom()},
               {area.getX(), area.getBottom()}};
    fillContours();
}

// Fills a band whose top and bottom are rounded to whole device rows, so bands sharing an edge on
// the plane meet without a seam or a half covered row. This holds where rows of the plane stay
// level on screen.
void PerspectiveCanvas::fillRowBand(juce::Rectangle<float> area)
{
    const double centreX = area.getCentreX();
    RowSnap snap{};
    for (int k = 0; k < 2; ++k) {
        const double y = k == 0 ? area.getY() : area.getBottom();
        // At a pixel scale of 2, a height of 10.3 is 20.6 pixels, rounds to 21 and becomes 10.5.
        // An edge behind the eye has no usable height and gets NaN, so it is not moved.
        snap.from[k] = toDestination_.w(centreX, y) >= nearestW ? toDestination_.apply(centreX, y).y : std::nan("");
        snap.to[k] = std::round(snap.from[k] * pixelScale_) / pixelScale_;
    }
    const Contour band{{area.getX(), area.getY()},
                       {area.getRight(), area.getY()},
                       {area.getRight(), area.getBottom()},
                       {area.getX(), area.getBottom()}};
    path_.clear();
    path_.setUsingNonZeroWinding(true);
    addMappedContour(band, toDestination_, visible_, scratch_, mapped_, path_, &snap);
    if (!path_.isEmpty())
        g_.fillPath(path_);
}

int PerspectiveCanvas::segmentsFor(juce::Rectangle<float> area) const
{
    const auto centre = area.getCentre();
    // With its centre behind the eye the ellipse has no measurable radius on screen, so a fixed
    // count is used.
    if (toDestination_.w(centre.x, centre.y) < nearestW)
        return 48;
    const auto c = toDestination_.apply(centre);
    const auto edge = toDestination_.apply(centre + juce::Point<float>(area.getWidth() / 2.0f, 0.0f));
    const auto top = toDestination_.apply(centre + juce::Point<float>(0.0f, area.getHeight() / 2.0f));
    // Takes the longer of the two mapped half axes, since perspective can squash one of them. A
    // radius of 20 pixels gives 40 segments; below 6 the count stays at 12, and from 36 up it
    // stays at 72.
    const float radiusPixels = std::max(c.getDistanceFrom(edge), c.getDistanceFrom(top)) * pixelScale_;
    // About one segment per 3 pixels of circumference keeps the outline round.
    return std::clamp(static_cast<int>(radiusPixels * 2.0f), 12, 72);
}

void PerspectiveCanvas::addEllipseContour(juce::Rectangle<float> area, bool reversed)
{
    // Adding a slot may move the other contours in memory, so the reference is taken after it.
    if (usedContours_ == contours_.size())
        contours_.emplace_back();
    auto& contour = contours_[usedContours_++];
    contour.clear();
    const int segments = segmentsFor(area);
    const double cx = area.getCentreX(), cy = area.getCentreY();
    const double rx = area.getWidth() / 2.0, ry = area.getHeight() / 2.0;
    for (int i = 0; i < segments; ++i) {
        // Reversed runs the angle from a full turn downwards, giving the opposite winding that
        // strokeEllipse needs for its hole.
        const double angle = juce::MathConstants<double>::twoPi * (reversed ? segments - i : i) / segments;
        contour.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
}

void PerspectiveCanvas::fillEllipse(juce::Rectangle<float> area)
{
    if (area.isEmpty())
        return;
    usedContours_ = 0;
    addEllipseContour(area, false);
    fillContours();
}

// Draws the ring as an outer ellipse and a reversed inner one, whose windings cancel inside. The
// width is in the plane's units, so the line thins with distance. For a 10 by 10 area and a width
// of 2, the outlines are 12 and 8 across; a width that leaves no inner ellipse gives a solid one.
void PerspectiveCanvas::strokeEllipse(juce::Rectangle<float> area, float width)
{
    usedContours_ = 0;
    const auto outer = area.expanded(width / 2.0f);
    const auto inner = area.reduced(width / 2.0f);
    if (outer.isEmpty())
        return;
    addEllipseContour(outer, false);
    if (!inner.isEmpty())
        addEllipseContour(inner, true);
    fillContours();
}

void PerspectiveCanvas::drawLine(juce::Line<float> line, float width)
{
    const auto direction = line.getEnd() - line.getStart();
    const float length = line.getLength();
    if (!(length > 0.0f))
        return;
    // Half the width at a right angle to the line. From (0, 0) to (10, 0) with width 2 it is (0,
    // 1), so the corners are (0, 1), (10, 1), (10, -1) and (0, -1); the ends are square and do not
    // reach past the line.
    const juce::Point<float> normal(-direction.y / length * width / 2.0f, direction.x / length * width / 2.0f);
    usedContours_ = 0;
    if (contours_.empty())
        contours_.emplace_back();
    auto& contour = contours_[usedContours_++];
    const auto s = line.getStart(), e = line.getEnd();
    contour = {(s + normal).toDouble(), (e + normal).toDouble(), (e - normal).toDouble(), (s - normal).toDouble()};
    fillContours();
}

void PerspectiveCanvas::addMapped(const Contour& contour, juce::Path& out)
{
    addMappedContour(contour, toDestination_, visible_, scratch_, mapped_, out);
}

// All current contours go into one path and one fill. Filled one by one, the inner ellipse of a
// ring would be painted over instead of left open.
void PerspectiveCanvas::fillContours()
{
    path_.clear();
    path_.setUsingNonZeroWinding(true);
    for (size_t i = 0; i < usedContours_; ++i)
        addMapped(contours_[i], path_);
    if (!path_.isEmpty())
        g_.fillPath(path_);
}

juce::Path PerspectiveCanvas::mappedPath(const juce::Path& path)
{
    return mapPath(path, toDestination_, visible_);
}

// The path's own winding rule is carried over so that its holes survive. Curves are flattened
// before mapping, so the tolerance of 0.2 is in the plane's units, not in pixels.
juce::Path PerspectiveCanvas::mapPath(const juce::Path& path, const Homography& toDestination, juce::Rectangle<float> visible)
{
    juce::Path out;
    out.setUsingNonZeroWinding(path.isUsingNonZeroWinding());
    Contour contour, scratch, mapped;
    juce::PathFlatteningIterator it(path, {}, 0.2f);
    while (it.next()) {
        if (contour.empty())
            contour.push_back({it.x1, it.y1});
        contour.push_back({it.x2, it.y2});
        // An open subpath ends here as well and is closed when added, as a fill would treat it. A
        // lone straight line has two points and is dropped by addMappedContour.
        if (it.closesSubPath || it.isLastInSubpath()) {
            addMappedContour(contour, toDestination, visible, scratch, mapped, out);
            contour.clear();
        }
    }
    return out;
}

void PerspectiveCanvas::fillPath(const juce::Path& path)
{
    fillMappedPath(mappedPath(path));
}

// Takes a path that is already in destination coordinates, such as a result of mappedPath kept for
// reuse; passing it to fillPath instead would map it twice.
void PerspectiveCanvas::fillMappedPath(const juce::Path& mapped)
{
    if (!mapped.isEmpty())
        g_.fillPath(mapped);
}

// Approximates perspective with horizontal strips: the whole image is drawn once per strip, under
// an affine transform that fits that strip, and clipped to its rows.
void PerspectiveCanvas::drawImage(const juce::Image& image, const juce::AffineTransform& imageToPlane, float opacity)
{
    if (!image.isValid() || opacity <= 0.0f)
        return;
    const float width = static_cast<float>(image.getWidth()), height = static_cast<float>(image.getHeight());
    const auto plane = [&](float x, float y) { return juce::Point<float>(x, y).transformedBy(imageToPlane); };
    // w is linear across the plane, so four corners in front of the eye put the whole picture in
    // front.
    for (const auto corner : {plane(0, 0), plane(width, 0), plane(0, height), plane(width, height)})
        if (toDestination_.w(corner.x, corner.y) < nearestW)
            return;  // a picture that reaches behind the eye is not drawn
    const auto topLeft = toDestination_.apply(plane(0, 0));
    const auto topRight = toDestination_.apply(plane(width, 0));
    const auto bottomLeft = toDestination_.apply(plane(0, height));
    // Strips need rows of the picture to stay rows on screen; otherwise one affine transform.
    const bool rowsStayRows = std::abs(topLeft.y - topRight.y) < 0.01f;
    const float mappedHeight = std::abs(bottomLeft.y - topLeft.y) * pixelScale_;
    // About one strip per 6 device pixels: a picture 120 pixels high gets 20. Tilted rows get a
    // single transform, because clipping to level rows would cut across them.
    const int strips = rowsStayRows ? std::clamp(static_cast<int>(mappedHeight / 6.0f), 1, 48) : 1;

    juce::Graphics::ScopedSaveState saved(g_);
    // Set once for all strips, which inherit it; the outer saved state gives the caller's opacity
    // back.
    g_.setOpacity(opacity);
    // Strip edges on whole device pixels, shared by neighbours: no seam, no overlap.
    const auto edgeY = [&](float row) { return std::round(toDestination_.apply(plane(0, row)).y * pixelScale_) / pixelScale_; };
    float previousEdge = edgeY(0.0f);
    for (int strip = 0; strip < strips; ++strip) {
        const float top = height * static_cast<float>(strip) / static_cast<float>(strips);
        const float bottom = height * static_cast<float>(strip + 1) / static_cast<float>(strips);
        const auto d0 = toDestination_.apply(plane(0, top));
        const auto d1 = toDestination_.apply(plane(width, top));
        const auto d2 = toDestination_.apply(plane(0, bottom));
        // Three corners fix an affine transform, here the strip's top left, top right and bottom
        // left. The bottom right is therefore approximate, and thin strips keep that error small.
        const auto transform =
            juce::AffineTransform::fromTargetPoints(0.0f, top, d0.x, d0.y, width, top, d1.x, d1.y, 0.0f, bottom, d2.x, d2.y);
        if (strips == 1) {
            g_.drawImageTransformed(image, transform, false);
            break;
        }
        const float nextEdge = edgeY(bottom);
        {
            // Clips accumulate, so without a state of its own a strip would be limited to the rows
            // of the one before it, and nothing of it would show.
            juce::Graphics::ScopedSaveState stripState(g_);
            // Ordered by size because a picture mapped upside down has its next edge above the
            // previous one.
            const float y0 = std::min(previousEdge, nextEdge), y1 = std::max(previousEdge, nextEdge);
            // Edges on device pixel boundaries give the clip no partly covered rows.
            juce::Path rows;
            rows.addRectangle(visible_.getX() - 1.0f, y0, visible_.getWidth() + 2.0f, y1 - y0);
            g_.reduceClipRegion(rows);
            g_.drawImageTransformed(image, transform, false);
        }
        // Handing on the same rounded value, not a new calculation, is what makes neighbouring
        // strips meet exactly.
        previousEdge = nextEdge;
    }
}

}  // namespace kelvanto
