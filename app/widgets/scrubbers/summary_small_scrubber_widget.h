#pragma once
// The read-only results slider: a performance's sections across the whole width, each gold or red
// by whether the player passed it, on a strip 16 high. It has no thumb and ignores the pointer.

#include "models/highway/note_highway_summary.h"
#include "widgets/scrubbers/scrubber_track_image.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class SummarySmallScrubberWidget : public juce::Component {
public:
    static constexpr int preferredHeight = 16;

    // The summary must outlive the widget. `adjustedJazzKit`: the kit holder's flag when built.
    SummarySmallScrubberWidget(const NoteHighwaySummary& summary, bool adjustedJazzKit);

    const ScrubberTrackImage& track() const { return track_; }

    void paint(juce::Graphics& g) override;

private:
    ScrubberTrackImage track_;
};

}  // namespace kelvanto
