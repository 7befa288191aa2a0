#pragma once
// The app's segmented control: a pill-shaped track with two or more text options and a raised
// thumb under the selected one. A tap on another label or a drag of the thumb reports an index
// through onChanged; the owner then calls setSelectedIndex() with the index it accepts (the
// control keeps no selection of its own). The thumb slides to a new index over 200 ms.

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "utils/painters/shadow_painter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kelvanto {

class KelvantoSwitch : public juce::Component {
public:
    static constexpr float trackHeight = 40.0f;
    static constexpr float thumbInset = 4.0f;
    static constexpr float pillHeight = 32.0f;
    static constexpr runtime::Milliseconds slideDuration{200};

    KelvantoSwitch(juce::StringArray options, int selectedIndex, std::function<void(int)> onChanged);
    KelvantoSwitch(juce::StringArray options, int selectedIndex, std::function<void(int)> onChanged,
                   runtime::Scheduler& scheduler);

    // Rebuilds with the index the owner accepts.
    void setSelectedIndex(int selectedIndex);
    int selectedIndex() const { return selectedIndex_; }
    const juce::StringArray& options() const { return options_; }

    // Geometry for the current width W and n options.
    float segmentWidth() const;  // (W - 8) / n
    float targetPosition(int index) const;  // index x segment width
    juce::Rectangle<float> labelCell(int index) const;
    // The thumb's left edge as drawn now (during a slide, part way).
    float thumbPosition() const;
    bool isSliding() const { return slide_.isAnimating(); }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void moveThumbTo(float position, bool animate);
    float maximumPosition() const;
    std::optional<int> labelIndexAt(juce::Point<float> point) const;
    void report(int index);
    void renderTrack();

    juce::StringArray options_;
    int selectedIndex_;
    std::function<void(int)> onChanged_;

    // The thumb: the position it rests at (or is dragged to), where a slide started, and the index
    // its position was last computed for.
    float position_ = 0.0f;
    float slideFrom_ = 0.0f;
    int lastIndex_ = 0;
    int restingSegment_ = 0;
    bool laidOut_ = false;
    runtime::AnimationController slide_;
    runtime::Subscription slideListener_;

    bool dragging_ = false;
    bool dragStarted_ = false;
    float dragStartPosition_ = 0.0f;
    std::optional<int> pressedLabel_;

    juce::Image track_;
    ShadowPainter lowerPillShadows_;
    ShadowPainter upperPillShadows_;
};

}  // namespace kelvanto
