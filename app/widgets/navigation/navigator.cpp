/*
 * Keeps a stack of routes and carries each one from entrance to removal. An open route is in
 * routes_; once popped, replaced or removed it moves to leaving_, which owns it until finishExit()
 * frees it. install() ties a route's animation to layoutRoute() and routeStatusChanged(), so the
 * end of an entrance or exit drives what follows. Whatever changes the stack calls
 * updateVisibility() before focusTopRoute(), because focus is given only to a layer that is
 * showing.
 */
#include "widgets/navigation/navigator.h"

#include "runtime/Task.h"

#include <algorithm>

namespace kelvanto {

Navigator::Navigator()
    : Navigator(runtime::taskScheduler())
{
}

Navigator::Navigator(runtime::Scheduler& scheduler)
    : scheduler_(scheduler),
      overlay_(scheduler)
{
    addAndMakeVisible(overlay_);
}

// Clearing alive_ first turns every finishExit() still posted into a no-op. Routes in leaving_ had
// their waits ended by takeOffStack(), so only those in routes_ are completed here. The layers are
// detached before the routes that own them are destroyed.
Navigator::~Navigator()
{
    *alive_ = false;
    // Every route still here ends its wait; their pages go with them.
    for (auto& route : routes_)
        route->completion_.complete();
    removeAllChildren();
    leaving_.clear();
    routes_.clear();
}

Navigator* Navigator::nearest(juce::Component& context)
{
    if (auto* navigator = dynamic_cast<Navigator*>(&context))
        return navigator;
    return context.findParentComponentOfClass<Navigator>();
}

void Navigator::setInitialRoute(std::unique_ptr<Route> route)
{
    jassert(routes_.empty());
    auto& installed = *route;
    routes_.push_back(std::move(route));
    // Starting at 1.0 without forward() leaves the layer's clicks on; animateIn() switches them
    // off and relies on the completed status to restore them.
    install(installed, 1.0);
    updateVisibility();
    focusTopRoute();
}

runtime::Task<void> Navigator::push(std::unique_ptr<Route> route)
{
    // Taken before the move, after which this pointer is empty.
    auto wait = route->completed();
    animateIn(std::move(route));
    return wait;
}

void Navigator::animateIn(std::unique_ptr<Route> route)
{
    if (auto* covered = topRoute(); covered != nullptr && covered->layer_) {
        // Read before focusTopRoute() below moves the focus away from the covered page.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        covered->focusWhenCovered_ = focused != nullptr && covered->layer_->isParentOf(focused) ? focused : nullptr;
    }
    auto& pushed = *route;
    routes_.push_back(std::move(route));
    install(pushed, 0.0);
    // A page on its way in takes no clicks yet: the second click of a double click that opened it
    // would land on whatever of it slides under the pointer (a "Resend code" the player never saw).
    pushed.layer_->setInterceptsMouseClicks(true, false);
    pushed.animation()->forward();
    updateVisibility();
    focusTopRoute();
}

runtime::Task<void> Navigator::replace(std::unique_ptr<Route> route)
{
    if (routes_.empty())
        return push(std::move(route));

    auto replaced = std::move(routes_.back());
    routes_.pop_back();
    // The route is already off routes_ here, so code reached through leftStack() or the ended wait
    // sees the stack without it.
    takeOffStack(*replaced);
    Route* replacedRoute = replaced.get();
    leaving_.push_back(std::move(replaced));
    // The replaced route may itself still have been entering in place of another. If B replaced A
    // and C now replaces B, A was waiting for B's entrance and is released here.
    releaseReplacedBy(*replacedRoute);

    // The replaced page stays under the new one until the new one is fully shown.
    replacedUntilShown_.push_back({replacedRoute, route.get()});
    auto wait = route->completed();
    // The pair above is recorded first, so that the completed status of this entrance finds it.
    animateIn(std::move(route));
    return wait;
}

void Navigator::popToFirst()
{
    // Takes out the route just below the top until two are left: A, B, C, D becomes A, B, D, then
    // A, D, and pop() animates D out. With a single route the loop is skipped and pop() does
    // nothing.
    while (routes_.size() > 2)
        removeRoute(*routes_[routes_.size() - 2]);
    pop();
}

bool Navigator::pop()
{
    if (routes_.size() <= 1)
        return false;
    auto popped = std::move(routes_.back());
    routes_.pop_back();
    startExit(std::move(popped));
    updateVisibility();
    focusTopRoute();
    return true;
}

bool Navigator::popRoute(Route& route)
{
    if (topRoute() == &route)
        return pop();
    return removeRoute(route);
}

Navigator::PopResult Navigator::maybePop()
{
    if (routes_.size() <= 1)
        return PopResult::nothingToPop;
    if (!routes_.back()->allowsPopByUser())
        return PopResult::refused;
    pop();
    return PopResult::popped;
}

bool Navigator::removeRoute(Route& route)
{
    const auto found =
        std::find_if(routes_.begin(), routes_.end(), [&route](const auto& entry) { return entry.get() == &route; });
    if (found == routes_.end())
        return false;
    auto removed = std::move(*found);
    routes_.erase(found);
    takeOffStack(*removed);
    // Hidden at once, since this path plays no exit animation.
    removed->layer_->setVisible(false);
    // The page may be running the code that removed it: it goes once that code has returned.
    leaving_.push_back(std::move(removed));
    // The reference stays valid after the move, as leaving_ now owns the route. Pages waiting for
    // this route's entrance are let go, because that entrance no longer matters.
    releaseReplacedBy(route);
    finishExitLater(route);
    updateVisibility();
    focusTopRoute();
    return true;
}

Navigator::PopResult Navigator::maybePopRoute(Route& route)
{
    const bool onStack =
        std::any_of(routes_.begin(), routes_.end(), [&route](const auto& entry) { return entry.get() == &route; });
    if (!onStack || routes_.size() <= 1)
        return PopResult::nothingToPop;
    if (!route.allowsPopByUser())
        return PopResult::refused;
    return popRoute(route) ? PopResult::popped : PopResult::nothingToPop;
}

namespace {

bool pageHolds(const Route& route, const juce::Component& component)
{
    return &route.page() == &component || route.page().isParentOf(&component);
}

}  // namespace

Route* Navigator::routeHolding(const juce::Component& component) const
{
    // A component inside a nested navigator is also held by the outer navigator's page, so the
    // outer one answers with the route that contains the whole nested navigator.
    for (const auto& route : routes_)
        if (pageHolds(*route, component))
            return route.get();
    return nullptr;
}

bool Navigator::isClosing(const juce::Component& component) const
{
    return std::any_of(leaving_.begin(), leaving_.end(),
                       [&component](const auto& route) { return pageHolds(*route, component); });
}

bool Navigator::closeRouteHolding(juce::Component& component)
{
    for (auto* navigator = nearest(component); navigator != nullptr;
         navigator = navigator->findParentComponentOfClass<Navigator>()) {
        // Stops the search instead of going outward: a second click on a closing page of a nested
        // navigator would otherwise close the route around that navigator.
        if (navigator->isClosing(component))
            return false;
        if (auto* route = navigator->routeHolding(component))
            return navigator->popRoute(*route);
    }
    return false;
}

bool Navigator::isShowingPage(const juce::Component& page) const
{
    const auto holds = [&page](const auto& route) { return &route->page() == &page; };
    return std::any_of(routes_.begin(), routes_.end(), holds) || std::any_of(leaving_.begin(), leaving_.end(), holds);
}

bool Navigator::isAnimating() const
{
    const auto animating = [](const auto& route) { return route->animation() != nullptr && route->animation()->isAnimating(); };
    return std::any_of(routes_.begin(), routes_.end(), animating) || std::any_of(leaving_.begin(), leaving_.end(), animating);
}

void Navigator::resized()
{
    for (auto& route : routes_)
        layoutRoute(*route);
    // Leaving routes are laid out too, so a page in mid-exit follows a change of size.
    for (auto& route : leaving_)
        layoutRoute(*route);
    overlay_.setBounds(getLocalBounds());
}

// A refusal by the top route's guard counts as handled, so Escape does not travel on and close the
// route around this navigator.
bool Navigator::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // Nothing to close here: the navigator around this one (a sheet's host) may close its route.
    return maybePop() != PopResult::nothingToPop;
}

void Navigator::install(Route& route, double initialValue)
{
    route.navigator_ = this;
    route.animation_ = std::make_unique<runtime::AnimationController>(scheduler_, route.transitionDuration(), initialValue);
    route.animation_->setReverseDuration(route.reverseTransitionDuration());
    route.layer_ = std::make_unique<RouteLayer>(route);
    route.layer_->addAndMakeVisible(route.page());
    addAndMakeVisible(*route.layer_);
    // The layer just added went in front of the overlay, so the overlay is raised again for each
    // route.
    keepOverlayOnTop();
    route.animationListener_ = route.animation_->addListener([this, &route] { layoutRoute(route); });
    route.statusListener_ = route.animation_->addStatusListener(
        [this, &route](runtime::AnimationStatus status) { routeStatusChanged(route, status); });
    // Called once the page sits in its layer and before the first layout;
    // FadePageRoute::installed() needs that parent to add its flight, which the layout then
    // places.
    route.installed();
    layoutRoute(route);
}

void Navigator::startExit(std::unique_ptr<Route> route)
{
    auto& leaving = *route;
    takeOffStack(leaving);
    // Moved to leaving_ before reverse(), since routeStatusChanged() acts on the dismissed status
    // only for a route it finds there.
    leaving_.push_back(std::move(route));
    releaseReplacedBy(leaving);
    leaving.animation()->reverse();
}

void Navigator::routeStatusChanged(Route& route, runtime::AnimationStatus status)
{
    if (status == runtime::AnimationStatus::completed) {
        // A route replaced during its entrance keeps animating and can still complete while in
        // leaving_; the stack check keeps its clicks off.
        const bool onStack =
            std::any_of(routes_.begin(), routes_.end(), [&route](const auto& entry) { return entry.get() == &route; });
        if (route.layer_ && onStack)
            route.layer_->setInterceptsMouseClicks(true, true);
        // A completed opaque route now hides those beneath it.
        updateVisibility();
        releaseReplacedBy(route);
    }
    const bool isLeaving =
        std::any_of(leaving_.begin(), leaving_.end(), [&route](const auto& entry) { return entry.get() == &route; });
    if (status == runtime::AnimationStatus::dismissed && isLeaving)
        finishExitLater(route);
}

// Frees the pages that were kept visible under this route. It runs when the route is fully shown,
// and also when it leaves early, since a pair left behind would keep the replaced page forever.
void Navigator::releaseReplacedBy(Route& route)
{
    for (auto it = replacedUntilShown_.begin(); it != replacedUntilShown_.end();) {
        if (it->second == &route) {
            finishExitLater(*it->first);
            it = replacedUntilShown_.erase(it);
        } else
            ++it;
    }
}

void Navigator::finishExitLater(Route& route)
{
    // The route may be running the code that ended it (its animation, its page's button): it goes
    // once that code has returned.
    auto alive = alive_;
    // The callback holds its own share of the flag, so it can read it after the navigator is gone
    // and return without using this.
    scheduler_.post([this, alive, &route] {
        if (*alive)
            finishExit(route);
    });
}

void Navigator::finishExit(Route& route)
{
    const auto found =
        std::find_if(leaving_.begin(), leaving_.end(), [&route](const auto& entry) { return entry.get() == &route; });
    // Only the address has been compared so far, so a posting for a route already finished ends
    // here without touching it.
    if (found == leaving_.end())
        return;
    auto finished = std::move(*found);
    leaving_.erase(found);
    // Drops pairs that still name this route as the replaced one, before its pointer goes stale.
    std::erase_if(replacedUntilShown_, [&route](const auto& entry) { return entry.first == &route; });
    // The listeners go first, so no animation callback reaches the route while it is being taken
    // apart.
    finished->statusListener_.reset();
    finished->animationListener_.reset();
    removeChildComponent(finished->layer_.get());
    finished.reset();
    updateVisibility();
}

// Every route that is popped, replaced or removed passes here once, which is what ends its wait a
// single time; the destructor completes only those that never did.
void Navigator::takeOffStack(Route& route)
{
    // A route on its way out takes no more clicks: they would act on whatever is on top by then.
    if (route.layer_)
        route.layer_->setInterceptsMouseClicks(false, false);
    route.leftStack();
    route.completion_.complete();
}

void Navigator::layoutRoute(Route& route)
{
    if (!route.layer_)
        return;
    route.layer_->setBounds(getLocalBounds());
    // Reads the current value, so a resize in mid-transition keeps the page at its present stage.
    const double t = route.animation_ ? route.animation_->value() : 1.0;
    route.layoutPage(route.page(), route.layer_->getLocalBounds(), t);
    // The barrier follows the plain value, while the page may follow an eased one.
    route.layer_->setBarrierOpacity(static_cast<float>(t));
}

void Navigator::updateVisibility()
{
    // From the top down: a route is drawn until an opaque route above it is fully shown.
    bool covered = false;
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        auto& route = **it;
        route.layer_->setVisible(!covered);
        // Until an opaque route completes, the one below stays drawn. With A complete and B
        // entering above it, both are visible and everything under A is hidden; when B completes,
        // A is hidden too. Routes in leaving_ are not touched.
        if (route.isOpaque() && route.animation_ && route.animation_->isCompleted())
            covered = true;
    }
}

void Navigator::focusTopRoute()
{
    // A field of the new page that took the focus as it arrived keeps it.
    auto* top = topRoute();
    if (top == nullptr || !top->layer_ || !top->layer_->isShowing() || top->layer_->hasKeyboardFocus(true))
        return;
    // An uncovered page gets back the focus it had (the field the player was typing in).
    auto* remembered = top->focusWhenCovered_.getComponent();
    // Cleared so that the remembered field is used for one return only.
    top->focusWhenCovered_ = nullptr;
    if (remembered != nullptr && remembered->isShowing() && remembered->isEnabled() && remembered->getWantsKeyboardFocus())
        remembered->grabKeyboardFocus();
    else
        top->layer_->grabKeyboardFocus();
}

void Navigator::keepOverlayOnTop()
{
    overlay_.toFront(false);
}

}  // namespace kelvanto
