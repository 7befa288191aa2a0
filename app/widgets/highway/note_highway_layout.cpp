/*
 * Works out how the content column is scrolled, scaled and placed for one area size. The scale and
 * shift are fixed once by forArea and the mappings derive from them, which keeps the canvas and
 * the rings aligned. Both of those go through their own perspective first and then through the
 * same flat content transform.
 */
#include "widgets/highway/note_highway_layout.h"

#include "widgets/highway/note_highway_geometry.h"
#include "widgets/highway/note_highway_ring.h"

namespace kelvanto {

NoteHighwayLayout NoteHighwayLayout::forArea(double width, double height)
{
    NoteHighwayLayout layout;
    layout.width = width;
    layout.height = height;
    layout.shift = (height - 720.0) / 2.0;
    // The height test comes first so that a zero height is never divided by. A 400 x 520 area has
    // ratio 0.77 and gets scale 1; 300 x 520 has 0.58 and gets 300 / 375 = 0.8.
    layout.scale = height > 0.0 && width / height >= 0.72 ? height / 520.0 : width / 375.0;
    return layout;
}

juce::AffineTransform NoteHighwayLayout::contentToArea() const
{
    // Order matters: scroll, then scale about the view's centre, then shift. At scale 1 in a
    // 520-high area the canvas bottom goes from 1200 to 560 to 460.
    const auto k = static_cast<float>(scale);
    return juce::AffineTransform::translation(0.0f, static_cast<float>(-scrollOffset))
        .scaled(k, k, static_cast<float>(width / 2.0), static_cast<float>(viewHeight / 2.0))
        .translated(0.0f, static_cast<float>(shift));
}

juce::Rectangle<float> NoteHighwayLayout::visibleArea() const
{
    const auto view =
        juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(viewHeight))
            .transformedBy(juce::AffineTransform::scale(static_cast<float>(scale), static_cast<float>(scale),
                                                        static_cast<float>(width / 2.0), static_cast<float>(viewHeight / 2.0))
                               .translated(0.0f, static_cast<float>(shift)));
    return view.getIntersection({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
}

juce::Rectangle<float> NoteHighwayLayout::iconRow() const
{
    return {static_cast<float>(width / 2.0 - iconRowWidth / 2.0), static_cast<float>(highway::canvasHeight),
            static_cast<float>(iconRowWidth), static_cast<float>(iconRowHeight)};
}

Homography NoteHighwayLayout::canvasToArea() const
{
    return Homography::ofPlane(highway::canvasPerspective(width)).followedBy(Homography::ofAffine(contentToArea()));
}

Homography NoteHighwayLayout::ringToArea(const NoteHighwayRing& ring) const
{
    // The rings' box sits at the bottom of the highway, centred.
    const double left = width / 2.0 - NoteHighwayRing::boxSize / 2.0;
    const double top = highway::canvasHeight - NoteHighwayRing::boxSize;
    return ring.boxTransform(left, top).followedBy(Homography::ofAffine(contentToArea()));
}

}  // namespace kelvanto
