/*
 * Paints the failure page: a heading and, below it, the message and advice as one text, centred in
 * a column.
 */
#include "screens/app/startup_error_page.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {

StartupErrorPage::StartupErrorPage(juce::String message, juce::String advice)
    : message_(std::move(message)),
      advice_(std::move(advice))
{
    setOpaque(true);
}

void StartupErrorPage::paint(juce::Graphics& g)
{
    g.fillAll(Theme::pageBackground);
    auto area = getLocalBounds().toFloat().reduced(32.0f);
    // Caps the column at 520: a window 800 wide leaves 736 after the margins, then 520, centred.
    area = area.withSizeKeepingCentre(std::min(area.getWidth(), 520.0f), area.getHeight());
    StyledText heading(title, text_themes::textTheme.headline5.withColour(Theme::titleGrey), juce::Justification::centredTop);
    StyledText body(message_ + "\n\n" + advice_, text_themes::textTheme.bodyText1, juce::Justification::centredTop);
    heading.layout(area.getWidth());
    body.layout(area.getWidth());
    const float total = heading.height() + 16.0f + body.height();
    // Text taller than the area starts at its top, so the heading stays visible.
    const float top = area.getY() + std::max(0.0f, (area.getHeight() - total) / 2.0f);
    heading.draw(g, {area.getX(), top});
    body.draw(g, {area.getX(), top + heading.height() + 16.0f});
}

}  // namespace kelvanto
