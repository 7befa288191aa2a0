#pragma once
// Closing the sheet a page is shown in, from the page itself (its "Done" item).

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

// Closes the first route holding `page`, from the nearest navigator outwards, that has a route
// below it (a sheet's own navigator holds its page as its only route). Found from the page, so it
// closes even when the view the sheet was opened from has gone meanwhile. False when none does.
bool closeSheetHolding(juce::Component& page);

}  // namespace kelvanto
