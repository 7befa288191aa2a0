/*
 * Paints the log-out row itself and swaps its text for a centred spinner while busy, with the busy
 * flag deciding both.
 */
#include "screens/account/account_button.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/profile_widget.h"

namespace kelvanto {

AccountButton::AccountButton(std::function<void()> onTap)
    : Pressable(std::move(onTap)),
      spinner_(10.0f, Theme::bodyGrey)
{
    // The text is painted, not a child label, so the title gives assistive technology a name to
    // read.
    setTitle("Log Out");
    addChildComponent(spinner_);
    // Clicks on the spinner fall through to the button beneath it.
    spinner_.setInterceptsMouseClicks(false, false);
}

void AccountButton::setBusy(bool busy)
{
    busy_ = busy;
    spinner_.setVisible(busy);
    repaint();
}

void AccountButton::paint(juce::Graphics& g)
{
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), ProfileWidget::cornerRadius);
    if (!busy_)
        drawStyledLine(g, "Log Out", text_themes::textTheme.subtitle1,
                       getLocalBounds().reduced(ProfileWidget::horizontalInset, 0).toFloat(), juce::Justification::centredLeft);
}

void AccountButton::resized()
{
    spinner_.setBounds(getLocalBounds().withSizeKeepingCentre(24, 24));
}

}  // namespace kelvanto
