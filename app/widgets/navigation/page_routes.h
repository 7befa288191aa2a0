#pragma once
// The page routes: how a full page enters and leaves its navigator.
// - ApplePageRoute: slides in from the right (a full-screen dialog: rises from the bottom).
// - StandardPageRoute: fades in while rising a little (the look of platforms without the Apple design).
// - CrossDissolveRoute: the page's opacity follows the transition, linear, 300 ms each way.
// - HeroDialogRoute: the first route of a form sheet; opacity through an ease-out curve, 300 ms,
//   over a barrier of black at 54 %.
// - FadePageRoute: opacity linear over 500 ms, over an opaque black barrier; optionally with a
//   PageFlight drawn over the page, outside its fade, while the route enters and leaves.

#include "widgets/navigation/route.h"

#include "runtime/Curves.h"
#include "utils/styles/theme.h"

namespace kelvanto {

class ApplePageRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{400};

    ApplePageRoute(std::unique_ptr<juce::Component> page, bool fullscreenDialog);

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    bool isFullscreenDialog() const override { return fullscreenDialog_; }

private:
    bool fullscreenDialog_;
};

class StandardPageRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{300};

    StandardPageRoute(std::unique_ptr<juce::Component> page, bool fullscreenDialog);

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    bool isFullscreenDialog() const override { return fullscreenDialog_; }

private:
    bool fullscreenDialog_;
};

class CrossDissolveRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{300};

    explicit CrossDissolveRoute(std::unique_ptr<juce::Component> page)
        : Route(std::move(page))
    {
    }

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
};

class HeroDialogRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{300};
    static inline const juce::Colour barrier{Theme::modalBarrier};

    // The page is built by `builder`, given the component the route is opened from.
    using Builder = std::function<std::unique_ptr<juce::Component>(juce::Component& context)>;
    HeroDialogRoute(juce::Component& context, const Builder& builder)
        : Route(builder(context))
    {
    }

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return barrier; }
    bool isOpaque() const override { return false; }
};

// A picture that moves between the page below and a fade route's page while the route enters
// and leaves (from where it was tapped into its place on the page, and back). It covers the route,
// is drawn over the page but not faded with it, and takes no clicks.
class PageFlight : public juce::Component {
public:
    PageFlight() { setInterceptsMouseClicks(false, false); }
    // The route's transition value through the route's curve: 0 not shown, 1 fully shown.
    virtual void flightMoved(double progress) = 0;
};

class FadePageRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{500};
    static constexpr runtime::Curve curve = runtime::Curves::linear;

    explicit FadePageRoute(std::unique_ptr<juce::Component> page, std::unique_ptr<PageFlight> flight = nullptr)
        : Route(std::move(page)),
          flight_(std::move(flight))
    {
    }

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return juce::Colours::black; }
    bool isOpaque() const override { return false; }

    PageFlight* flight() const { return flight_.get(); }

protected:
    void installed() override;

private:
    std::unique_ptr<PageFlight> flight_;
};

}  // namespace kelvanto
