/*
 * Prepares a track image once from a performance summary, then on each paint draws a full-width
 * background strip and that track over it.
 */
#include "widgets/scrubbers/summary_small_scrubber_widget.h"

#include "utils/styles/text_theme.h"
#include "widgets/scrubbers/slider_images.h"
#include "widgets/scrubbers/small_scrubber_widget.h"

namespace kelvanto {

SummarySmallScrubberWidget::SummarySmallScrubberWidget(const NoteHighwaySummary& summary, bool adjustedJazzKit)
{
    track_.sections = summary.midiSections;
    track_.textStyle = text_themes::textTheme.button;
    track_.mode = NoteHighwayMode::performance;
    track_.summary = &summary;
    track_.adjustedJazzKit = adjustedJazzKit;
    setInterceptsMouseClicks(false, false);
}

void SummarySmallScrubberWidget::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(SmallScrubberWidget::stripColour);
    // The strip keeps its fixed height, so a taller widget shows bare space above and below it.
    g.fillRect(bounds.withSizeKeepingCentre(bounds.getWidth(), SmallScrubberWidget::stripHeight));
    const auto track = slider_images::trackRectangle(bounds, 0.0f, SmallScrubberWidget::trackHeight);
    // The point passed is the track's left end at mid-height, not its top left corner.
    track_.paint(g, track, {track.getX(), track.getCentreY()});
}

}  // namespace kelvanto
