#pragma once
// A plain results page for tests of the play-along and course roads that do not need the results
// screen: the song, the grade as a percentage, the verdict, and "Continue" (leave).

#include "screens/playalong/results_page_factory.h"

namespace kelvanto::testing_support {

std::unique_ptr<juce::Component> makeStandInResultsPage(const NoteHighwaySummary& summary, ResultsPageActions actions);

}  // namespace kelvanto::testing_support
