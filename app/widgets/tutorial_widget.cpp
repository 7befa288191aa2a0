/*
 * Paints a pill-shaped link and opens its tutorial on a tap. Height and painting both rely on the
 * icons' logical sizes from the shared asset bundle. Painting cuts the icons and gaps off the two
 * ends of the row first and gives the title what is left.
 */
#include "widgets/tutorial_widget.h"

#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"

namespace kelvanto {
namespace {

constexpr float sidePadding = 24.0f;
constexpr float gap = 8.0f;
constexpr float verticalPadding = 4.0f;

float paintScale(juce::Graphics& g)
{
    // Never below 1, so a context that is scaled down still asks for a full-size image.
    return std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void drawAsset(juce::Graphics& g, const juce::String& key, juce::Rectangle<float> area, std::optional<juce::Colour> tint = {})
{
    auto& bundle = AssetBundle::shared();
    const auto image = bundle.getImage(key, paintScale(g));
    // An image that is not available leaves its place blank; the rest is still drawn.
    if (!image.isValid())
        return;
    if (tint) {
        // The icon's own colours are replaced: its shape filled with the tint.
        g.setColour(*tint);
        g.drawImage(image, area, juce::RectanglePlacement::centred, true);
    } else {
        g.drawImage(image, area, juce::RectanglePlacement::centred);
    }
}

}  // namespace

// The callback captures the type itself and not the widget, whose own fields are not yet set when
// the base class is built.
TutorialWidget::TutorialWidget(TutorialType type)
    : Pressable([type] { static_cast<void>(openTutorial(type)); }),
      type_(type)
{
    setTitle(tutorialTitle(type));
}

int TutorialWidget::preferredHeight() const
{
    const auto& bundle = AssetBundle::shared();
    const float content =
        std::max({bundle.logicalBounds(iconKey).getHeight(), text_themes::textTheme.subtitle2.lineHeightInPoints(),
                  bundle.logicalBounds(openWebsiteKey).getHeight()});
    // The tallest of icon, text and link icon decides: 24 gives 32 with the padding, unless the
    // minimum is larger.
    return std::max(minimumHeight, static_cast<int>(std::ceil(content + 2 * verticalPadding)));
}

void TutorialWidget::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(orange);
    // The half-point inset keeps the 1-point outline inside the widget. Half the height makes
    // fully round ends, up to a radius of 100.
    g.drawRoundedRectangle(bounds.reduced(0.5f), std::min(100.0f, bounds.getHeight() / 2.0f), 1.0f);

    const auto& bundle = AssetBundle::shared();
    auto row = bounds.reduced(sidePadding, verticalPadding);
    const auto iconSize = bundle.logicalBounds(iconKey);
    // Each removal shrinks the row, so the order of these steps sets the layout.
    drawAsset(g, iconKey,
              row.removeFromLeft(iconSize.getWidth()).withSizeKeepingCentre(iconSize.getWidth(), iconSize.getHeight()));
    row.removeFromLeft(gap);
    const auto openSize = bundle.logicalBounds(openWebsiteKey);
    drawAsset(g, openWebsiteKey,
              row.removeFromRight(openSize.getWidth())
                  .withSizeKeepingCentre(openSize.getWidth(), openSize.getHeight())
                  .translated(0, 1),
              orange);
    row.removeFromRight(gap);
    // Centred between the icons, so icons of unequal width shift the title off the pill's middle.
    drawStyledLine(g, tutorialTitle(type_), text_themes::textTheme.subtitle2.withColour(orange), row,
                   juce::Justification::centred);
}

}  // namespace kelvanto
