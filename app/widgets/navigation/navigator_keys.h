#pragma once
// The app's named navigators, registered at the root (AppScope) by the root layout: the one over
// the whole window and the one of the desktop's left pane. A key "has a current context" while
// its navigator exists.

#include "widgets/navigation/navigator.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

struct NavigatorKeys {
    // The whole window: dialogs, the new-kit screen, the play-along.
    juce::Component::SafePointer<Navigator> applicationKey;
    // The desktop's 375-point left pane: the tab frame and the connection screens.
    juce::Component::SafePointer<Navigator> leftNavigator;
};

}  // namespace kelvanto
