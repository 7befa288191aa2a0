/*
 * Stacks a title, a button and an optional extra component in a vertically centred column. The
 * constructor creates or takes over the child components, resized() places them and stores the
 * title's rectangle, and paint() draws the title into that stored rectangle. The title therefore
 * has no place of its own until the first resize.
 */
#include "screens/tabs/account_signed_out_placeholder.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_button.h"

namespace kelvanto {

AccountSignedOutPlaceholder::AccountSignedOutPlaceholder(std::unique_ptr<juce::Component> extraContent, SignUpLocation location,
                                                         juce::String title)
    : location_(location), title_(std::move(title)), extra_(std::move(extraContent))
{
    logIn_ = std::make_unique<KelvantoButton>(KelvantoButton::Options{"Log in", KelvantoButtonStyle::primary});
    addAndMakeVisible(*logIn_);
    if (extra_)
        addAndMakeVisible(*extra_);
}

// Defaulted here rather than in the header, which only forward-declares KelvantoButton; unique_ptr
// needs the complete type to delete it.
AccountSignedOutPlaceholder::~AccountSignedOutPlaceholder() = default;

void AccountSignedOutPlaceholder::resized()
{
    auto area = getLocalBounds().reduced(16);
    const auto& title = text_themes::textTheme.headline5;
    const int titleHeight = static_cast<int>(std::ceil(title.lineHeightInPoints()));
    const auto button = logIn_->preferredSize();
    const int extraHeight = extra_ ? 44 : 0;
    // The second gap and the 44-point slot count only when there is extra content: a 24-point
    // title and a 48-point button give 24 + 24 + 48 = 96, or 156 with it.
    const int total = titleHeight + 24 + button.getHeight() + (extra_ ? 16 + extraHeight : 0);
    area = area.withSizeKeepingCentre(area.getWidth(), std::min(area.getHeight(), total));
    titleArea_ = area.removeFromTop(titleHeight).toFloat();
    area.removeFromTop(24);
    logIn_->setBounds(area.removeFromTop(button.getHeight()).withSizeKeepingCentre(std::min(area.getWidth(), button.getWidth()), button.getHeight()));
    if (extra_) {
        area.removeFromTop(16);
        extra_->setBounds(area.removeFromTop(extraHeight));
    }
}

void AccountSignedOutPlaceholder::paint(juce::Graphics& g)
{
    drawStyledLine(g, title_, text_themes::textTheme.headline5.withColour(Theme::titleGrey), titleArea_, juce::Justification::centred);
}

}  // namespace kelvanto
