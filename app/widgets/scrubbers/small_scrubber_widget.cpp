/*
 * Connects the seek track to the playback, duration and highway models, which must outlive the
 * widget. A notification from any of them refreshes the track's data and asks for a repaint. The
 * thumb's place is not stored but worked out from the duration model whenever it is needed.
 * Pointer input runs the other way: x becomes a value, the highway turns that into a time, and the
 * duration model receives it.
 */
#include "widgets/scrubbers/small_scrubber_widget.h"

#include "state/drum_kit_model.h"
#include "utils/styles/text_theme.h"
#include "widgets/scrubbers/slider_images.h"

namespace kelvanto {

bool ScrubberHolders::adjustedJazzKit() const
{
    return drumKit != nullptr && drumKit->adjustedJazzKit();
}

SmallScrubberWidget::SmallScrubberWidget(NoteHighwayMode mode, ScrubberHolders holders)
    : mode_(mode),
      holders_(holders)
{
    // Performance draws no thumb, so it loads none.
    if (mode_ == NoteHighwayMode::practice && !holders_.playback.sliderThumbImage().isValid())
        ownThumbImage_ = slider_images::loadSliderThumb(this);
    rebuild();
    playbackListener_ = holders_.playback.addListener([this] { rebuild(); });
    durationListener_ = holders_.duration.addListener([this] { rebuild(); });
    highwayListener_ = holders_.highway.addListener([this] { rebuild(); });
}

double SmallScrubberWidget::value(double currentTime, double totalTime, const std::optional<double>& sectionStart,
                                  const std::optional<double>& sectionDuration)
{
    // Both section values are needed; with just one the whole song is measured. A section from 30
    // lasting 20 gives (35 - 30) / 20 = 0.25 at time 35.
    if (sectionStart.has_value() && sectionDuration.has_value()) {
        // A section of zero length gives 0 and does not fall back to the song.
        if (!(*sectionDuration != 0.0))
            return 0.0;
        return juce::jlimit(0.0, 1.0, (currentTime - *sectionStart) / *sectionDuration);
    }
    if (!(totalTime != 0.0))
        return 0.0;
    return juce::jlimit(0.0, 1.0, currentTime / totalTime);
}

double SmallScrubberWidget::value() const
{
    const auto& duration = holders_.duration;
    return value(duration.currentTime(), duration.totalTime(), duration.sectionStart(), duration.sectionDuration());
}

void SmallScrubberWidget::rebuild()
{
    // While a section loops the track shows no sections.
    track_.sections = holders_.highway.selectedSection().has_value() ? std::vector<Midi>{} : holders_.highway.getMidiSections();
    track_.textStyle = text_themes::textTheme.button;
    track_.mode = mode_;
    // Without a summary the track's look depends on the mode and the sections alone.
    track_.summary = nullptr;
    track_.adjustedJazzKit = holders_.adjustedJazzKit();
    repaint();
}

const juce::Image& SmallScrubberWidget::thumbImage() const
{
    const auto& songThumb = holders_.playback.sliderThumbImage();
    return songThumb.isValid() ? songThumb : ownThumbImage_;
}

juce::Rectangle<float> SmallScrubberWidget::trackBounds() const
{
    // Half the highlight is 14, also half the thumb's box, so at values 0 and 1 the thumb just
    // touches the component's edge and is not cut off.
    return slider_images::trackRectangle(getLocalBounds().toFloat(), slider_images::highlightWidth / 2.0f, trackHeight);
}

float SmallScrubberWidget::thumbCentreX() const
{
    return slider_images::thumbCentreX(trackBounds(), value());
}

void SmallScrubberWidget::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(stripColour);
    g.fillRect(bounds.withSizeKeepingCentre(bounds.getWidth(), stripHeight));
    const auto trackArea = trackBounds();
    // Taking the track's own centre height keeps the thumb level with it, which the track needs to
    // split the piece under the thumb.
    const juce::Point<float> thumb(thumbCentreX(), trackArea.getCentreY());
    track_.paint(g, trackArea, thumb);
    if (mode_ == NoteHighwayMode::practice)
        slider_images::paintThumbImage(g, thumbImage(), thumb);
}

void SmallScrubberWidget::changeTo(float x)
{
    // This comes before the pause, so a touch in performance or during a loop leaves the song
    // playing.
    if (mode_ == NoteHighwayMode::performance || holders_.highway.selectedSection().has_value())
        return;
    // Drag events that arrive once the song is paused skip this and only move the position.
    if (holders_.playback.state() != PlaybackType::paused)
        holders_.playback.pausePressed();
    // The position jumps to the start of the section under the pointer, so a drag moves the thumb
    // from section start to section start.
    holders_.duration.updateProgress(holders_.highway.getTimestampForValue(slider_images::valueAt(trackBounds(), x)));
}

void SmallScrubberWidget::mouseDown(const juce::MouseEvent& event)
{
    changeTo(event.position.x);
}

void SmallScrubberWidget::mouseDrag(const juce::MouseEvent& event)
{
    changeTo(event.position.x);
}

}  // namespace kelvanto
