#pragma once
// Draws flat shapes that lie on a plane seen in perspective. Every shape is turned into polygons
// in the plane's own coordinates, cut where the plane passes behind the eye (w <= 0), and each
// vertex is mapped through the homography; JUCE then fills the mapped polygons. Gradients are
// mapped stop by stop. Pictures are drawn in strips, each with the affine transform its corners
// give, so no picture is warped pixel by pixel.

#include "utils/painters/perspective_transform.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

namespace kelvanto {

class PerspectiveCanvas {
public:
    // `g` draws in the destination's coordinates; nothing outside `visible` (in those coordinates)
    // can be seen, so mapped shapes are cut to it first.
    PerspectiveCanvas(juce::Graphics& g, const Homography& toDestination, juce::Rectangle<float> visible);

    // Points nearer the eye's plane than this have no usable image and are cut away.
    static constexpr double nearestW = 1.0e-3;

    struct GradientStop {
        float proportion;  // 0 at `from`, 1 at `to`
        juce::Colour colour;
    };

    const Homography& homography() const { return toDestination_; }
    juce::Graphics& graphics() { return g_; }

    void setColour(juce::Colour colour);
    // A linear gradient between two points of the plane, mapped so that each stop lands where its
    // point of the plane lands.
    void setGradient(juce::Point<float> from, juce::Point<float> to, std::initializer_list<GradientStop> stops);

    void fillRect(juce::Rectangle<float> area);
    // A rectangle whose top and bottom edges stay rows of the destination (the plane's rows map
    // to rows), filled with those edges moved to whole device pixels: bands that share an edge
    // then meet without a seam, each pixel row wholly in one of them.
    void fillRowBand(juce::Rectangle<float> area);
    void fillEllipse(juce::Rectangle<float> area);
    // The outline of the ellipse, `width` wide, centred on the ellipse's edge.
    void strokeEllipse(juce::Rectangle<float> area, float width);
    // A straight line `width` wide with flat ends.
    void drawLine(juce::Line<float> line, float width);
    // Any path of the plane (curves are flattened first); keeps the path's winding rule.
    void fillPath(const juce::Path& path);
    // The mapped outline of a path of the plane, for shapes drawn again on every frame.
    juce::Path mappedPath(const juce::Path& path);
    static juce::Path mapPath(const juce::Path& path, const Homography& toDestination, juce::Rectangle<float> visible);
    // Fills a path that mappedPath() gave, with the current colour or gradient.
    void fillMappedPath(const juce::Path& mapped);

    // A picture placed on the plane by `imageToPlane`, at the opacity given.
    void drawImage(const juce::Image& image, const juce::AffineTransform& imageToPlane, float opacity);

private:
    using Contour = std::vector<juce::Point<double>>;

    void addMapped(const Contour& contour, juce::Path& out);
    void addEllipseContour(juce::Rectangle<float> area, bool reversed);
    void fillContours();
    int segmentsFor(juce::Rectangle<float> area) const;

    juce::Graphics& g_;
    Homography toDestination_;
    juce::Rectangle<float> visible_;
    float pixelScale_;
    std::vector<Contour> contours_;
    size_t usedContours_ = 0;
    Contour scratch_;
    Contour mapped_;
    juce::Path path_;
};

}  // namespace kelvanto
