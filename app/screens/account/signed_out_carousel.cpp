/*
 * Draws pages of picture, title and text side by side and lets a drag move between them. The
 * fractional page in position_ is the shared state: paint shifts the pages by it, and its listener
 * repaints on a change. mouseDown stops a running movement and notes the start, mouseDrag follows
 * the pointer, and mouseUp animates to a whole page. resized sets the pager and dot areas that
 * painting and dragging rely on.
 */
#include "screens/account/signed_out_carousel.h"

#include "runtime/Task.h"
#include "utils/images/asset_bundle.h"
#include "utils/images/asset_drawing.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {

const SignedOutCarouselPage& SignedOutCarouselPage::of(SignedOutCarouselType type)
{
    static const std::array<SignedOutCarouselPage, 3> pages{{
        {"assets/images/account/sign-out-carousel0.png", "Drum Kits to Fit Many Genres",
         "Our hand-crafted drum kits are designed for different genres."},
        {"assets/images/account/sign-out-carousel1.png", "Sync Between Devices",
         "Access your selected drum kit from all your devices."},
        {"assets/images/account/sign-out-carousel2.png", "Set Handedness",
         "Update your drum kit layout to match your handedness."},
    }};
    // The enum value is the index, so the order of the table must match the order of the
    // enumerators.
    return pages[static_cast<size_t>(type)];
}

SignedOutCarouselWidget::SignedOutCarouselWidget()
    : SignedOutCarouselWidget(runtime::taskScheduler())
{
}

SignedOutCarouselWidget::SignedOutCarouselWidget(runtime::Scheduler& scheduler)
    : position_(scheduler, settleDuration, 0.0, 0.0, pageCount - 1)
{
    listening_ = position_.addListener([this] { repaint(); });
}

SignedOutCarouselWidget::~SignedOutCarouselWidget()
{
    // The listener captures this widget, so it is dropped first in the destruction.
    listening_.reset();
}

void SignedOutCarouselWidget::setPagePosition(double position)
{
    position_.setValue(position);
}

bool SignedOutCarouselWidget::wide() const
{
    const auto* top = getTopLevelComponent();
    // The window's width decides, so a narrow carousel in a wide window still gets the wide
    // spacing.
    return isWide(top != nullptr ? top->getWidth() : getWidth());
}

void SignedOutCarouselWidget::resized()
{
    auto area = getLocalBounds();
    // Works upwards from the bottom: margin, dots, gap, and the pager takes what is left.
    area.removeFromBottom(wide() ? 40 : 24);
    dots_ = area.removeFromBottom(dotSize).withSizeKeepingCentre(dotStripWidth, dotSize);
    area.removeFromBottom(wide() ? 28 : 16);
    pager_ = area;
}

void SignedOutCarouselWidget::paintPage(juce::Graphics& g, int index, juce::Rectangle<float> area) const
{
    const auto& page = SignedOutCarouselPage::of(static_cast<SignedOutCarouselType>(index));
    const auto titleStyle = text_themes::textTheme.headline4.withColour(titleColour);
    const auto textStyle = text_themes::textTheme.bodyText1.withColour(titleColour);
    StyledText title(page.title, titleStyle, juce::Justification::centredTop);
    title.layout(area.getWidth() - 2.0f * 16.0f);
    StyledText text(page.text, textStyle, juce::Justification::centredTop);
    text.layout(area.getWidth() - 2.0f * textMargin);
    // The texts are laid out first because their heights decide what the picture gets. In a narrow
    // window, a title of 30 and a text of 40 need 16 + 30 + 16 + 40 = 102, which leaves 298 of a
    // height of 400.
    const float below = (wide() ? 32.0f : 16.0f) + title.height() + 16.0f + text.height();

    // The picture takes the free height, scaled down to fit and never up.
    auto pictureArea = area.withHeight(juce::jmax(0.0f, area.getHeight() - below));
    const auto natural = AssetBundle::shared().logicalBounds(page.image);
    // A picture of 300 x 200 in an area of 240 x 298 gets the smallest of 1, 0.8 and 1.49, so it
    // is drawn at 240 x 160, resting on the bottom of its area.
    const float scale =
        juce::jmin(1.0f, pictureArea.getWidth() / natural.getWidth(), pictureArea.getHeight() / natural.getHeight());
    const auto picture = pictureArea.withSizeKeepingCentre(natural.getWidth() * scale, natural.getHeight() * scale)
                             .withY(pictureArea.getBottom() - natural.getHeight() * scale);
    // With no free height the scale is 0 and the picture is skipped; the texts are still drawn.
    if (scale > 0.0f)
        g.drawImage(AssetBundle::shared().getImage(page.image, assetScaleFor(g) * scale), picture,
                    juce::RectanglePlacement::centred);

    float y = pictureArea.getBottom() + (wide() ? 32.0f : 16.0f);
    title.draw(g, {area.getX() + 16.0f, y});
    y += title.height() + 16.0f;
    text.draw(g, {area.getX() + textMargin, y});
}

void SignedOutCarouselWidget::paint(juce::Graphics& g)
{
    {
        // The clip holds for the pages only. It ends with this block, as the dots lie below the
        // pager.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(pager_);
        const float width = static_cast<float>(pager_.getWidth());
        const float offset = static_cast<float>(pagePosition()) * width;
        for (int i = 0; i < pageCount; ++i) {
            // With a width of 400 and position 0.25, page 0 starts at -100 and page 1 at 300; page
            // 2 at 700 is outside and not painted.
            const auto area = pager_.toFloat().translated(static_cast<float>(i) * width - offset, 0.0f);
            if (area.intersects(pager_.toFloat()))
                paintPage(g, i, area);
        }
    }
    g.setColour(juce::Colours::white);
    for (int k = 0; k < pageCount; ++k)
        g.fillEllipse(dots_.toFloat().withWidth(dotSize).translated(static_cast<float>(dotStep * k), 0.0f));
    g.setColour(selectedDot);
    g.fillRoundedRectangle(dots_.toFloat().withWidth(dotSize).translated(selectedDotX(), 0.0f), dotSize / 2.0f);
}

void SignedOutCarouselWidget::mouseDown(const juce::MouseEvent&)
{
    // A settling animation would go on moving the position against the pointer. Stopped midway, it
    // can leave a fractional start.
    position_.stop();
    dragStartPosition_ = pagePosition();
    dragging_ = true;
}

void SignedOutCarouselWidget::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragging_ || pager_.getWidth() <= 0)
        return;
    // Dragging left moves forward: -100 points across a width of 400 adds 0.25.
    const double moved = -static_cast<double>(event.getDistanceFromDragStartX()) / pager_.getWidth();
    position_.setValue(juce::jlimit(0.0, static_cast<double>(pageCount - 1), dragStartPosition_ + moved));
}

void SignedOutCarouselWidget::mouseUp(const juce::MouseEvent&)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // Settles on the page the drag went towards once it moved a fifth of a page, else back.
    const double moved = pagePosition() - dragStartPosition_;
    // From page 0, a drag to 0.3 settles on 1 and one to 0.15 returns to 0. Rounding gives a whole
    // page to return to when the drag began between two.
    double target = std::round(dragStartPosition_);
    if (moved > 0.2)
        target = std::ceil(pagePosition());
    else if (moved < -0.2)
        target = std::floor(pagePosition());
    target = juce::jlimit(0.0, static_cast<double>(pageCount - 1), target);
    // The two calls differ in direction, so the target is compared with the current position, not
    // with the start of the drag.
    if (target >= pagePosition())
        position_.animateTo(target, settleDuration, runtime::Curves::easeOut);
    else
        position_.animateBack(target, settleDuration, runtime::Curves::easeOut);
}

}  // namespace kelvanto
