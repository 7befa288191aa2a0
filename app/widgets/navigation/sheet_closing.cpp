/*
 * Walks outwards through the nested navigators and asks the first one holding the page above its
 * bottom route to close that route.
 */
#include "widgets/navigation/sheet_closing.h"

#include "widgets/navigation/navigator.h"

namespace kelvanto {

bool closeSheetHolding(juce::Component& page)
{
    for (auto* navigator = Navigator::nearest(page); navigator != nullptr;
         navigator = navigator->findParentComponentOfClass<Navigator>())
        if (auto* route = navigator->routeHolding(page); route != nullptr && route != navigator->routeAt(0)) {
            navigator->maybePopRoute(*route);
            // True means a route was found and asked, whatever came of the request.
            return true;
        }
    return false;
}

}  // namespace kelvanto
