#pragma once
// KelvantoNavigator::push: the one way every screen of the app is opened, so that the same intent
// always opens the same way. Rules, first match wins:
// 1. A form sheet (Apple design only): a sheet rising over the nearest navigator's page, with its
//    own navigator; the sheet host above the context pushes its page back. `replace`,
//    `crossDissolve` and `showModal` are not used.
// 2. Otherwise a route: the cross-dissolve route when `crossDissolve` is set; else the Apple page
//    route (Apple design), a full-screen dialog when `showModal` is set; else the standard page
//    route, a full-screen dialog when `showModal` or `showFormSheetModal` is set.
// 3. With `replace` the route replaces the current route of the nearest navigator; otherwise it is
//    pushed on top. A context whose own route is closing or covered replaces nothing (the wait
//    fails).
// The returned wait ends when the shown route (or the sheet) has been closed.

#include "widgets/navigation/navigator.h"

#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

struct PushOptions {
    bool crossDissolve = false;
    bool replace = false;
    bool showFormSheetModal = false;
    bool showModal = false;
};

// Which design's routes the platform takes: Apple (macOS and iOS; this desktop build follows the
// macOS path) or the standard one of every other platform.
enum class RouteDesign { apple, standard };

enum class PushRouteKind { formSheet, crossDissolve, applePage, standardPage };

struct PushPlan {
    PushRouteKind kind;
    bool fullscreenDialog = false;
    bool replace = false;

    bool operator==(const PushPlan&) const = default;
};

class KelvantoNavigator {
public:
    // The design this build follows.
    static constexpr RouteDesign design = RouteDesign::apple;

    static runtime::Task<void> push(juce::Component& context, std::unique_ptr<juce::Component> screen, PushOptions options = {});
    static runtime::Task<void> push(juce::Component& context, std::unique_ptr<juce::Component> screen, PushOptions options,
                                    RouteDesign routeDesign);

    // The rules above, as a decision.
    static PushPlan plan(PushOptions options, RouteDesign routeDesign);

    KelvantoNavigator() = delete;
};

}  // namespace kelvanto
