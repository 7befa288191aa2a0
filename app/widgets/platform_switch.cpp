/*
 * Draws a switch from an animated position, 0 for off and 1 for on, kept apart from the logical
 * value. A tap only reports the wanted value; setValue stores it and starts the slide, and each
 * step of the slide repaints.
 */
#include "widgets/platform_switch.h"

#include "runtime/Task.h"

namespace kelvanto {
namespace {

constexpr float knobInset = 2.0f;

}  // namespace

// The position starts at the end that matches the value, so a new switch appears without sliding.
PlatformSwitch::PlatformSwitch(bool value, juce::Colour activeColour, std::function<void(bool)> onChanged)
    : value_(value),
      activeColour_(activeColour),
      onChanged_(std::move(onChanged)),
      position_(runtime::taskScheduler(), slideDuration, value ? 1.0 : 0.0)
{
    setSize(width, height);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    positionListener_ = position_.addListener([this] { repaint(); });
}

void PlatformSwitch::setValue(bool value)
{
    if (value == value_)
        return;
    value_ = value;
    position_.animateTo(value ? 1.0 : 0.0);
    repaint();
}

void PlatformSwitch::paint(juce::Graphics& g)
{
    const auto track = getLocalBounds().toFloat().withSizeKeepingCentre(static_cast<float>(width), static_cast<float>(height));
    const auto t = static_cast<float>(position_.value());
    g.setColour(inactiveTrack.interpolatedWith(activeColour_, t));
    g.fillRoundedRectangle(track, track.getHeight() / 2.0f);
    // The knob is 31 - 4 = 27 wide and travels 51 - 27 - 4 = 20, so its left edge runs from 2 to
    // 22.
    const auto knobSize = track.getHeight() - 2.0f * knobInset;
    const auto travel = track.getWidth() - knobSize - 2.0f * knobInset;
    const juce::Rectangle<float> knob(track.getX() + knobInset + travel * t, track.getY() + knobInset, knobSize, knobSize);
    juce::Path knobShape;
    knobShape.addEllipse(knob);
    juce::DropShadow(juce::Colours::black.withAlpha(0.15f), 4, {0, 2}).drawForPath(g, knobShape);
    g.setColour(juce::Colours::white);
    g.fillEllipse(knob);
}

void PlatformSwitch::mouseUp(const juce::MouseEvent& event)
{
    if (!inputEnabled_ || !getLocalBounds().contains(event.getPosition()))
        return;
    // value_ stays unchanged here, so an owner that refuses the change has nothing to undo.
    if (onChanged_)
        onChanged_(!value_);
}

}  // namespace kelvanto
