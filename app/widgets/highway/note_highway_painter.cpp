/*
 * Draws one frame of the highway through a perspective canvas, from back to front. The paint call
 * turns the inputs into a Frame holding the geometry, the count-in cut and the running flashes,
 * and hands it to each step, so that all of them place things for the same moment. Steps work in
 * canvas units, where a larger height is later in the song; only the track's shadow is drawn
 * directly in the destination's coordinates. A step whose input is absent draws nothing, and a
 * looping song has its notes and hi-hat tails drawn twice.
 */
#include "widgets/highway/note_highway_painter.h"

#include "models/highway/timing_accuracy.h"
#include "utils/painters/perspective_canvas.h"
#include "utils/styles/theme.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {

using namespace highway;

// Worked out once per paint and shared by the steps. It is valid only during that call, since its
// flashes point into the caller's hit list.
struct NoteHighwayPainter::Frame {
    HighwayGeometry geometry;
    // During the count-in nothing before the song position is drawn.
    double countInCut = 0.0;
    // One entry per lane, null where no flash is running.
    std::array<const NoteHit*, laneCount> flashes{};

    float x(int lane) const { return static_cast<float>(geometry.laneCentre(lane)); }
    float left() const { return static_cast<float>(geometry.trackLeft()); }
    // The range is half open: a note at the far end is not in view yet. The 0.01 keeps a note
    // lying exactly on the near limit from being lost to rounding.
    bool noteInView(double y) const { return y >= hitLineY + countInCut - 0.01 && y < farEndY; }
};

namespace {

// The clamp matters because distanceAlpha goes below zero past the far end, and a negative value
// cast to eight bits would wrap to a nearly opaque one.
juce::Colour withAlpha(juce::uint32 argb, int alpha)
{
    return juce::Colour(argb).withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0, 255)));
}

juce::Rectangle<float> ovalAt(double x, double y, double width, double height)
{
    return juce::Rectangle<float>(static_cast<float>(width), static_cast<float>(height))
        .withCentre({static_cast<float>(x), static_cast<float>(y)});
}

// Euclidean remainder: never negative, also for negative times.
double positiveFraction(double value)
{
    return value - std::floor(value);
}

}  // namespace

// Picks for each lane the first hit in list order whose animation is running, so where two flashes
// overlap in a lane the list's order decides. Hits with a lane outside 0 to 7 are skipped before
// they can index the array. The pointers refer to elements of the given vector and hold only until
// it changes.
std::array<const NoteHit*, laneCount> NoteHighwayPainter::runningFlashes(const std::vector<NoteHit>& hits)
{
    std::array<const NoteHit*, laneCount> first{};
    int found = 0;
    for (const auto& hit : hits) {
        if (hit.lane < 0 || hit.lane >= laneCount || first[static_cast<size_t>(hit.lane)] != nullptr)
            continue;
        if (hit.controller && hit.controller->isAnimating()) {
            first[static_cast<size_t>(hit.lane)] = &hit;
            // Once each lane has its flash, the rest of the list cannot change the result.
            if (++found == laneCount)
                break;
        }
    }
    return first;
}

void NoteHighwayPainter::paint(PerspectiveCanvas& canvas, double canvasWidth) const
{
    Frame frame;
    frame.geometry = {canvasWidth, in_.songBpm, in_.highwayTime};
    // The cut is how far above the hit line the song position lies. At 120 bpm a second is 250.5 *
    // 2 = 501 units, so with the highway one second behind the song, notes show only from 300 +
    // 501 = 801 upwards.
    if (in_.countdownTick.has_value())
        frame.countInCut = (in_.currentTime - in_.highwayTime) * frame.geometry.unitsPerSecond();
    if (in_.noteHits != nullptr)
        frame.flashes = runningFlashes(*in_.noteHits);

    // The order is the stacking: streak text lies on the track but under the lanes, hi-hat tails
    // run under the targets, and notes pass over everything else.
    paintShadow(canvas, frame);
    paintTrack(canvas, frame);
    paintStreak(canvas, frame);
    paintLanes(canvas, frame);
    paintCountIn(canvas, frame);
    // While looping, the second pass draws the same notes one loop length later, so the start of
    // the next round is seen coming. With an 8 second loop, a note at 1 s is also drawn at 9 s.
    // Without a loop there is one pass with offset zero.
    const int passes = in_.notes != nullptr && in_.notes->loopLength() > 0.0 ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        paintOpenHiHats(canvas, frame, pass * (in_.notes != nullptr ? in_.notes->loopLength() : 0.0));
    paintTargets(canvas, frame);
    for (int pass = 0; pass < passes; ++pass)
        paintNotes(canvas, frame, pass * (in_.notes != nullptr ? in_.notes->loopLength() : 0.0));
}

// Draws the prepared picture straight into the destination, without the perspective, because its
// area is already in those coordinates. The saved state restores the clip afterwards; otherwise
// the excluded track area would stay closed to the steps that follow.
void NoteHighwayPainter::paintShadow(PerspectiveCanvas& canvas, const Frame& frame) const
{
    if (in_.trackShadow == nullptr || !in_.trackShadow->image.isValid())
        return;
    auto& g = canvas.graphics();
    juce::Graphics::ScopedSaveState saved(g);
    // Where the track covers the shadow, only its fringe is drawn.
    for (const auto& covered : opaqueCover(canvas.homography(), frame.geometry.canvasWidth))
        g.excludeClipRegion(covered);
    // Drawing an image uses the opacity left in the graphics context, so it is set explicitly.
    g.setOpacity(1.0f);
    g.drawImage(in_.trackShadow->image, in_.trackShadow->area, juce::RectanglePlacement::stretchToFit);
}

// Lists destination rectangles that lie wholly under the opaque track. They may cover less than
// the track, which only costs some drawing, but never more, since the shadow would then be missing
// beside the track's edge.
juce::RectangleList<int> NoteHighwayPainter::opaqueCover(const Homography& toDestination, double canvasWidth)
{
    juce::RectangleList<int> cover;
    const double left = canvasWidth / 2.0 - trackWidth / 2.0, right = left + trackWidth;
    // A band of canvas rows between two heights maps to a band of rows between straight edges:
    // the rectangle inside it runs from its narrower end's edges.
    const auto addBand = [&](double nearY, double farY) {
        const auto nearLeft = toDestination.apply(left, nearY), nearRight = toDestination.apply(right, nearY);
        const auto farLeft = toDestination.apply(left, farY), farRight = toDestination.apply(right, farY);
        // Rounding goes inwards on each side: edges at 100.3 and 200.8 give columns 101 to 200, so
        // no partly covered pixel is excluded.
        const int x0 = static_cast<int>(std::ceil(std::max(farLeft.x, nearLeft.x)));
        const int x1 = static_cast<int>(std::floor(std::min(farRight.x, nearRight.x)));
        // Taking the smaller and larger of the two rows lets a band be given in either order and
        // whichever end lies higher on screen.
        const int y0 = static_cast<int>(std::ceil(std::min(farLeft.y, nearLeft.y)));
        const int y1 = static_cast<int>(std::floor(std::max(farLeft.y, nearLeft.y)));
        // Bands that round to nothing, such as thin ones near the far end, are left out.
        if (x1 > x0 && y1 > y0)
            cover.addWithoutMerging({x0, y0, x1 - x0, y1 - y0});
    };
    // The beat stripes, opaque from the hit line to the far end.
    constexpr int stripeBands = 16;
    // Each band is 75 units deep. More bands would follow the slanted edges more closely at the
    // cost of more clip rectangles.
    for (int band = 0; band < stripeBands; ++band)
        addBand(hitLineY + canvasHeight * band / stripeBands, hitLineY + canvasHeight * (band + 1) / stripeBands);
    // The past zone, from the hit line towards the eye, where it grows wide fast.
    const double pastRows[] = {hitLineY, 290.0, 280.0, 265.0, 250.0, 230.0, 200.0, 160.0, 100.0, 0.0, -60.0};
    for (size_t band = 0; band + 1 < std::size(pastRows); ++band)
        addBand(pastRows[band + 1], pastRows[band]);
    return cover;
}

// The outline in canvas units of what casts the shadow: as wide as the track and running from 0 to
// 1450, 50 units short of the far end.
juce::Path NoteHighwayPainter::trackShadowShape(double canvasWidth)
{
    juce::Path track;
    track.addRectangle(static_cast<float>(canvasWidth / 2.0 - trackWidth / 2.0), 0.0f, static_cast<float>(trackWidth),
                       static_cast<float>(canvasHeight - 50.0 + hitLineY));
    return track;
}

void NoteHighwayPainter::paintTrack(PerspectiveCanvas& canvas, const Frame& frame) const
{
    const float left = frame.left(), width = static_cast<float>(trackWidth);
    canvas.setColour(juce::Colour(pastZoneColour));
    // The past zone runs from 1200 units below the canvas's zero up to the hit line, 1500 units in
    // all.
    canvas.fillRowBand({left, static_cast<float>(-canvasHeight), width, static_cast<float>(hitLineY + canvasHeight)});

    // One stripe per beat, alternating; the stripe index truncates toward zero, so at negative
    // times stripe 0 is drawn twice and the strip has no gap.
    const double scroll = frame.geometry.scroll();
    for (int i = 8; i >= 0; --i) {
        // With a scroll of 600 units, i = 1 gives stripe 2, whose raw span of 201 to 451.5 is cut
        // to start at the hit line, and i = 5 gives stripe 6 from 1203 to 1453.5. The visible 1200
        // units hold about 4.8 beats, so nine candidates are enough.
        const double k = std::trunc(scroll / beatSpacing + i - 1);
        const double top = std::clamp(beatSpacing * k - scroll + hitLineY, hitLineY, farEndY);
        const double bottom = std::min(beatSpacing * k - scroll + hitLineY + beatSpacing, farEndY);
        // A stripe that ends at or before the hit line belongs to the past zone, which is already
        // filled.
        if (bottom <= hitLineY)
            continue;
        // The remainder keeps the sign of k, so stripe -3 gives -1 and counts as odd, while -2
        // gives -0.0, which equals zero and counts as even.
        const bool even = std::fmod(k, 2.0) == 0.0;
        canvas.setColour(juce::Colour(even ? evenBeatColour : oddBeatColour));
        canvas.fillRowBand({left, static_cast<float>(top), width, static_cast<float>(bottom - top)});
    }

    if (in_.barTimestamps == nullptr)
        return;
    canvas.setColour(juce::Colour(barLineColour));
    const auto& bars = *in_.barTimestamps;
    const double firstTime = frame.geometry.timeAt(hitLineY) - 1.0e-9;
    // The bar times must be in ascending order, both for this search and for stopping at the first
    // bar beyond the far end. The search starts a hair early and the height tests below decide.
    for (auto bar = std::lower_bound(bars.begin(), bars.end(), firstTime); bar != bars.end(); ++bar) {
        const double y = frame.geometry.y(*bar);
        if (y >= farEndY)
            break;
        if (y < hitLineY)
            continue;
        canvas.drawLine({left, static_cast<float>(y), left + width, static_cast<float>(y)}, 3.0f);
    }
}

void NoteHighwayPainter::paintStreak(PerspectiveCanvas& canvas, const Frame& frame) const
{
    // The text first appears at a streak of 6.
    if (in_.currentStreak <= 5 || in_.streakText == nullptr)
        return;
    canvas.setColour(juce::Colour(StreakText::colour).withAlpha(StreakText::alpha));
    const double width = frame.geometry.canvasWidth;
    canvas.fillPath(in_.streakText->word(width));
    canvas.fillPath(in_.streakText->count(width, in_.currentStreak));
}

void NoteHighwayPainter::paintLanes(PerspectiveCanvas& canvas, const Frame& frame) const
{
    const float left = frame.left(), centre = static_cast<float>(frame.geometry.centreX());
    // The far fade: the track dissolves into the page beyond four beats.
    canvas.setGradient({centre, static_cast<float>(hitLineY + fullDistance)},
                       {centre, static_cast<float>(hitLineY + fullDistance + 2 * fadeLength)},
                       {{0.0f, Theme::pageBackground.withAlpha(0.0f)},
                        {0.5f, Theme::pageBackground},
                        {1.0f, Theme::pageBackground.withAlpha(0.0f)}});
    canvas.fillRect(
        {left, static_cast<float>(hitLineY + fullDistance), static_cast<float>(trackWidth), static_cast<float>(2 * fadeLength)});

    // This is 1002 / 1200 = 0.835 of the lane line, the height of 1302 where notes begin to fade
    // as well, so lines and notes vanish together.
    const float fadeStart = static_cast<float>(fullDistance / canvasHeight);
    for (int lane = 0; lane < laneCount; ++lane) {
        const float x = frame.x(lane);
        canvas.setGradient(
            {x, static_cast<float>(hitLineY)}, {x, static_cast<float>(farEndY)},
            {{0.0f, juce::Colour(laneColour)}, {fadeStart, juce::Colour(laneColour)}, {1.0f, juce::Colour(0x00FFFFFFu)}});
        canvas.drawLine({x, static_cast<float>(hitLineY), x, static_cast<float>(farEndY)}, 2.0f);

        if (const NoteHit* hit = frame.flashes[static_cast<size_t>(lane)]) {
            // The beam shrinks back to the hit line as the animation advances: with an animation
            // length of 1 and the animation at 0.25 it is 900 units long.
            const double length = canvasHeight * hit->animationLength() * (1.0 - hit->animation());
            if (length > 0.0) {
                canvas.setColour(juce::Colour(hit->noteColor()));
                canvas.drawLine({x, static_cast<float>(hitLineY), x, static_cast<float>(hitLineY + length)}, 1.5f);
            }
        }
    }
}

void NoteHighwayPainter::paintCountIn(PerspectiveCanvas& canvas, const Frame& frame) const
{
    if (in_.images == nullptr || !in_.countdownTick.has_value() || *in_.countdownTick < 0 || *in_.countdownTick > 3)
        return;
    // The pictures are stored in the reverse order of the ticks: tick 3 takes the first and tick 0
    // the last. The range check above keeps this index within 0 to 3.
    const auto& image = in_.images->countdownImages()[static_cast<size_t>(3 - *in_.countdownTick)];
    if (!image.isValid())
        return;
    // The opacity follows the fraction of a second in the gap between the two times: a gap of 2.75
    // s gives 0.75 * 255 = 191.
    const int alpha = static_cast<int>(positiveFraction(in_.currentTime - in_.highwayTime) * 255.0);
    // Pictures may be prepared at a higher resolution than the canvas, so pixel sizes are divided
    // back: 200 pixels at 2 per unit take 100 units.
    const double perUnit = in_.images->countInPixelsPerUnit();
    const double width = image.getWidth() / perUnit, height = image.getHeight() / perUnit;
    const double left = frame.geometry.centreX() - width / 2.0, top = hitLineY + 150.0;
    // Upright on screen: the picture's top row goes to the far side of its box.
    const auto imageToPlane = juce::AffineTransform::scale(static_cast<float>(1.0 / perUnit), static_cast<float>(-1.0 / perUnit))
                                  .translated(static_cast<float>(left), static_cast<float>(top + height));
    canvas.drawImage(image, imageToPlane, static_cast<float>(alpha) / 255.0f);
}

// Draws a tail from each open hi-hat to the pedal that closes it. Starts are looked up in
// unshifted song time, so the pass offset is subtracted for the search and added back for each
// height. Walking backwards from the far end avoids going through the whole song.
void NoteHighwayPainter::paintOpenHiHats(PerspectiveCanvas& canvas, const Frame& frame, double passOffset) const
{
    if (in_.notes == nullptr)
        return;
    const auto& starts = in_.notes->openHiHatStarts();
    const auto& g = frame.geometry;
    const juce::Colour colour(noteColor(HighwayNoteIndex::openHiHat));
    const float x = frame.x(laneOfNote(HighwayNoteIndex::openHiHat));
    // From the last open hi-hat before the far end back to the first bar that is over.
    auto candidate = std::lower_bound(starts.begin(), starts.end(), g.timeAt(farEndY) - passOffset);
    while (candidate != starts.begin()) {
        --candidate;
        const double start = *candidate;
        // Rounding in the time lookup can let through a start lying just at the far end, so the
        // height is checked again.
        if (!(g.y(start + passOffset) < farEndY))
            continue;
        const auto closing = in_.notes->closingPedalAfter(start);
        if (!closing)
            return;
        const double endY = g.y(*closing + passOffset);
        // Stopping here relies on earlier starts closing no later than this one: once a tail is
        // over, those before it are over too.
        if (endY <= hitLineY + frame.countInCut)
            return;
        const double fromY = std::clamp(g.y(start + passOffset), hitLineY + frame.countInCut, farEndY);
        const double toY = std::clamp(endY, hitLineY, farEndY);
        // The colour fades along the tail to the opacity of its starting height. A tail starting
        // below 1302 stays opaque throughout, while one starting at 1401 goes from 255 down to
        // 127.
        canvas.setGradient(
            {x, static_cast<float>(fromY)}, {x, static_cast<float>(toY)},
            {{0.0f, colour}, {1.0f, colour.withAlpha(static_cast<juce::uint8>(std::clamp(distanceAlpha(fromY), 0, 255)))}});
        canvas.drawLine({x, static_cast<float>(fromY), x, static_cast<float>(toY)}, 4.0f);
    }
}

// Draws the eight resting targets and, over a target whose lane has a flash, the feedback for that
// hit. Each part of the feedback depends on the animation value, so nothing is remembered between
// frames.
void NoteHighwayPainter::paintTargets(PerspectiveCanvas& canvas, const Frame& frame) const
{
    const double y = hitLineY;
    for (int lane = 0; lane < laneCount; ++lane) {
        const double x = frame.x(lane);
        const auto target = ovalAt(x, y, noteSize, noteSize - 3.0);
        canvas.setColour(juce::Colour(targetColour));
        canvas.fillEllipse(target);
        canvas.setColour(juce::Colour(targetRingColour));
        canvas.strokeEllipse(target.expanded(1.0f), 2.0f);

        const NoteHit* hit = frame.flashes[static_cast<size_t>(lane)];
        if (hit == nullptr)
            continue;
        const double v = hit->animation();
        const juce::Colour colour(hit->noteColor());
        const int alpha = static_cast<int>((1.0 - v) * 255.0);
        // An early hit is shown a quarter lane, about 11 units, beyond the target, on the side the
        // notes come from; a late one is shown as much nearer the player. Other results stay
        // centred.
        const double shift = hit->accuracy == TimingAccuracy::early ? laneWidth / 4.0
            : hit->accuracy == TimingAccuracy::late                 ? -laneWidth / 4.0
                                                                    : 0.0;
        canvas.setColour(colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0, 255))));
        canvas.fillEllipse(ovalAt(x, y + shift, noteSize, noteSize - 3.0));

        if (hit->accuracy == TimingAccuracy::missed) {
            const float arm = static_cast<float>(laneWidth / 10.0);
            const float cx = static_cast<float>(x), cy = static_cast<float>(y);
            canvas.setColour(withAlpha(missCrossColour, alpha));
            canvas.drawLine({cx - arm, cy - arm, cx + arm, cy + arm}, 1.5f);
            canvas.drawLine({cx + arm, cy - arm, cx - arm, cy + arm}, 1.5f);
        }
        if (hit->accuracy == TimingAccuracy::perfect) {
            // A pale halo shrinking onto the target while the colour deepens towards the centre.
            const int burstAlpha = static_cast<int>(std::clamp(1.0 - v / burstOvals, 0.0, 1.0) * 255.0);
            // Ovals are drawn from largest to smallest, so that the more saturated ones stay
            // visible on top. At animation 0 the first is 10 units larger than the target; at 1 it
            // has shrunk to the target's size and the others lie inside it.
            for (int j = 0; j < burstOvals; ++j) {
                const double grow = (1.0 - v) * 10.0 - (static_cast<double>(j) / burstOvals) * 10.0;
                canvas.setColour(
                    colour.withSaturation(static_cast<float>(j) / burstOvals).withAlpha(static_cast<juce::uint8>(burstAlpha)));
                canvas.fillEllipse(ovalAt(x, y, noteSize + grow, noteSize - 3.0 + grow));
            }
        }
    }
}

// Works in two rounds over the same notes: first the discs with their outlines and feet, then the
// connectors, which therefore lie over the discs.
void NoteHighwayPainter::paintNotes(PerspectiveCanvas& canvas, const Frame& frame, double passOffset) const
{
    if (in_.notes == nullptr)
        return;
    const auto& g = frame.geometry;
    // Only the notes whose time lies in view (with a little room for rounding).
    const double firstY = hitLineY + frame.countInCut - 0.01;
    // The lookup takes unshifted times, hence the subtracted offset. Its range is slightly too
    // wide on purpose; noteInView makes the exact decision.
    const auto notes = in_.notes->shownBetween(g.timeAt(firstY) - passOffset - 1.0e-6, g.timeAt(farEndY) - passOffset + 1.0e-6);

    const HighwayImages* images = in_.images;
    const bool withFeet = images != nullptr && images->footImage().isValid();
    for (const auto& note : notes) {
        if (note.hidden)
            continue;
        const double y = g.y(note.start + passOffset);
        if (!frame.noteInView(y))
            continue;
        const int alpha = distanceAlpha(y);
        const auto oval = ovalAt(frame.x(note.lane), y, noteSize - 1.0, noteSize - 4.0);
        const auto velocity = midiVelocityOf(note.velocity);
        const juce::uint32 colour = noteColor(note.note);
        // Soft notes are filled at half opacity, 127 instead of 255, and hard ones in the darker
        // colour. Both get an outline in the normal colour below, which tells them apart from
        // plain notes.
        const juce::Colour fill = velocity == MidiVelocity::SOFT ? withAlpha(colour, alpha / 2)
            : velocity == MidiVelocity::HARD                     ? withAlpha(noteColorDark(note.note), alpha)
                                                                 : withAlpha(colour, alpha);
        canvas.setColour(fill);
        canvas.fillEllipse(oval);
        if (velocity != MidiVelocity::NORMAL) {
            canvas.setColour(withAlpha(colour, alpha));
            canvas.strokeEllipse(oval, 3.0f);
        }
        if (withFeet && note.note == HighwayNoteIndex::pedalHiHat) {
            // Dividing by the asset scale makes the foot equally large at any picture resolution.
            // The picture's point at 29 units each way lands 9 units left of the lane centre and 4
            // beyond the note; the negative vertical scale keeps it upright once the perspective
            // turns the canvas over.
            const double r = images->footAssetScale();
            const double half = 29.0 * r;
            const auto imageToPlane = juce::AffineTransform::translation(static_cast<float>(-half), static_cast<float>(-half))
                                          .scaled(static_cast<float>(0.63 / r), static_cast<float>(-0.63 / r))
                                          .translated(frame.x(note.lane) - 9.0f, static_cast<float>(y + 4.0));
            canvas.drawImage(images->footImage(), imageToPlane, fill.getFloatAlpha());
        }
    }

    // Connectors between notes struck together, from just inside one to just inside the next.
    for (size_t first = 0; first < notes.size();) {
        size_t last = first;
        // Only exactly equal start times form a group, and they must be neighbours in the list.
        while (last < notes.size() && notes[last].start == notes[first].start)
            ++last;
        std::array<const HighwayNoteIndex::ShownNote*, 16> group{};
        size_t size = 0;
        // Hidden notes take no place in the group, and visible notes past the sixteenth get no
        // connector.
        for (size_t k = first; k < last && size < group.size(); ++k)
            if (!notes[k].hidden)
                group[size++] = &notes[k];
        const double y = g.y(notes[first].start + passOffset);
        // Advancing before the early exits keeps the loop moving past groups that draw nothing.
        // The height above has to be taken first, as it still needs the group's first note.
        first = last;
        if (size < 2 || !frame.noteInView(y))
            continue;
        // Sorting by lane makes each connector join neighbours, so lanes 5, 1 and 3 are joined as
        // 1 to 3 and 3 to 5.
        std::stable_sort(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(size),
                         [](const auto* a, const auto* b) { return a->lane < b->lane; });
        const int alpha = distanceAlpha(y);
        const float left = frame.left(), lineY = static_cast<float>(y);
        for (size_t k = 0; k + 1 < size; ++k) {
            const auto& a = *group[k];
            const auto& b = *group[k + 1];
            // Two notes of one lane have no room between them.
            if (a.lane == b.lane)
                continue;
            const double span = (b.lane - a.lane) * laneWidth;
            // A disc's edge lies 32.8 units into its lane and the line starts at 32.3, so it
            // overlaps the disc by half a unit and shows no gap. The other end mirrors this.
            const float from = left + static_cast<float>(laneWidth * a.lane + 1.5 * noteSize - 1.0);
            const float to = left + static_cast<float>(laneWidth * b.lane + laneWidth - 1.5 * noteSize + 1.0);
            const float centreA = frame.x(a.lane), centreB = frame.x(b.lane);
            // Each note's pure colour lasts a quarter lane from its centre, then blends into the
            // other's: the stops are 0.25 and 0.75 for adjacent lanes, 0.125 and 0.875 for lanes
            // two apart.
            const float stop = static_cast<float>((laneWidth / 4.0) / span);
            canvas.setGradient({centreA, lineY}, {centreB, lineY},
                               {{stop, withAlpha(noteColor(a.note), alpha)}, {1.0f - stop, withAlpha(noteColor(b.note), alpha)}});
            canvas.drawLine({from, lineY, to, lineY}, 4.0f);
        }
    }
}

}  // namespace kelvanto
