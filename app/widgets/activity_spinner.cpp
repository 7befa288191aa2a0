/*
 * Animates a ring of fading spokes from the scheduler's time. Visibility and parent changes both
 * lead to one function that starts or stops the frame callback; the callback picks the leading
 * spoke, and painting derives the fading of the others from it.
 */
#include "widgets/activity_spinner.h"

#include "runtime/Task.h"

namespace kelvanto {

ActivitySpinner::ActivitySpinner(float radius, juce::Colour colour)
    : ActivitySpinner(radius, colour, runtime::taskScheduler())
{
}

ActivitySpinner::ActivitySpinner(float radius, juce::Colour colour, runtime::Scheduler& scheduler)
    : radius_(radius),
      colour_(colour),
      scheduler_(scheduler)
{
    setInterceptsMouseClicks(false, false);
    updateTicking();
}

ActivitySpinner::~ActivitySpinner()
{
    ticking_.cancel();
}

void ActivitySpinner::visibilityChanged()
{
    updateTicking();
}

void ActivitySpinner::parentHierarchyChanged()
{
    updateTicking();
}

void ActivitySpinner::updateTicking()
{
    const auto shouldTick = isVisible();
    // Repeated notifications must not register a second callback.
    if (shouldTick == isTicking_)
        return;
    isTicking_ = shouldTick;
    if (!shouldTick) {
        ticking_.cancel();
        return;
    }
    ticking_ = scheduler_.onEveryFrame([safe = juce::Component::SafePointer<ActivitySpinner>(this)](runtime::Milliseconds now) {
        if (safe == nullptr)
            return;
        // The position comes from the time within the current second, not from counting frames:
        // 250 ms gives 250 * 12 / 1000 = spoke 3.
        const auto spoke = static_cast<int>((now.count() % 1000) * spokeCount / 1000);
        if (spoke != safe->leadingSpoke_) {
            safe->leadingSpoke_ = spoke;
            safe->repaint();
        }
    });
}

void ActivitySpinner::paint(juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto spokeWidth = radius_ * 0.18f;
    const auto inner = radius_ * 0.5f;
    for (int i = 0; i < spokeCount; ++i) {
        // Older spokes fade: the leading one is opaque, the one behind it at 1/12.
        const auto age = (leadingSpoke_ - i + spokeCount) % spokeCount;
        // With spoke 3 leading, spoke 2 has age 1 and alpha 0.93, while spoke 4 has age 11 and
        // alpha 0.22.
        g.setColour(colour_.withMultipliedAlpha(1.0f - static_cast<float>(age) / spokeCount * 0.85f));
        juce::Path spoke;
        // Built pointing up from the origin, so rotating turns it about the centre before it is
        // moved there.
        spoke.addRoundedRectangle(-spokeWidth / 2.0f, -radius_, spokeWidth, radius_ - inner, spokeWidth / 2.0f);
        g.fillPath(spoke, juce::AffineTransform::rotation(juce::MathConstants<float>::twoPi * i / spokeCount).translated(centre));
    }
}

}  // namespace kelvanto
