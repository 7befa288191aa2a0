#pragma once
// One entry of a Navigator's stack: the page it shows, how the page enters and leaves (its
// transition, driven by an AnimationController on the frame tick), the barrier painted behind it,
// and a guard that can refuse back navigation. The wait handed out by completed() ends exactly
// once, when the route is popped, replaced or removed.

#include "runtime/AnimationController.h"
#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

class Navigator;
class RouteLayer;

class Route {
public:
    explicit Route(std::unique_ptr<juce::Component> page);
    virtual ~Route();
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;

    juce::Component& page() const { return *page_; }

    virtual runtime::Milliseconds transitionDuration() const = 0;
    virtual runtime::Milliseconds reverseTransitionDuration() const { return transitionDuration(); }

    // Places the page within the navigator's `area` for the transition value `t` (0: not shown,
    // 1: fully shown; the route's own curve is applied here).
    virtual void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) = 0;

    // Painted over the routes below, faded in with the transition. Transparent: no barrier.
    virtual juce::Colour barrierColour() const { return juce::Colours::transparentBlack; }
    // Whether a tap on the barrier asks the navigator to close the route (through the guard).
    virtual bool barrierDismissible() const { return false; }
    // An opaque route hides the routes below once its entrance has finished.
    virtual bool isOpaque() const { return true; }
    virtual bool isFullscreenDialog() const { return false; }

    // Back navigation (Escape, a barrier tap, the back control) asks the guard first; a guard that
    // answers false keeps the route. A caller's own pop() is never refused.
    void setPopGuard(std::function<bool()> guard) { popGuard_ = std::move(guard); }
    bool allowsPopByUser() const { return !popGuard_ || popGuard_(); }

    // Ends when the route has been popped, replaced or removed (or its navigator went away).
    runtime::Task<void> completed() const { return completion_.task(); }
    bool isComplete() const { return completion_.isCompleted(); }

    // The transition's animation; null until a navigator installed the route.
    runtime::AnimationController* animation() const { return animation_.get(); }
    Navigator* navigator() const { return navigator_; }

protected:
    // Called once the route is on a navigator and has its animation (before it starts to run).
    virtual void installed() {}
    // Called once when the route leaves its navigator's stack (pop, replace or removal).
    virtual void leftStack() {}

private:
    friend class Navigator;

    std::unique_ptr<juce::Component> page_;
    std::function<bool()> popGuard_;
    runtime::Completer<void> completion_;
    std::unique_ptr<runtime::AnimationController> animation_;
    std::unique_ptr<RouteLayer> layer_;
    runtime::Subscription animationListener_;
    runtime::Subscription statusListener_;
    Navigator* navigator_ = nullptr;
    // What had the keyboard focus on this page when another page covered it; it gets the focus
    // back when the page is uncovered.
    juce::Component::SafePointer<juce::Component> focusWhenCovered_;
};

// The component a route lives in on its navigator: the barrier over the whole navigator with the
// page on top of it.
class RouteLayer : public juce::Component {
public:
    explicit RouteLayer(Route& route);

    // The barrier's share of its colour's alpha (the transition value).
    void setBarrierOpacity(float opacity);
    float barrierOpacity() const { return barrierOpacity_; }

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& event) override;
    // With the focus on the page itself (on none of its controls), Tab goes to the page's first
    // control and Shift+Tab to its last, never out of the page.
    // A scrolling key that nothing on the page took scrolls the page's list.
    bool keyPressed(const juce::KeyPress& key) override;

private:
    Route& route_;
    float barrierOpacity_ = 0.0f;
};

}  // namespace kelvanto
