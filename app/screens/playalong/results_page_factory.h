#pragma once
// The one way the play-along opens the results of a performance: a factory the app sets once,
// given the performance's summary and what the results page may do (leave, or play the level
// again). Until the results screen is set, a plain page stands in for it.

#include "models/highway/midi.h"
#include "models/highway/note_highway_summary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

struct ResultsPageActions {
    // Closes the results page (its own route, found from `page`) and tells the course holder the
    // song has ended.
    std::function<void(juce::Component& page)> leave;
    // Plays the same level again: a performance without a section replaces the results page, a
    // practice of the section is pushed over it. A start that fails leaves the page as it is.
    std::function<void(juce::Component& page, std::optional<Midi> section)> replay;
};

using ResultsPageFactory = std::function<std::unique_ptr<juce::Component>(const NoteHighwaySummary& summary, ResultsPageActions actions)>;

// The factory the play-along uses; the stand-in page until the app sets another.
ResultsPageFactory& resultsPageFactory();

// A plain results page: the song, the grade as a percentage, and "Continue" (leave).
std::unique_ptr<juce::Component> makeStandInResultsPage(const NoteHighwaySummary& summary, ResultsPageActions actions);

}  // namespace kelvanto
