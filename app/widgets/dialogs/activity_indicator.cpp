/*
 * Builds a fixed 213 by 160 column: a 52-wide spinner starts 37 below the top and the message 16
 * below it, with no margins because the busy frame clears them.
 */
#include "widgets/dialogs/activity_indicator.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {

ActivityIndicator::ActivityIndicator(juce::String message)
    : DialogContent(DialogFrameStyle::busy),
      spinner_(spinnerRadius, Theme::white)
{
    setFixedSize(juce::Rectangle<int>(boxWidth, boxHeight));
    const int spinnerSize = static_cast<int>(2.0f * spinnerRadius);
    addItem({&spinner_, 37, [spinnerSize] { return spinnerSize; }, [spinnerSize](int) { return spinnerSize; }, false});
    addParagraph(message, text_themes::textTheme.subtitle1.withColour(Theme::white), 16);
}

}  // namespace kelvanto
