/*
 * Picks the viewport that scroll keys should move and turns one key press into a new vertical
 * position for it. A depth-first walk of the page finds the viewport, and the key handler works on
 * whatever view it is given, so a caller checks the search result for null before passing it on.
 */
#include "widgets/scroll_keys.h"

#include <algorithm>

namespace kelvanto {
namespace {

constexpr int lineStep = 40;

void findLargestScrollView(juce::Component& parent, juce::Viewport*& largest, int& largestArea)
{
    for (auto* child : parent.getChildren()) {
        if (!child->isVisible())
            continue;
        // The strict comparison with a start of 0 skips views without area and keeps the first of
        // two equal ones.
        if (auto* view = dynamic_cast<juce::Viewport*>(child); view != nullptr && view->getViewedComponent() != nullptr &&
            view->canScrollVertically() && view->getWidth() * view->getHeight() > largestArea) {
            largest = view;
            largestArea = view->getWidth() * view->getHeight();
        }
        findLargestScrollView(*child, largest, largestArea);
    }
}

}  // namespace

juce::Viewport* findPageScrollView(juce::Component& page)
{
    if (!page.isShowing())
        return nullptr;
    juce::Viewport* largest = nullptr;
    int largestArea = 0;
    findLargestScrollView(page, largest, largestArea);
    return largest;
}

bool scrollViewByKey(juce::Viewport& view, const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown() || view.getViewedComponent() == nullptr)
        return false;
    const int top = view.getViewPositionY();
    const int end = std::max(0, view.getViewedComponent()->getHeight() - view.getViewHeight());
    // A view 600 high pages by 560; one 60 high still moves by 40, not 20.
    const int page = std::max(lineStep, view.getViewHeight() - lineStep);
    const int code = key.getKeyCode();
    int target = top;
    if (code == juce::KeyPress::upKey)
        target = top - lineStep;
    else if (code == juce::KeyPress::downKey)
        target = top + lineStep;
    else if (code == juce::KeyPress::pageUpKey)
        target = top - page;
    else if (code == juce::KeyPress::pageDownKey)
        target = top + page;
    else if (code == juce::KeyPress::homeKey)
        target = 0;
    else if (code == juce::KeyPress::endKey)
        target = end;
    else
        return false;
    // A scroll key counts as handled even when the view is already at that end.
    view.setViewPosition(view.getViewPositionX(), std::clamp(target, 0, end));
    return true;
}

}  // namespace kelvanto
