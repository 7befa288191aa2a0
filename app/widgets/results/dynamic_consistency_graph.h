#pragma once
// The gauge of the dynamic consistency card, 167 x 167: a white disc pressed in, a raised light disc
// inside it, and the two rings over both. The rings sweep in over 400 ms (ease-out), 600 ms after
// the gauge appears; new data is shown without a new sweep.

#include "models/classes/summary_dynamic_consistency.h"
#include "runtime/AnimationController.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class DynamicConsistencyGraph : public juce::Component {
public:
    static constexpr int size = 167;
    // The rings' strokes and shadows reach past the square by this much on every side; the view is
    // that much larger than the square, which sits in its middle.
    static constexpr int overflow = 12;
    static constexpr float innerDiscInset = 24.0f;
    static inline const juce::Colour innerDiscColour{Theme::cardBackground};
    static constexpr runtime::Milliseconds sweepDuration{400};
    static constexpr runtime::Milliseconds sweepDelay{600};

    DynamicConsistencyGraph(SummaryDynamicConsistency dynamicConsistency, runtime::Scheduler& scheduler);
    ~DynamicConsistencyGraph() override;

    void setDynamicConsistency(SummaryDynamicConsistency dynamicConsistency);
    // Places the view so that its square is `square`.
    void setSquare(juce::Rectangle<int> square) { setBounds(square.expanded(overflow)); }
    juce::Rectangle<int> square() const { return getBounds().reduced(overflow); }
    // The gauge animation's curved value.
    double progress() const { return animation_.value(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    SummaryDynamicConsistency dynamicConsistency_;
    runtime::AnimationController animation_;
    runtime::Subscription animationListening_;
    runtime::ScheduledWork pendingStart_;
    ShadowPainter innerDiscShadow_;
    juce::Image pressedIn_;  // the white disc's inner shadow, made when the size changes
};

}  // namespace kelvanto
