/*
 * Shows content as a sheet at the bottom of a navigator, sized by the content's own height.
 * SheetFrame is the page given to Route; it paints the shadow itself and clips only its inner
 * body. sheetBounds() gives the visible sheet, layoutPage() makes the page higher by shadowMargin,
 * and SheetFrame::resized() takes the same margin off again, so the three must agree on it.
 */
#include "widgets/navigation/modal_bottom_sheet_route.h"

#include "runtime/Curves.h"
#include "runtime/Error.h"
#include "utils/painters/shadow_painter.h"
#include "widgets/navigation/navigator.h"
#include "widgets/rounded_clip_effect.h"

#include <cmath>

namespace kelvanto {
namespace {

// Room above the sheet for its shadow.
constexpr int shadowMargin = 12;

// The sheet with its shadow: the body (background and content, clipped to the rounded top) sits
// below the shadow's margin.
class SheetFrame : public juce::Component {
public:
    explicit SheetFrame(std::unique_ptr<juce::Component> content)
        : content_(std::move(content)),
          clip_(ModalBottomSheetRoute::cornerRadius, true),
          // Elevation 8: a soft shadow around the sheet, strongest above its top edge.
          shadow_({{juce::Colour(0x24000000), {0.0f, -1.0f}, 10}, {juce::Colour(0x1F000000), {0.0f, -2.0f}, 4}})
    {
        body_.setComponentEffect(&clip_);
        body_.addAndMakeVisible(*content_);
        addAndMakeVisible(body_);
        // The frame itself takes no clicks, only its children do, so a click in the shadow's
        // margin is not caught by the sheet.
        setInterceptsMouseClicks(false, true);
    }
    // clip_ is declared after body_ and so destroyed before it; without this the body would still
    // point to a destroyed effect.
    ~SheetFrame() override { body_.setComponentEffect(nullptr); }

    juce::Component& content() const { return *content_; }

    void paint(juce::Graphics& g) override
    {
        const auto sheet = body_.getBounds().toFloat();
        juce::Path shape;
        shape.addRoundedRectangle(sheet.getX(), sheet.getY(), sheet.getWidth(), sheet.getHeight(),
                                  ModalBottomSheetRoute::cornerRadius, ModalBottomSheetRoute::cornerRadius, true, true, false,
                                  false);
        // Painted by the frame, not by the body, whose clip would cut the shadow off. The path
        // uses the body's bounds and corner radius so that the two outlines match.
        shadow_.paint(g, shape);
    }

    void resized() override
    {
        body_.setBounds(getLocalBounds().withTrimmedTop(shadowMargin));
        content_->setBounds(body_.getLocalBounds());
    }

private:
    class Body : public juce::Component {
    public:
        void paint(juce::Graphics& g) override { g.fillAll(ModalBottomSheetRoute::background); }
    };

    std::unique_ptr<juce::Component> content_;
    Body body_;
    RoundedClipEffect clip_;
    ShadowPainter shadow_;
};

}  // namespace

ModalBottomSheetRoute::ModalBottomSheetRoute(std::unique_ptr<juce::Component> content)
    : Route(std::make_unique<SheetFrame>(std::move(content)))
{
}

juce::Component& ModalBottomSheetRoute::content() const
{
    // The cast holds because the constructor passes a SheetFrame as the page.
    return static_cast<SheetFrame&>(page()).content();
}

juce::Rectangle<int> ModalBottomSheetRoute::sheetBounds(juce::Rectangle<int> area) const
{
    // Content higher than the area is cut to the area's height. With an area 600 high and content
    // of 200, the sheet's top lies at 400.
    const int height = std::min(area.getHeight(), std::max(0, content().getHeight()));
    return area.withTop(area.getBottom() - height);
}

void ModalBottomSheetRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    const auto sheet = sheetBounds(area);
    page.setBounds(sheet.withTop(sheet.getY() - shadowMargin));
    // The distance includes the margin, so the shadow leaves the area too: for a sheet of 200 the
    // page is 212 high and is moved down by 212 when remaining is 1, by 53 when it is 0.25.
    const double remaining = 1.0 - runtime::Curves::easeOut.transform(t);
    page.setTransform(
        juce::AffineTransform::translation(0.0f, static_cast<float>(std::round(remaining * (sheet.getHeight() + shadowMargin)))));
}

runtime::Task<void> showModalBottomSheet(juce::Component& context, std::unique_ptr<juce::Component> content)
{
    auto* navigator = Navigator::nearest(context);
    if (navigator == nullptr) {
        runtime::Completer<void> failed;
        failed.fail(runtime::Error(runtime::ErrorKind::other, "A sheet was opened from a view that is not inside a navigator"));
        return failed.task();
    }
    return navigator->push(std::make_unique<ModalBottomSheetRoute>(std::move(content)));
}

}  // namespace kelvanto
