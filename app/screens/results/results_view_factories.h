#pragma once
// The views the results screen shows but other areas own: the drum head tile of the challenging
// level, the grade bar, and the section track and strip of the section card. The screen is handed
// a maker for each; where a maker is left empty that view is left out.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/highway/midi.h"
#include "models/highway/note_highway_summary.h"
#include "runtime/Scheduler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

// The open section card's strip: a card per section and transition, coloured by the performance's
// results; a tap on one calls the strip's select callback with its marker. The card tells the
// strip which marker is selected; the strip keeps its scroll offset across such updates.
class SectionStripView : public juce::Component {
public:
    static constexpr int height = 48;
    virtual void setSelectedSection(const std::optional<Midi>& selected) = 0;
};

struct ResultsViewFactories {
    // The challenging level's reward: the chapter's drum head tile (100 x 100), which turns over to
    // the cover art when `earned`, and shows the unearned tile otherwise.
    std::function<std::unique_ptr<juce::Component>(const Chapter& chapter, bool earned)> drumHead;
    // Paints the grade bar in its box (the full-width strip with its margins): `value` is the
    // grade shown divided by 0.8, so 1 is a full bar.
    std::function<void(juce::Graphics& g, juce::Rectangle<float> box, double value, ChapterLevel level)> gradeBar;
    // Paints the collapsed section card's read-only track (16 high) with each section's result.
    std::function<void(juce::Graphics& g, juce::Rectangle<float> box, const NoteHighwaySummary& summary)> sectionTrack;
    // The open section card's strip; its changes run on `scheduler`'s frames.
    std::function<std::unique_ptr<SectionStripView>(const NoteHighwaySummary& summary, std::function<void(const Midi&)> onSelect,
                                                    runtime::Scheduler& scheduler)>
        sectionStrip;
};

}  // namespace kelvanto
