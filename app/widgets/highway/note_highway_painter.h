#pragma once
// NoteHighwayPainter: draws one frame of the note highway on its canvas, seen in perspective:
// the track's shadow, the past zone, the beat stripes and bar lines, the running streak, the far
// fade, the lanes with their flashes, the count-in number, the open hi-hat bars, the targets with
// the flashes of judged hits, the song's notes by the dynamics they ask for (the pedal hi-hat
// with its foot), and the connectors between notes struck together. It keeps no state between
// frames; only the notes in view are looked at.

#include "models/highway/note_hit.h"
#include "widgets/highway/highway_images.h"
#include "widgets/highway/highway_note_index.h"
#include "widgets/highway/note_highway_geometry.h"
#include "widgets/highway/streak_text.h"

#include <optional>
#include <vector>

namespace kelvanto {

class PerspectiveCanvas;

// A picture drawn as it is on every frame, placed in the destination's coordinates.
struct PlacedImage {
    juce::Image image;
    juce::Rectangle<float> area;
};

struct NoteHighwayPainterInput {
    double highwayTime = 0.0;
    double currentTime = 0.0;
    std::optional<int> countdownTick;
    int currentStreak = 0;
    double songBpm = 120.0;
    const HighwayNoteIndex* notes = nullptr;
    const std::vector<NoteHit>* noteHits = nullptr;
    const std::vector<double>* barTimestamps = nullptr;
    // Pictures and text prepared outside painting; without them the count-in and feet are left
    // out and the streak is not written.
    const HighwayImages* images = nullptr;
    StreakText* streakText = nullptr;
    // The track's shadow (it does not move, so it is rendered once, from trackShadowShape());
    // none: no shadow.
    const PlacedImage* trackShadow = nullptr;
};

class NoteHighwayPainter {
public:
    explicit NoteHighwayPainter(const NoteHighwayPainterInput& input)
        : in_(input)
    {
    }

    // Draws the canvas of the given width through the canvas's perspective.
    void paint(PerspectiveCanvas& canvas, double canvasWidth) const;

    // Rectangles of the destination that the painter covers wholly on every frame (the beat
    // stripes and the past zone: opaque, and meeting on whole device pixel rows), so that what
    // would lie under them need not be drawn.
    static juce::RectangleList<int> opaqueCover(const Homography& toDestination, double canvasWidth);

    // The rectangle of the canvas that casts the track's shadow.
    static juce::Path trackShadowShape(double canvasWidth);

    // The first hit of each lane whose flash is running, in list order; null where none runs.
    static std::array<const NoteHit*, highway::laneCount> runningFlashes(const std::vector<NoteHit>& hits);

    // Track colours.
    static constexpr juce::uint32 pastZoneColour = 0xFFF6F6F6;
    static constexpr juce::uint32 evenBeatColour = 0xFFEFEFEF;
    static constexpr juce::uint32 oddBeatColour = 0xFFD9D9D9;
    static constexpr juce::uint32 barLineColour = 0xFF8F8F8F;
    static constexpr juce::uint32 laneColour = 0xFFFCFCFC;
    static constexpr juce::uint32 targetColour = 0xFFEFEFEF;
    static constexpr juce::uint32 targetRingColour = 0xFFFCFCFC;
    static constexpr juce::uint32 missCrossColour = 0xFFF8F8F8;
    static constexpr int burstOvals = 40;

private:
    struct Frame;
    void paintShadow(PerspectiveCanvas& canvas, const Frame& frame) const;
    void paintTrack(PerspectiveCanvas& canvas, const Frame& frame) const;
    void paintStreak(PerspectiveCanvas& canvas, const Frame& frame) const;
    void paintLanes(PerspectiveCanvas& canvas, const Frame& frame) const;
    void paintCountIn(PerspectiveCanvas& canvas, const Frame& frame) const;
    void paintOpenHiHats(PerspectiveCanvas& canvas, const Frame& frame, double passOffset) const;
    void paintTargets(PerspectiveCanvas& canvas, const Frame& frame) const;
    void paintNotes(PerspectiveCanvas& canvas, const Frame& frame, double passOffset) const;

    NoteHighwayPainterInput in_;
};

}  // namespace kelvanto
