/*
 * Maps each tab to its label, its image name and the asset paths of its two icons, the paths being
 * built from the image name.
 */
#include "screens/tabs/tab_bar_item.h"

namespace kelvanto {

juce::String tabLabel(TabBarItem item)
{
    switch (item) {
    case TabBarItem::freeplay:
        return "Free Play";
    case TabBarItem::courses:
        return "Courses";
    case TabBarItem::activity:
        return "Activity";
    case TabBarItem::more:
        return "More";
    }
    return {};
}

juce::String tabImageName(TabBarItem item)
{
    switch (item) {
    case TabBarItem::freeplay:
        return "free-play";
    case TabBarItem::courses:
        return "courses";
    case TabBarItem::activity:
        return "activity";
    case TabBarItem::more:
        return "more";
    }
    return {};
}

TabBarItemContent TabBarItemContent::of(TabBarItem item, const juce::String& scaleFolder)
{
    // No separator is added after scaleFolder, so a folder that isn't empty must end in its own
    // slash. For Free Play without one, the image is assets/images/tabs/free-play-tab.png.
    const juce::String base = "assets/images/tabs/" + scaleFolder + tabImageName(item);
    return {base + "-tab.png", base + "-tab-active.png"};
}

}  // namespace kelvanto
