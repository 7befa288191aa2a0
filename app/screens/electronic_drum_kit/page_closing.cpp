/*
 * Finds the route that shows a page, closes that route and measures the outermost navigator around
 * the page.
 */
#include "screens/electronic_drum_kit/page_closing.h"

namespace kelvanto::page_closing {

Route* routeShowing(juce::Component& page)
{
    auto* navigator = Navigator::nearest(page);
    if (navigator == nullptr)
        return nullptr;
    // Pages are compared by address, so passing a child of a route's page finds nothing.
    for (size_t i = 0; i < navigator->routeCount(); ++i)
        if (auto* route = navigator->routeAt(i); route != nullptr && &route->page() == &page)
            return route;
    return nullptr;
}

bool close(juce::Component& page)
{
    auto* route = routeShowing(page);
    return route != nullptr && route->navigator() != nullptr && route->navigator()->popRoute(*route);
}

int windowHeight(juce::Component& page)
{
    juce::Component* outermost = nullptr;
    // Each step moves to the next navigator further out, so the last one stored is the outermost.
    for (auto* navigator = Navigator::nearest(page); navigator != nullptr;
         navigator = navigator->findParentComponentOfClass<Navigator>())
        outermost = navigator;
    if (outermost != nullptr)
        return outermost->getHeight();
    return page.getTopLevelComponent()->getHeight();
}

}  // namespace kelvanto::page_closing
