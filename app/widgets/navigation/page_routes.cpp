/*
 * Places a page for a transition value t, where 0 is out and 1 is in place. Each layoutPage()
 * turns t into an offset or an opacity and passes it to placeOffset() or placeFaded(). The result
 * depends only on t and the area, so the navigator can call it again on each animation step or
 * resize, and an exit is the same path with t running back.
 */
#include "widgets/navigation/page_routes.h"

#include "runtime/Curves.h"

#include <cmath>

namespace kelvanto {
namespace {

// Moves the page by a fraction of the area, keeping its size and hit tests with it.
void placeOffset(juce::Component& page, juce::Rectangle<int> area, double dx, double dy)
{
    // Offsets are rounded to whole units: 0.5 of a width of 375 is 187.5 and becomes 188.
    page.setBounds(area);
    page.setTransform(juce::AffineTransform::translation(static_cast<float>(std::round(dx * area.getWidth())),
                                                         static_cast<float>(std::round(dy * area.getHeight()))));
}

void placeFaded(juce::Component& page, juce::Rectangle<int> area, double opacity)
{
    page.setBounds(area);
    page.setTransform({});
    page.setAlpha(static_cast<float>(opacity));
}

}  // namespace

ApplePageRoute::ApplePageRoute(std::unique_ptr<juce::Component> page, bool fullscreenDialog)
    : Route(std::move(page)),
      fullscreenDialog_(fullscreenDialog)
{
}

void ApplePageRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    // With a width of 400 and an eased value of 0.75, the page stands 100 to the right of its
    // place; a full-screen dialog is offset downward by height instead.
    const double remaining = 1.0 - runtime::Curves::easeOut.transform(t);
    if (fullscreenDialog_)
        placeOffset(page, area, 0.0, remaining);
    else
        placeOffset(page, area, remaining, 0.0);
}

StandardPageRoute::StandardPageRoute(std::unique_ptr<juce::Component> page, bool fullscreenDialog)
    : Route(std::move(page)),
      fullscreenDialog_(fullscreenDialog)
{
}

void StandardPageRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    const double eased = runtime::Curves::easeOut.transform(t);
    // In an area 800 high an ordinary page starts 200 down, a dialog the full 800, and both fade
    // in as they rise.
    placeOffset(page, area, 0.0, fullscreenDialog_ ? 1.0 - eased : 0.25 * (1.0 - eased));
    page.setAlpha(static_cast<float>(eased));
}

void CrossDissolveRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    placeFaded(page, area, t);
}

void HeroDialogRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    placeFaded(page, area, runtime::Curves::easeOut.transform(t));
}

// Relies on the navigator having put the page in its layer already; without a parent the flight is
// not added.
void FadePageRoute::installed()
{
    // Over the page, in the route's layer, so that the page's fade leaves it alone.
    if (flight_ != nullptr)
        if (auto* layer = page().getParentComponent())
            layer->addAndMakeVisible(*flight_);
}

void FadePageRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    // Page and flight get the same curved value, so they stay in step.
    const double progress = curve.transform(t);
    placeFaded(page, area, progress);
    if (flight_ != nullptr) {
        flight_->setBounds(area);
        flight_->flightMoved(progress);
    }
}

}  // namespace kelvanto
