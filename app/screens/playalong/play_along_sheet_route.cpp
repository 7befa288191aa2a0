/*
 * Wraps a sheet's content in a frame that paints the shadow and the rounded background, and slides
 * that frame up from the bottom of the navigator's area. The frame's height comes from the content
 * and its width from the navigator. The route's layoutPage places the frame for each transition
 * value.
 */
#include "screens/playalong/play_along_sheet_route.h"

#include "runtime/Curves.h"
#include "utils/painters/shadow_painter.h"
#include "widgets/navigation/navigator.h"

namespace kelvanto {
namespace {

// The sheet's frame: shadow, rounded top and background behind the content.
class SheetFrame : public juce::Component {
public:
    static constexpr int shadowRoom = 12;

    // The content must not be null and must already have its size, since the frame's size is taken
    // from it here. Content 300 high gives a frame of 312, the top 12 being room for the shadow.
    explicit SheetFrame(std::unique_ptr<juce::Component> content)
        : content_(std::move(content))
    {
        addAndMakeVisible(*content_);
        // Elevation 8: a soft key shadow above the sheet's top edge.
        shadow_.setShadows({{juce::Colour(0x33000000), {0.0f, -2.0f}, 8}, {juce::Colour(0x1F000000), {0.0f, -1.0f}, 16}});
        setSize(content_->getWidth(), content_->getHeight() + shadowRoom);
    }

    void paint(juce::Graphics& g) override
    {
        const auto sheet = getLocalBounds().withTrimmedTop(shadowRoom).toFloat();
        juce::Path shape;
        // The four flags round the top two corners and leave the bottom two square.
        shape.addRoundedRectangle(sheet.getX(), sheet.getY(), sheet.getWidth(), sheet.getHeight(),
                                  PlayAlongSheetRoute::cornerRadius, PlayAlongSheetRoute::cornerRadius, true, true, false, false);
        shadow_.paint(g, shape);
        g.setColour(PlayAlongSheetRoute::background);
        g.fillPath(shape);
    }

    void resized() override { content_->setBounds(getLocalBounds().withTrimmedTop(shadowRoom)); }

private:
    std::unique_ptr<juce::Component> content_;
    ShadowPainter shadow_;
};

}  // namespace

PlayAlongSheetRoute::PlayAlongSheetRoute(std::unique_ptr<juce::Component> content)
    : Route(std::make_unique<SheetFrame>(std::move(content)))
{
}

// Only the top edge moves with t; the height stays fixed, capped at the area's. With a 312 high
// page in an area ending at 600, the top goes from 600 at t = 0, just out of view, to 288 at t =
// 1.
void PlayAlongSheetRoute::layoutPage(juce::Component& page, juce::Rectangle<int> area, double t)
{
    const int height = std::min(page.getHeight(), area.getHeight());
    const double shown = runtime::Curves::easeOut.transform(t);
    const int top = area.getBottom() - juce::roundToInt(shown * height);
    page.setBounds(area.getX(), top, area.getWidth(), height);
}

runtime::Task<void> showPlayAlongSheet(Navigator& leftPane, std::unique_ptr<juce::Component> content)
{
    return leftPane.push(std::make_unique<PlayAlongSheetRoute>(std::move(content)));
}

}  // namespace kelvanto
