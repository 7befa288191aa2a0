#pragma once
// Pages that close themselves: the route that shows a page, found on the navigator around it.

#include "widgets/navigation/navigator.h"

namespace kelvanto::page_closing {

// The route whose page is `page`, on the nearest navigator; null when the page is not shown.
Route* routeShowing(juce::Component& page);
// Closes the route that shows `page`; false when it is not shown.
bool close(juce::Component& page);
// The height of the window area the page is shown in: the outermost navigator's, else the
// top-level component's.
int windowHeight(juce::Component& page);

}  // namespace kelvanto::page_closing
