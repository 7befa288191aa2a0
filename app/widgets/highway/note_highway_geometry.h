#pragma once
// The note highway's canvas: 1200 units high, the hit line a quarter up, four beats of the song's
// tempo between the hit line and the start of the far fade, eight lanes on a 355-unit track. Song
// time t lies at canvas height y(t); larger y is later in the song and, seen through the
// perspective, farther from the player.

#include "utils/painters/perspective_transform.h"

namespace kelvanto::highway {

inline constexpr double canvasHeight = 1200.0;
inline constexpr double trackWidth = 375.0 - 20.0;
// From the hit line to the start of the far fade: four beats.
inline constexpr double fullDistance = 0.85 * canvasHeight - 0.015 * canvasHeight;
inline constexpr double beatSpacing = fullDistance / 4.0;
inline constexpr double fadeLength = canvasHeight - fullDistance;
inline constexpr double hitLineY = canvasHeight / 4.0;
inline constexpr double farEndY = hitLineY + canvasHeight;
inline constexpr int laneCount = 8;
inline constexpr double laneWidth = trackWidth / laneCount;
inline constexpr double noteSize = laneWidth / 2.0;

// Where the canvas of a given width puts song times and lanes, for one highway time.
struct HighwayGeometry {
    double canvasWidth = 375.0;
    double songBpm = 120.0;
    double highwayTime = 0.0;

    double unitsPerSecond() const { return beatSpacing * songBpm / 60.0; }
    double scroll() const { return highwayTime * unitsPerSecond(); }
    double trackLeft() const { return canvasWidth / 2.0 - trackWidth / 2.0; }
    double centreX() const { return canvasWidth / 2.0; }
    double y(double songTime) const { return (songTime - highwayTime) * unitsPerSecond() + hitLineY; }
    // The song time at canvas height y.
    double timeAt(double canvasY) const { return highwayTime + (canvasY - hitLineY) / unitsPerSecond(); }
    double laneCentre(int lane) const { return trackLeft() + laneWidth * lane + laneWidth / 2.0; }
};

// Opacity 0 to 255 of what lies at canvas height y: opaque up to the far fade, then fading out
// to the far end.
int distanceAlpha(double canvasY);

// How the canvas is seen: tilted back almost flat and turned upside down about its bottom centre,
// so that the hit line lands on the canvas box's bottom edge at full size and the far end 300
// units higher at a quarter size. `angle` is the projection's angle (1.0025 on the desktop).
Matrix4 canvasPerspective(double canvasWidth, double angle = 1.0025);

}  // namespace kelvanto::highway
