#include "widgets/draggable_scroll_behavior.h"

namespace kelvanto {

DraggableScrollBehavior::DraggableScrollBehavior(juce::Viewport& viewport)
    : viewport_(&viewport)
{
    // JUCE's own drag scrolling (with momentum on a timer) stays off; this one follows the pointer.
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::never);
    viewport.addMouseListener(this, true);
}

DraggableScrollBehavior::~DraggableScrollBehavior()
{
    if (auto* viewport = viewport_.getComponent())
        viewport->removeMouseListener(this);
}

void DraggableScrollBehavior::mouseDown(const juce::MouseEvent& event)
{
    auto* viewport = viewport_.getComponent();
    if (viewport == nullptr || event.mods.isPopupMenu())
        return;
    pressed_ = true;
    dragging_ = false;
    startPosition_ = viewport->getViewPosition();
}

void DraggableScrollBehavior::mouseDrag(const juce::MouseEvent& event)
{
    auto* viewport = viewport_.getComponent();
    if (viewport == nullptr || !pressed_)
        return;
    // Measured on the screen: the content moves under the pointer while it scrolls.
    const auto distance = event.getScreenPosition() - event.getMouseDownScreenPosition();
    if (!dragging_ && distance.getDistanceFromOrigin() < dragThreshold)
        return;
    dragging_ = true;
    const auto canScrollX = viewport->canScrollHorizontally();
    const auto canScrollY = viewport->canScrollVertically();
    viewport->setViewPosition(startPosition_.x - (canScrollX ? distance.x : 0), startPosition_.y - (canScrollY ? distance.y : 0));
}

void DraggableScrollBehavior::mouseUp(const juce::MouseEvent&)
{
    pressed_ = false;
    dragging_ = false;
}

}  // namespace kelvanto
