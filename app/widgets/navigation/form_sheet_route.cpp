/*
 * Presents a screen as a bottom sheet with its own navigator, clipped to rounded top corners. The
 * route hands its animation to the sheet host when installed and releases it when destroyed, while
 * layoutPage() turns the same kind of progress into a vertical shift.
 */
#include "widgets/navigation/form_sheet_route.h"

#include "runtime/Curves.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/page_routes.h"

#include <cmath>

namespace kelvanto {
namespace {

// The sheet: the page background with rounded top corners, and the sheet's own navigator in it,
// clipped to that shape.
class SheetFrame : public juce::Component {
public:
    SheetFrame(juce::Component& context, std::unique_ptr<juce::Component> screen, runtime::Scheduler& scheduler)
        : navigator_(scheduler),
          clip_(FormSheetRoute::cornerRadius, true)
    {
        // A lambda holding a unique_ptr could not be copied, so it carries the raw pointer and
        // passes ownership on when called. It may therefore run only once.
        auto* screenToShow = screen.release();
        navigator_.setInitialRoute(std::make_unique<HeroDialogRoute>(
            context, [screenToShow](juce::Component&) { return std::unique_ptr<juce::Component>(screenToShow); }));
        addAndMakeVisible(navigator_);
        setComponentEffect(&clip_);
    }
    // clip_ is destroyed before the Component base, so the effect is detached first.
    ~SheetFrame() override { setComponentEffect(nullptr); }

    Navigator& navigator() { return navigator_; }

    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }
    void resized() override { navigator_.setBounds(getLocalBounds()); }

private:
    Navigator navigator_;
    RoundedClipEffect clip_;
};

}  // namespace

FormSheetRoute::FormSheetRoute(juce::Component& context, std::unique_ptr<juce::Component> screen, SheetHost* host,
                               runtime::Scheduler& scheduler)
    : Route(std::make_unique<SheetFrame>(context, std::move(screen), scheduler)),
      host_(host)
{
}

FormSheetRoute::~FormSheetRoute()
{
    // The host can be deleted before the route, which is why it is looked up through a
    // SafePointer.
    if (auto* host = host_.getComponent(); host != nullptr && animation() != nullptr)
        host->releaseSheet(*animation());
}

Navigator& FormSheetRoute::innerNavigator() const
{
    // The cast relies on the constructor, which always passes a SheetFrame as the page.
    return static_cast<SheetFrame&>(page()).navigator();
}

void FormSheetRoute::installed()
{
    if (auto* host = host_.getComponent())
        host->followSheet(*animation());
}

void FormSheetRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    const auto sheet = area.withTrimmedTop(topGap);
    const double remaining = 1.0 - runtime::Curves::easeOut.transform(t);
    page.setBounds(sheet);
    // With an area 800 high at the origin, t = 0 shifts the sheet's top from 24 to 824, fully out
    // of view, and t = 1 leaves it in place. The bounds stay the same throughout, so the slide
    // does not lay out the inner navigator again.
    page.setTransform(juce::AffineTransform::translation(0.0f, static_cast<float>(std::round(remaining * area.getHeight()))));
}

}  // namespace kelvanto
