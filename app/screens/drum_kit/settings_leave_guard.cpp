/*
 * Keeps a page from closing until a dialog about its changes has been answered. It puts a pop
 * guard on the route that shows the page, either at construction or when the page's parents
 * change. With changes present the pop is refused, and a coroutine shows the dialog, waits for it
 * and then pops the route itself.
 */
#include "screens/drum_kit/settings_leave_guard.h"

#include "widgets/dialogs/dialog_route.h"
#include "widgets/navigation/navigator.h"

namespace kelvanto {

SettingsLeaveGuard::SettingsLeaveGuard(juce::Component& page, std::function<bool()> hasChanges,
                                       std::function<std::unique_ptr<DialogContent>()> makeDialog)
    : page_(page),
      hasChanges_(std::move(hasChanges)),
      makeDialog_(std::move(makeDialog))
{
    page_.addComponentListener(this);
    attachToRoute();
}

SettingsLeaveGuard::~SettingsLeaveGuard()
{
    abandonTasks();
    page_.removeComponentListener(this);
    // The pop guard captures this object, so it has to come off the route before the object is
    // gone.
    if (route_ != nullptr)
        route_->setPopGuard(nullptr);
}

void SettingsLeaveGuard::componentParentHierarchyChanged(juce::Component&)
{
    attachToRoute();
}

void SettingsLeaveGuard::attachToRoute()
{
    auto* navigator = Navigator::nearest(page_);
    if (navigator == nullptr)
        return;
    for (size_t index = 0; index < navigator->routeCount(); ++index) {
        auto* route = navigator->routeAt(index);
        if (route == route_)
            return;
        // The page can be the route's own page or sit deeper inside it.
        if (&route->page() == &page_ || route->page().isParentOf(&page_)) {
            route_ = route;
            route_->setPopGuard([this] { return allowLeaving(); });
            return;
        }
    }
}

bool SettingsLeaveGuard::allowLeaving()
{
    if (showingDialog_)
        return false;
    if (!hasChanges_())
        return true;
    (void)leaveThroughDialog();
    // Refused although the user wants to leave: leaveThroughDialog() pops the route later.
    return false;
}

runtime::Task<void> SettingsLeaveGuard::leaveThroughDialog()
{
    showingDialog_ = true;
    co_await showKelvantoDialog(page_, makeDialog_(), true);
    showingDialog_ = false;
    if (route_ != nullptr)
        if (auto* navigator = route_->navigator())
            navigator->popRoute(*route_);
}

}  // namespace kelvanto
