#pragma once
// The page routes: how a full page enters and leaves its navigator.
// - ApplePageRoute: slides in from the right (a full-screen dialog: rises from the bottom).
// - StandardPageRoute: fades in while rising a little (the look of platforms without the Apple design).
// - CrossDissolveRoute: the page's opacity follows the transition, linear, 300 ms each way.
// - HeroDialogRoute: the first route of a form sheet; opacity through an ease-out curve, 300 ms,
//   over a barrier of black at 54 %.
// - FadePageRoute: opacity linear over 500 ms, over an opaque black barrier.

#include "widgets/navigation/route.h"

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

    explicit CrossDissolveRoute(std::unique_ptr<juce::Component> page) : Route(std::move(page)) {}

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
};

class HeroDialogRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{300};
    static inline const juce::Colour barrier{0x8A000000};  // black at 54 %

    // The page is built by `builder`, given the component the route is opened from.
    using Builder = std::function<std::unique_ptr<juce::Component>(juce::Component& context)>;
    HeroDialogRoute(juce::Component& context, const Builder& builder) : Route(builder(context)) {}

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return barrier; }
    bool isOpaque() const override { return false; }
};

class FadePageRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{500};

    explicit FadePageRoute(std::unique_ptr<juce::Component> page) : Route(std::move(page)) {}

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return juce::Colours::black; }
    bool isOpaque() const override { return false; }
};

}  // namespace kelvanto
