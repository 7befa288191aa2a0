#pragma once
// The one way the play-along opens the results of a performance: a factory the app sets once,
// given the performance's summary and what the results page may do (leave, or play the level
// again): the results screen (play_along_app_views.h) unless a test sets another.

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

using ResultsPageFactory =
    std::function<std::unique_ptr<juce::Component>(const NoteHighwaySummary& summary, ResultsPageActions actions)>;

// The factory the play-along uses.
ResultsPageFactory& resultsPageFactory();

}  // namespace kelvanto
