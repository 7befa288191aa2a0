#pragma once
// The tabs of the tab bar in display order; a tab's index is TabBarModel's selected tab.

#include <juce_core/juce_core.h>

#include <array>

namespace kelvanto {

enum class TabBarItem { freeplay, courses, activity, more };

inline constexpr std::array<TabBarItem, 4> allTabBarItems{TabBarItem::freeplay, TabBarItem::courses, TabBarItem::activity,
                                                          TabBarItem::more};

juce::String tabLabel(TabBarItem item);
// "free-play", "courses", "activity", "more".
juce::String tabImageName(TabBarItem item);

// The tab's icons, 23 x 23 points: "assets/images/tabs/" + scale folder + image name + "-tab.png",
// and the same with "-tab-active.png".
struct TabBarItemContent {
    juce::String image;
    juce::String activeImage;

    static TabBarItemContent of(TabBarItem item, const juce::String& scaleFolder = {});
};

}  // namespace kelvanto
