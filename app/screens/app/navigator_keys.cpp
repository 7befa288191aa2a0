/*
 * Each function keeps one static weak pointer and returns it by reference, so its callers share a
 * single slot.
 */
#include "screens/app/navigator_keys.h"

namespace kelvanto::kelvanto_app {

NavigatorKey& applicationKey()
{
    static NavigatorKey key;
    return key;
}

NavigatorKey& leftNavigator()
{
    static NavigatorKey key;
    return key;
}

NavigatorKey& leftHighwayKey()
{
    static NavigatorKey key;
    return key;
}

Navigator* currentNavigator(const NavigatorKey& key)
{
    // Null once the navigator is deleted.
    Navigator* navigator = key.getComponent();
    return navigator != nullptr && navigator->isShowing() ? navigator : nullptr;
}

}  // namespace kelvanto::kelvanto_app
