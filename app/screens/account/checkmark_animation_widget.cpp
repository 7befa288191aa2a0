/*
 * Plays a one-shot check mark driven by a single animation controller. Joining a parent starts the
 * controller, each change of its value asks for a repaint, and paint() derives the tick's size and
 * opacity from that value, while the circle painter reads the same value through a callback.
 */
#include "screens/account/checkmark_animation_widget.h"

#include "runtime/Curves.h"
#include "runtime/Task.h"
#include "utils/images/asset_drawing.h"

namespace kelvanto {

CheckmarkAnimationWidget::CheckmarkAnimationWidget()
    : CheckmarkAnimationWidget(runtime::taskScheduler())
{
}

CheckmarkAnimationWidget::CheckmarkAnimationWidget(runtime::Scheduler& scheduler)
    : controller_(scheduler, duration),
      circle_([this] { return controller_.value(); })
{
    // Taps pass through to whatever lies beneath the mark.
    setInterceptsMouseClicks(false, false);
    listening_ = controller_.addListener([this] { repaint(); });
}

CheckmarkAnimationWidget::~CheckmarkAnimationWidget() = default;

// JUCE calls this on removal and on changes further up the tree too, hence the parent check and
// the flag.
void CheckmarkAnimationWidget::parentHierarchyChanged()
{
    // Runs once, from the moment the widget is part of a page.
    if (started_ || getParentComponent() == nullptr)
        return;
    started_ = true;
    controller_.animateTo(1.0, duration, runtime::Curves::easeOut);
}

juce::Rectangle<float> CheckmarkAnimationWidget::square() const
{
    return getLocalBounds().toFloat().withSizeKeepingCentre(static_cast<float>(side), static_cast<float>(side));
}

juce::Rectangle<float> CheckmarkAnimationWidget::tickBounds() const
{
    // The scale runs from 0.5 to 1: at value 0.5 it is 0.75, so the tick is 43.5 x 33 points
    // around the same centre.
    const auto growth = static_cast<float>(value() / 2.0 + 0.5);
    return square().withSizeKeepingCentre(tickWidth * growth, tickHeight * growth);
}

void CheckmarkAnimationWidget::paint(juce::Graphics& g)
{
    const auto v = static_cast<float>(value());
    if (v > 0.0f)
        drawAssetImage(g, tickKey, tickBounds(), v);
    circle_.paint(g, square());
}

}  // namespace kelvanto
