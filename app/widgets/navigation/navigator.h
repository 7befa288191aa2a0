#pragma once
// Navigator: a stack of routes shown one over another inside this component, with an overlay
// layer on top of every route (toasts). push() and replace() animate the new route in, pop()
// animates the top route out; each route's wait ends exactly once, when it is popped, replaced
// or removed. A route takes clicks once it is fully in. Keyboard focus moves to the new top route
// (unless one of its fields took it as it arrived); Escape asks the top route to close
// (maybePop), and a navigator that cannot close anything lets Escape reach the navigator around it.

#include "widgets/navigation/route.h"
#include "widgets/overlay_host.h"

#include "runtime/Scheduler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kelvanto {

class Navigator : public juce::Component, public OverlayProvider {
public:
    // Animations run on `scheduler`'s frame tick; it must outlive the navigator.
    Navigator();
    explicit Navigator(runtime::Scheduler& scheduler);
    ~Navigator() override;

    // The navigator that holds `context`: `context` itself when it is one, else its nearest
    // ancestor that is; null when there is none.
    static Navigator* nearest(juce::Component& context);

    // The first route, shown at once without a transition. Only on an empty navigator.
    void setInitialRoute(std::unique_ptr<Route> route);

    // Animates the route in on top; the returned wait ends when the route is closed.
    runtime::Task<void> push(std::unique_ptr<Route> route);
    // Animates the route in and takes the current top route off the stack: its wait ends now, and
    // its page goes once the new route is fully shown. On an empty navigator: a push.
    runtime::Task<void> replace(std::unique_ptr<Route> route);
    // Closes the top route, unless it is the only one (false then).
    bool pop();
    // Closes every route above the first one: the top one with its transition, the others at once.
    void popToFirst();
    // Back navigation: closes the top route when there is one below it and its guard allows it.
    enum class PopResult { popped, refused, nothingToPop };
    PopResult maybePop();
    // Closes this route: the top one with its transition (never the only one), one further down
    // at once. False when the route is no longer on this navigator's stack.
    bool popRoute(Route& route);
    // Takes a route off the stack at once, wherever it is (no transition); its wait ends.
    // False when the route is not on this navigator's stack.
    bool removeRoute(Route& route);
    // Back navigation for one route (its page's back or "Done" control): closes `route` when it is
    // on the stack with a route below it and its guard allows it. A route that is already closing
    // is left alone, so a second click never reaches the route beneath.
    PopResult maybePopRoute(Route& route);

    // The route on the stack whose page is `component` or holds it; null when there is none (also
    // when the component's route is closing).
    Route* routeHolding(const juce::Component& component) const;
    // True while `component` is on the page of a route that has left the stack and is still
    // playing its exit or waiting for its replacement.
    bool isClosing(const juce::Component& component) const;
    // Closes the route whose page holds `component`, on the nearest navigator that has one; false
    // when none does (the page is gone or already closing). Never closes another page's route.
    static bool closeRouteHolding(juce::Component& component);

    bool canPop() const { return routes_.size() > 1; }
    size_t routeCount() const { return routes_.size(); }
    Route* topRoute() const { return routes_.empty() ? nullptr : routes_.back().get(); }
    Route* routeAt(size_t index) const { return index < routes_.size() ? routes_[index].get() : nullptr; }
    // True while `page` is the page of a route on the stack or of one still leaving it.
    bool isShowingPage(const juce::Component& page) const;
    // True while any route is entering or leaving.
    bool isAnimating() const;

    // The layer above every route: toasts add their entries here. Only the entries take clicks.
    OverlayHost& overlay() { return overlay_; }
    OverlayHost* overlayHost() override { return &overlay_; }

    runtime::Scheduler& scheduler() const { return scheduler_; }

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void install(Route& route, double initialValue);
    // Puts the route on top and starts its entrance.
    void animateIn(std::unique_ptr<Route> route);
    void startExit(std::unique_ptr<Route> route);
    void routeStatusChanged(Route& route, runtime::AnimationStatus status);
    void releaseReplacedBy(Route& route);
    void finishExitLater(Route& route);
    void finishExit(Route& route);
    void takeOffStack(Route& route);
    void layoutRoute(Route& route);
    void updateVisibility();
    void focusTopRoute();
    void keepOverlayOnTop();

    runtime::Scheduler& scheduler_;
    std::vector<std::unique_ptr<Route>> routes_;
    // Popped routes still playing their exit, and replaced routes waiting for the new one.
    std::vector<std::unique_ptr<Route>> leaving_;
    // Replaced routes with the route whose entrance they wait for.
    std::vector<std::pair<Route*, Route*>> replacedUntilShown_;
    OverlayHost overlay_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto
