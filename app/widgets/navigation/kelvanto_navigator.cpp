/*
 * Turns a request to open a screen into one route handed to the nearest navigator. push() looks up
 * the navigator, lets plan() choose the kind of route, checks that a replace comes from the top
 * page, and only then builds the route and moves the screen into it. When a step is refused,
 * nothing is thrown: the caller gets a wait that has already failed, and the screen is destroyed
 * with the parameter that held it.
 */
#include "widgets/navigation/kelvanto_navigator.h"

#include "runtime/Error.h"
#include "widgets/navigation/form_sheet_route.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/navigation/sheet_host.h"

namespace kelvanto {
namespace {

// A replace speaks for the context's own route: a context on a closing route, or on a route
// another one covers, must not replace whatever is on top by then.
bool asksFromBelowTheTop(const Navigator& navigator, const juce::Component& context)
{
    // Must come before the lookup below: a closing route is no longer on the stack, so
    // routeHolding() gives null for it, which would read as permission.
    if (navigator.isClosing(context))
        return true;
    const auto* own = navigator.routeHolding(context);
    // Null here means the context is on no page of this navigator, for instance the navigator
    // itself; such a context may replace the top route.
    return own != nullptr && own != navigator.topRoute();
}

}  // namespace

PushPlan KelvantoNavigator::plan(PushOptions options, RouteDesign routeDesign)
{
    const bool apple = routeDesign == RouteDesign::apple;
    if (options.showFormSheetModal && apple)
        return {PushRouteKind::formSheet, false, false};
    if (options.crossDissolve)
        return {PushRouteKind::crossDissolve, false, options.replace};
    // Reached with showFormSheetModal only in the standard design, where it falls through: with
    // replace also set and no crossDissolve, the result is a standardPage with fullscreenDialog
    // and replace both true.
    if (apple)
        return {PushRouteKind::applePage, options.showModal, options.replace};
    return {PushRouteKind::standardPage, options.showModal || options.showFormSheetModal, options.replace};
}

runtime::Task<void> KelvantoNavigator::push(juce::Component& context, std::unique_ptr<juce::Component> screen,
                                            PushOptions options)
{
    return push(context, std::move(screen), options, design);
}

runtime::Task<void> KelvantoNavigator::push(juce::Component& context, std::unique_ptr<juce::Component> screen,
                                            PushOptions options, RouteDesign routeDesign)
{
    auto* navigator = Navigator::nearest(context);
    if (navigator == nullptr) {
        runtime::Completer<void> failed;
        failed.fail(runtime::Error(runtime::ErrorKind::other, "A screen was opened from a view that is not inside a navigator"));
        return failed.task();
    }

    const auto chosen = plan(options, routeDesign);
    // A form sheet never gets refused here, since plan() clears its replace flag.
    if (chosen.replace && asksFromBelowTheTop(*navigator, context)) {
        runtime::Completer<void> refused;
        refused.fail(runtime::Error(runtime::ErrorKind::other, "A page that is closing or covered asked to be replaced"));
        return refused.task();
    }
    std::unique_ptr<Route> route;
    switch (chosen.kind) {
    case PushRouteKind::formSheet:
        // Without a sheet host above the context the sheet still opens; nothing is pushed back.
        route = std::make_unique<FormSheetRoute>(context, std::move(screen), SheetHost::nearest(context), navigator->scheduler());
        break;
    case PushRouteKind::crossDissolve:
        route = std::make_unique<CrossDissolveRoute>(std::move(screen));
        break;
    case PushRouteKind::applePage:
        route = std::make_unique<ApplePageRoute>(std::move(screen), chosen.fullscreenDialog);
        break;
    case PushRouteKind::standardPage:
        route = std::make_unique<StandardPageRoute>(std::move(screen), chosen.fullscreenDialog);
        break;
    }
    return chosen.replace ? navigator->replace(std::move(route)) : navigator->push(std::move(route));
}

}  // namespace kelvanto
