/*
 * Draws the seek track and decides which of its three looks applies. Painting first settles the
 * look: the plain one is a single bar, while the other two cut the track into pieces whose edges
 * are the sections' times scaled by the end of the last section. The pieces come back in section
 * order, so one index serves both lists while painting. Letters go through a cache that fills
 * during painting, which is why it is mutable in otherwise const code.
 */
#include "widgets/scrubbers/scrubber_track_image.h"

#include "models/highway/section_letter.h"
#include "widgets/scrubbers/rounded_corners.h"
#include "widgets/scrubbers/vertical_gradient.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr uint32_t darkColours[5] = {0xFFADADAD, 0xFFC3C3C3, 0xFFD0D0D0, 0xFFD5D5D5, 0xFFD5D5D5};
constexpr uint32_t lightColours[5] = {0xFFD6D6D6, 0xFFEAEAEA, 0xFFF6F6F6, 0xFFF9F9F9, 0xFFF8F8F8};
constexpr uint32_t darkRedColours[5] = {0xFFAD102E, 0xFFC12341, 0xFFCB3451, 0xFFD34661, 0xFFD85A73};
constexpr uint32_t lightRedColours[5] = {0xFFD61339, 0xFFEB294E, 0xFFF63B60, 0xFFF64C6D, 0xFFF75D7B};

// The white line that ends a segment on the results.
constexpr float separatorWidth = 2.0f;

juce::Path segmentShape(juce::Rectangle<float> area, bool roundLeft, bool roundRight)
{
    return roundedOnSides(area, ScrubberTrackImage::cornerRadius, roundLeft, roundRight);
}

}  // namespace

double ScrubberTrackImage::songEnd() const
{
    // The end is read from the last entry, not searched for, so the sections must be in time order
    // for the pieces to fit the track.
    if (sections.empty())
        return 0.0;
    return sections.back().start + sections.back().duration;
}

ScrubberTrackImage::Form ScrubberTrackImage::form() const
{
    const double end = songEnd();
    // The end becomes the divisor for each piece's edges, so an infinite, NaN, zero or negative
    // end is turned away here.
    const bool measurable = !sections.empty() && std::isfinite(end) && end > 0.0;
    // A summary outranks the mode: with one present the mode is not consulted.
    if (summary != nullptr)
        return measurable ? Form::results : Form::plain;
    return measurable && mode == NoteHighwayMode::practice ? Form::segments : Form::plain;
}

std::vector<ScrubberTrackImage::Segment> ScrubberTrackImage::segments(juce::Rectangle<float> track) const
{
    std::vector<Segment> result;
    if (form() == Form::plain)
        return result;
    const double end = songEnd();
    const auto notes = distinctSectionNotes(sections);
    const float left = track.getX();
    const float span = track.getWidth();
    for (size_t k = 0; k < sections.size(); ++k) {
        const Midi& marker = sections[k];
        Segment segment;
        // On a track from x = 14, 200 wide, with a song end of 100, a section starting at 25 and
        // lasting 25 runs from 14 + 0.25 * 200 = 64 to 14 + 0.5 * 200 = 114. Time between sections
        // gets no piece, so the background shows there.
        segment.x0 = left + static_cast<float>(marker.start / end) * span;
        segment.x1 = left + static_cast<float>((marker.start + marker.duration) / end) * span;
        // The first segment rounds its left end and the last its right end; a single segment is
        // the first and keeps only its left rounding.
        segment.roundLeft = k == 0;
        segment.roundRight = k != 0 && k + 1 == sections.size();
        segment.letter = sectionLetter(marker, notes, adjustedJazzKit);
        result.push_back(segment);
    }
    return result;
}

void ScrubberTrackImage::paintPlain(juce::Graphics& g, juce::Rectangle<float> track, float thumbX) const
{
    const auto shape = segmentShape(track, true, true);
    g.setGradientFill(verticalGradient5(lightColours, track.getY(), track.getBottom()));
    g.fillPath(shape);
    if (thumbX <= track.getX())
        return;
    // The clip gives the red part the bar's round left end while its edge at the thumb stays
    // straight. The saved state lifts the clip again on return.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(shape);
    g.setGradientFill(verticalGradient5(lightRedColours, track.getY(), track.getBottom()));
    g.fillRect(track.withRight(std::min(thumbX, track.getRight())));
}

const StyledText& ScrubberTrackImage::letterLayout(const juce::String& letter, const TextStyle& style, float maxWidth) const
{
    // The colour is part of the key because the same letter is drawn in the style's own colour
    // before the thumb passes it and in white afterwards.
    const auto key = std::make_tuple(letter, style.resolvedColour().getARGB(), maxWidth, style.size, style.weight);
    auto found = letterLayouts_.find(key);
    if (found == letterLayouts_.end()) {
        StyledText laidOut(letter, style);
        laidOut.layout(maxWidth, false);
        found = letterLayouts_.emplace(key, std::move(laidOut)).first;
    }
    // Later insertions into a std::map leave its elements in place, so the reference stays valid
    // while other letters are added.
    return found->second;
}

void ScrubberTrackImage::paint(juce::Graphics& g, juce::Rectangle<float> track, juce::Point<float> thumbCentre) const
{
    if (track.isEmpty())
        return;
    const Form look = form();
    if (look == Form::plain) {
        paintPlain(g, track, thumbCentre.x);
        return;
    }
    const float top = track.getY();
    const float bottom = track.getBottom();
    const float tx = thumbCentre.x;
    // The thumb has to be level with the track for a piece to be split at it; otherwise each piece
    // takes one colour as a whole.
    const bool thumbOnTrack = top <= thumbCentre.y && thumbCentre.y < bottom;
    const auto pieces = segments(track);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Segment& segment = pieces[k];
        const float xc = (segment.x0 + segment.x1) / 2.0f;
        const auto area = juce::Rectangle<float>::leftTopRightBottom(segment.x0, top, segment.x1, bottom);
        if (look == Form::results) {
            g.setColour(summary->sectionPassed(sections[k]) ? passedColour : failedColour);
            g.fillPath(segmentShape(area, segment.roundLeft, segment.roundRight));
            // Each piece but the last gets the line, and a single piece gets it too: of three
            // pieces, 0 and 1 have one; of one piece, 0 has it. The line lies inside the piece,
            // over its last 2 units.
            if (k == 0 || k + 1 < pieces.size()) {
                g.setColour(juce::Colours::white);
                g.fillRect(area.withLeft(segment.x1 - separatorWidth));
            }
        } else {
            // Neighbouring pieces alternate between two shades, which marks the borders without a
            // separator.
            const bool even = k % 2 == 0;
            const auto unplayed = verticalGradient5(even ? darkColours : lightColours, top, bottom);
            const auto played = verticalGradient5(even ? darkRedColours : lightRedColours, top, bottom);
            // The range excludes its right end, so a thumb exactly on a shared border splits the
            // right-hand piece only. The two parts meet at the thumb with straight edges.
            if (thumbOnTrack && segment.x0 <= tx && tx < segment.x1) {
                g.setGradientFill(played);
                g.fillPath(segmentShape(area.withRight(tx), segment.roundLeft, false));
                g.setGradientFill(unplayed);
                g.fillPath(segmentShape(area.withLeft(tx), false, segment.roundRight));
            } else {
                // A piece that lies wholly left of the thumb has its centre left of it too, so
                // comparing with the centre tells played from unplayed.
                g.setGradientFill(tx > xc ? played : unplayed);
                g.fillPath(segmentShape(area, segment.roundLeft, segment.roundRight));
            }
        }

        if (!textStyle.has_value())
            continue;
        // The letter turns white once the thumb is past the piece's centre: in a piece from 64 to
        // 114 it keeps its own colour at 89 and is white at 90.
        const TextStyle style = look == Form::segments && tx <= xc ? *textStyle : textStyle->withColour(juce::Colours::white);
        // The limit is the whole track's width, not the piece's, so equal letters share one layout
        // whatever the length of their sections.
        const StyledText& letter = letterLayout(segment.letter, style, track.getWidth());
        const float width = std::ceil(letter.width());
        const float height = std::ceil(letter.height());
        letter.draw(g, {xc - width / 2.0f, (top + bottom) / 2.0f - height / 2.0f});
    }
}

}  // namespace kelvanto
