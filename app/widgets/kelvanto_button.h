#pragma once
// The app's pill-shaped button: seven styles (colour, border, shadows), three sizes (height and
// inset), a loading look with a spinner and a disabled look; a disabled or loading button ignores
// taps. It keeps no state of its own: the owner calls setOptions() with new values to rebuild it.
// Taps are a press and release inside; Return or Space activate it when it has keyboard focus.

#include "runtime/Scheduler.h"
#include "utils/painters/shadow_painter.h"
#include "widgets/activity_spinner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kelvanto {

enum class KelvantoButtonStyle { primary, primarySummary, secondary, cancel, cancelLight, selected, notSelected };
enum class KelvantoButtonSize { verySmall, small, regular };

class KelvantoButton : public juce::Component {
public:
    struct Options {
        juce::String title;
        KelvantoButtonStyle style = KelvantoButtonStyle::primary;
        KelvantoButtonSize size = KelvantoButtonSize::regular;
        bool loading = false;
        std::function<void()> onPressed{};
        bool enabled = true;
    };

    static constexpr float labelSize = 13.0f;
    static constexpr float pressedContentAlpha = 0.4f;

    explicit KelvantoButton(Options options);
    KelvantoButton(Options options, runtime::Scheduler& scheduler);

    void setOptions(Options options);
    const Options& options() const { return options_; }

    // Taps run onPressed only while enabled and not loading.
    bool isActive() const { return options_.enabled && !options_.loading; }
    bool isShowingPressed() const { return pressed_; }

    static float heightFor(KelvantoButtonSize size);
    // Left/right and top/bottom inset of the content.
    static juce::Point<float> insetFor(KelvantoButtonSize size);
    // At least the size's height in both directions, and the label plus the inset across.
    juce::Rectangle<int> preferredSize() const;

    juce::Colour backgroundColour() const;
    juce::Colour labelColour() const;
    int labelWeight() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaintWithFocusRing(); }
    void focusLost(FocusChangeType) override { repaintWithFocusRing(); }
    void moved() override;

private:
    // The focus ring runs outside the pill: its parent repaints that margin too.
    void repaintWithFocusRing();
    // Whether a layout change (a banner coming above) slid the button under the resting pointer a
    // moment ago: a press then was aimed at what stood there before, such as the second click of
    // a double click, and is ignored.
    bool movedUnderPointerJustNow() const;

    void rebuild();
    void setPressed(bool pressed);
    juce::Path pillPath() const;

    Options options_;
    ActivitySpinner spinner_;
    ShadowPainter shadows_;
    juce::Image innerShadow_;  // the pressed-in look of the selected style
    bool pressed_ = false;
    juce::Rectangle<int> lastScreenBounds_;
    std::optional<juce::uint32> movedUnderPointerAt_;
};

}  // namespace kelvanto
