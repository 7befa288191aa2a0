#include "widgets/navigation/route.h"

#include "widgets/navigation/navigator.h"
#include "widgets/scroll_keys.h"

namespace kelvanto {

Route::Route(std::unique_ptr<juce::Component> page)
    : page_(std::move(page))
{
    jassert(page_ != nullptr);
}

Route::~Route()
{
    if (layer_)
        layer_->removeAllChildren();
    // A route that never reached a stack, or whose navigator went away, still ends its wait.
    completion_.complete();
}

RouteLayer::RouteLayer(Route& route)
    : route_(route)
{
    setWantsKeyboardFocus(true);
    // A click on the layer itself (a barrier, a page still sliding in) leaves the focus where it is.
    setMouseClickGrabsKeyboardFocus(false);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
}

void RouteLayer::setBarrierOpacity(float opacity)
{
    if (opacity == barrierOpacity_)
        return;
    barrierOpacity_ = opacity;
    if (!route_.barrierColour().isTransparent())
        repaint();
}

void RouteLayer::paint(juce::Graphics& g)
{
    const auto colour = route_.barrierColour();
    if (colour.isTransparent() || barrierOpacity_ <= 0.0f)
        return;
    g.fillAll(colour.withMultipliedAlpha(barrierOpacity_));
}

void RouteLayer::mouseUp(const juce::MouseEvent& event)
{
    // A tap on the barrier itself (not on the page), pressed and released without a drag.
    if (event.eventComponent != this || !event.mouseWasClicked() || !route_.barrierDismissible())
        return;
    if (auto* navigator = route_.navigator(); navigator != nullptr && navigator->topRoute() == &route_)
        navigator->maybePop();
}

bool RouteLayer::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::tabKey) {
        if (!hasKeyboardFocus(false))
            return false;
        const auto stops = createKeyboardFocusTraverser()->getAllComponents(this);
        if (stops.empty())
            return false;
        (key.getModifiers().isShiftDown() ? stops.back() : stops.front())->grabKeyboardFocus();
        return true;
    }
    auto* list = findPageScrollView(route_.page());
    return list != nullptr && scrollViewByKey(*list, key);
}

}  // namespace kelvanto
