#pragma once
// The pieces the play-along shows that other areas build, made with the running app's holders:
// the results screen of a performance, the live grade bar and the song scrubber. These are what
// the play-along uses unless a test sets others.

#include "screens/playalong/play_along_bars.h"
#include "screens/playalong/results_page_factory.h"
#include "screens/results/results_view_factories.h"

namespace kelvanto {

// Runs `then` once, when `screen` is deleted (a replayed run's screen, whose end restores the
// player's kit).
void whenScreenGoes(juce::Component& screen, std::function<void()> then);

// The results screen; none when no app is running.
std::unique_ptr<juce::Component> makeResultsScreen(const NoteHighwaySummary& summary, ResultsPageActions actions);

// What the results screen shows of other areas: the grade bar and the chapter's drum head tile.
ResultsViewFactories appResultsViews();

// The grade bar following the highway's grade, and the song scrubber of the bottom panel.
PlayAlongBars appPlayAlongBars();

}  // namespace kelvanto
