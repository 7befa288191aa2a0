/*
 * Draws a settings row and divides its width: insets first, then the chevron and its gap from the
 * right, then the title and its gap from the left, with the rest for the trailing content. paint
 * and trailingArea make the same division separately, so a change to one must be made in the
 * other, or an inline component will sit elsewhere than the text it replaces. Taps and dimming
 * come from the base class.
 */
#include "widgets/profile_widget.h"

#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

#include <cmath>

namespace kelvanto {
namespace {

const TextStyle& rowStyle()
{
    return text_themes::textTheme.bodyText1;
}

}  // namespace

ProfileWidget::ProfileWidget(juce::String title, juce::String trailingText, bool chevron, std::function<void()> onTap)
    : Pressable(std::move(onTap)),
      title_(std::move(title)),
      trailingText_(std::move(trailingText)),
      chevron_(chevron)
{
}

void ProfileWidget::setTrailingText(const juce::String& text)
{
    if (text == trailingText_)
        return;
    trailingText_ = text;
    repaint();
}

void ProfileWidget::setTrailingComponent(juce::Component* component, int height)
{
    trailingComponent_ = component;
    trailingHeight_ = height;
    if (component != nullptr)
        addAndMakeVisible(*component);
    // Places the component at once, since the row's own size has not changed.
    resized();
}

float ProfileWidget::titleWidth(float contentWidth) const
{
    // Rounded up so that the title's last fraction of a point still fits, but held to the width
    // there is.
    return juce::jmin(contentWidth, std::ceil(rowStyle().font().getStringWidthFloat(title_)));
}

// The trailing content takes everything right of the title and its gap, so a long address shows
// whole wherever the row has room for it.
juce::Rectangle<int> ProfileWidget::trailingArea() const
{
    auto content = getLocalBounds().reduced(horizontalInset, 0);
    if (chevron_)
        content.removeFromRight(chevronWidth + chevronGap);
    // With a chevron, a row 343 wide leaves 343 - 32 - 15 = 296; a title of 80 and its gap take
    // 96, so 200 remain. A title that fills the row leaves a width of 0, not a negative one.
    const int title = static_cast<int>(titleWidth(static_cast<float>(content.getWidth())));
    return content.withTrimmedLeft(juce::jmin(content.getWidth(), title + titleGap));
}

void ProfileWidget::resized()
{
    if (trailingComponent_ != nullptr)
        trailingComponent_->setBounds(trailingArea().withSizeKeepingCentre(trailingArea().getWidth(), trailingHeight_));
}

int ProfileWidget::preferredHeight() const
{
    // For a line height of 22 this gives 48 + 22 = 70.
    return 2 * verticalInset + juce::roundToInt(rowStyle().lineHeightInPoints());
}

void ProfileWidget::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(bounds, cornerRadius);
    auto content = bounds.reduced(static_cast<float>(horizontalInset), 0.0f);
    if (chevron_) {
        const auto chevron = content.removeFromRight(static_cast<float>(chevronWidth))
                                 .withSizeKeepingCentre(static_cast<float>(chevronWidth), static_cast<float>(chevronHeight));
        auto& bundle = AssetBundle::shared();
        // The display's pixel scale goes into the image request, and never less than 1.
        const auto scale = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        g.drawImage(bundle.getImage(chevronKey, scale), chevron, juce::RectanglePlacement::centred);
        content.removeFromRight(static_cast<float>(chevronGap));
    }
    const auto title = titleWidth(content.getWidth());
    drawStyledLine(g, title_, rowStyle(), content.removeFromLeft(title), juce::Justification::centredLeft);
    content.removeFromLeft(juce::jmin(content.getWidth(), static_cast<float>(titleGap)));
    // A trailing component paints itself as a child, so the text is left out beneath it.
    if (trailingComponent_ == nullptr)
        drawStyledLine(g, trailingText_, rowStyle(), content, juce::Justification::centredRight);
}

}  // namespace kelvanto
