#pragma once
// NoteHighwayRing: one of the seven white rings that lie almost flat under the highway, one per
// beat, rolling towards the player with the beat stripes, growing and fading as they come.
// Ring i's state follows from the highway time alone, so paused time keeps the rings still.

#include "utils/painters/perspective_transform.h"

namespace kelvanto {

class PerspectiveCanvas;

struct NoteHighwayRing {
    static constexpr int count = 7;
    // The rings' box is this many units square (the desktop's highway width).
    static constexpr double boxSize = 375.0;

    bool visible = false;
    double progress = 0.0;  // p: above 1 for ring 0 once a beat has begun
    int alpha = 0;  // of the ring's white, 0 to 255
    double offset = 0.0;  // how far the ring has rolled, in canvas units
    double scaleX = 1.0;
    double scaleY = 1.0;

    // Ring `index` (0 to 6) at a highway time, for a song tempo. Ring 6 is never visible.
    static NoteHighwayRing at(int index, double highwayTime, double songBpm);

    // Places the ring (drawn in its box's own coordinates, boxSize square) in the highway column,
    // the box's top-left corner at (boxLeft, boxTop). Each of the two transforms is reduced to
    // its plane homography before they are combined: the ring is first drawn flat on its box, and
    // the box is then seen in perspective.
    Homography boxTransform(double boxLeft, double boxTop) const;

    // RingPainter: the stroked oval, in the box's own coordinates.
    void paint(PerspectiveCanvas& canvas) const;

    static constexpr float strokeWidth = 12.0f;
};

}  // namespace kelvanto
