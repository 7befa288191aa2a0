#pragma once
// The app's global navigator keys: the navigator of the whole window, the desktop left pane's
// navigator and the play-along screen's left pane navigator. Each is empty while its navigator is
// not on screen; "has a context" means the navigator is still alive and showing.

#include "widgets/navigation/navigator.h"

namespace kelvanto::kelvanto_app {

using NavigatorKey = juce::Component::SafePointer<Navigator>;

NavigatorKey& applicationKey();
NavigatorKey& leftNavigator();
NavigatorKey& leftHighwayKey();

// The key's navigator when it is alive and showing, else null.
Navigator* currentNavigator(const NavigatorKey& key);

}  // namespace kelvanto::kelvanto_app
