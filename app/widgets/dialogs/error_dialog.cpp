/*
 * Builds the message dialog in its constructor, adding icon, title, message and button in the
 * order they are read. The icon path comes from dialogTypeIcon. The message and the button are
 * also kept as pointers, which the accessors hand out.
 */
#include "widgets/dialogs/error_dialog.h"

#include "services/links/link_settings.h"
#include "services/links/open_link.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/dialog_layout.h"

namespace kelvanto {

juce::String dialogTypeIcon(DialogType type)
{
    switch (type) {
    case DialogType::warning:
        return "assets/images/general/icon-warning.png";
    case DialogType::error:
        return "assets/images/general/icon-alert.png";
    }
    // Reached only by a value outside the two enumerators; the path is then empty.
    return {};
}

ErrorDialog::ErrorDialog(DialogType type, juce::String message, juce::String title, juce::String buttonTitle,
                         bool showPrivacyPolicy, std::function<void()> onPressed)
    : DialogContent(DialogFrameStyle::standard),
      type_(type),
      onPressed_(std::move(onPressed))
{
    using namespace dialog_layout;
    setMargins({verticalMargin, 16, verticalMargin, 16});
    setMaximumWidth(maximumWidth);
    addPicture(dialogTypeIcon(type), 0);
    addParagraph(title, text_themes::textTheme.headline5.withColour(Theme::titleGrey), textSpacing);

    // Stays empty without the privacy flag, so the message is then a plain paragraph. The link's
    // callback captures nothing and does not depend on this dialog's lifetime.
    std::optional<ParagraphView::Link> link;
    if (showPrivacyPolicy)
        link = ParagraphView::Link{privacyPolicyLinkText, text_themes::textTheme.bodyText2.withColour(Theme::accentRed),
                                   [] { static_cast<void>(openLink(LinkSettings::websitePage(privacyPolicyPath))); }};
    message_ = &addParagraph(message, messageStyle(), textSpacing, std::move(link));

    // The callback is read from the member at the moment of the press.
    button_ = &addButton(
        {buttonTitle, KelvantoButtonStyle::cancel, KelvantoButtonSize::small, false, [this] { runThenClose(onPressed_); }, true},
        buttonsGap);
}

}  // namespace kelvanto
