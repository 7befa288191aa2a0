#pragma once
// Pull-to-refresh around a vertical list: mouse drags that pull the list down past its top, and
// wheel or touch-pad scrolling up at its top, feed the state machine of RefreshIndicatorController;
// the spinner slides in from the top edge over the list. The list scrolls by wheel and by mouse drag.

#include "runtime/Scheduler.h"
#include "utils/painters/shadow_painter.h"
#include "widgets/draggable_scroll_behavior.h"
#include "widgets/refresh_indicator_controller.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

// The circular refresh spinner: an arc of a given share of the circle, or spinning without end.
class RefreshSpinner : public juce::Component {
public:
    static constexpr float size = 40.0f;
    static constexpr float strokeWidth = 2.0f;

    explicit RefreshSpinner(runtime::Scheduler& scheduler);
    ~RefreshSpinner() override;

    // A determinate arc (share 0 to 1 of the circle), or none to spin.
    void setValue(std::optional<double> share, juce::Colour colour);
    void paint(juce::Graphics& g) override;

private:
    runtime::Scheduler& scheduler_;
    runtime::ScheduledWork ticking_;
    std::optional<double> share_;
    juce::Colour colour_;
    double phase_ = 0.0;  // turns, while spinning
    ShadowPainter shadow_;
};

class KelvantoRefreshIndicator : public juce::Component {
public:
    static constexpr float displacement = 40.0f;
    // One wheel unit in points, as JUCE's viewport scrolls.
    static constexpr float wheelPointsPerUnit = 14.0f * 16.0f;
    static constexpr runtime::Milliseconds wheelGestureGap{150};

    // `content` is the scrolled list (not owned); `onRefresh` starts the refresh.
    KelvantoRefreshIndicator(juce::Component& content, RefreshIndicatorController::OnRefresh onRefresh);
    KelvantoRefreshIndicator(juce::Component& content, RefreshIndicatorController::OnRefresh onRefresh,
                             runtime::Scheduler& scheduler);
    ~KelvantoRefreshIndicator() override;

    juce::Viewport& viewport() { return viewport_; }
    RefreshIndicatorController& controller() { return controller_; }
    // Where the spinner is drawn now (empty while the mode is none).
    juce::Rectangle<float> spinnerBounds() const;

    void resized() override;
    // The list's mouse events reach these too (the indicator listens to the viewport).
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    void update();
    double extentBefore() const { return static_cast<double>(viewport_.getViewPositionY()); }
    double visibleExtent() const { return static_cast<double>(viewport_.getMaximumVisibleHeight()); }

    runtime::Scheduler& scheduler_;
    juce::Viewport viewport_;
    // A mouse drag scrolls the list as a finger does; pulled down at its top it pulls to refresh.
    DraggableScrollBehavior dragScrolling_{viewport_};
    RefreshIndicatorController controller_;
    RefreshSpinner spinner_;
    bool pointerDown_ = false;
    bool dragging_ = false;
    float lastScreenY_ = 0.0f;
    bool wheelGesture_ = false;
    runtime::ScheduledWork wheelEnd_;
};

}  // namespace kelvanto
