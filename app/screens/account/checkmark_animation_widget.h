#pragma once
// CheckmarkAnimationWidget: the check mark of the account flows' completion pages. Once it is put
// in a page it runs once over one second (ease-out): the green tick grows from half its size to
// 58 x 44 points while it fades in, and the green circle closes around it, in a 104-point square.

#include "runtime/AnimationController.h"
#include "utils/painters/checkmark_circle_painter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class CheckmarkAnimationWidget : public juce::Component {
public:
    static constexpr int side = 104;
    static constexpr float tickWidth = 58.0f, tickHeight = 44.0f;
    static constexpr runtime::Milliseconds duration{1000};
    static constexpr const char* tickKey = "assets/images/account/checkmark-done.png";

    CheckmarkAnimationWidget();
    explicit CheckmarkAnimationWidget(runtime::Scheduler& scheduler);
    ~CheckmarkAnimationWidget() override;

    // The animation's value, 0 to 1 after the curve.
    double value() const { return controller_.value(); }
    bool hasStarted() const { return started_; }
    // Where the tick is drawn at the current value, in this component's coordinates.
    juce::Rectangle<float> tickBounds() const;
    // The 104-point square, centred in the component.
    juce::Rectangle<float> square() const;

    void paint(juce::Graphics& g) override;
    void parentHierarchyChanged() override;

private:
    runtime::AnimationController controller_;
    runtime::Subscription listening_;
    CheckmarkCirclePainter circle_;
    bool started_ = false;
};

}  // namespace kelvanto
