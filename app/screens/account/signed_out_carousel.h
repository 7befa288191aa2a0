#pragma once
// SignedOutCarouselWidget: three pages that tell what an account brings (a picture, a title and a
// sentence), moved by dragging with the mouse and settling on the nearest page, with the page
// dots below: three white dots and a grey one that follows the pager's position as it moves.

#include "runtime/AnimationController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kelvanto {

enum class SignedOutCarouselType { drumKits, sync, handedness };

struct SignedOutCarouselPage {
    const char* image;
    const char* title;
    const char* text;
    static const SignedOutCarouselPage& of(SignedOutCarouselType type);
};

class SignedOutCarouselWidget : public juce::Component {
public:
    static constexpr int pageCount = 3;
    static constexpr int dotSize = 8;
    static constexpr int dotStep = 16;
    static constexpr int dotStripWidth = 40;
    static constexpr int textMargin = 40;
    static constexpr runtime::Milliseconds settleDuration{300};
    static inline const juce::Colour titleColour{0xFF464646};
    static inline const juce::Colour selectedDot{0xFFC9C9C9};

    SignedOutCarouselWidget();
    explicit SignedOutCarouselWidget(runtime::Scheduler& scheduler);
    ~SignedOutCarouselWidget() override;

    // The pager's position in pages (0 the first page; 0.5 half-way to the second).
    double pagePosition() const { return position_.value(); }
    void setPagePosition(double position);
    // The left edge of the grey dot, from the left of the dot strip.
    float selectedDotX() const { return static_cast<float>(dotStep * pagePosition()); }
    juce::Rectangle<int> dotStrip() const { return dots_; }

    // The gaps that follow the window's width (wider than 375 points: the larger ones).
    static bool isWide(int windowWidth) { return windowWidth > 375; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void paintPage(juce::Graphics& g, int index, juce::Rectangle<float> area) const;
    bool wide() const;

    runtime::AnimationController position_;
    runtime::Subscription listening_;
    juce::Rectangle<int> pager_, dots_;
    double dragStartPosition_ = 0.0;
    bool dragging_ = false;
};

}  // namespace kelvanto
