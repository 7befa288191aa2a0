/*
 * Fills a standard dialog with a heading, a question and two buttons, of which only the exit
 * button runs the caller's callback.
 */
#include "screens/electronic_drum_kit/exit_configuration_dialog.h"

#include "utils/styles/text_theme.h"

namespace kelvanto {

ExitConfigurationDialog::ExitConfigurationDialog(std::function<void()> onExit)
    : DialogContent(DialogFrameStyle::standard),
      onExit_(std::move(onExit))
{
    setMargins({28, 16, 36, 16});
    addParagraph("Exit Configuration", text_themes::textTheme.headline6, 0);
    addParagraph("You haven't assigned all drum parts. Are you sure you want to exit configuration?",
                 text_themes::textTheme.bodyText1, 32);
    addButton({"Exit", KelvantoButtonStyle::primary, KelvantoButtonSize::small, false,
               [this] {
                   // The dialog may go away once closed: keep the callback first.
                   auto exitAction = onExit_;
                   // Nothing after this line may use a member; only the local copy of the callback
                   // is still sure to exist.
                   close();
                   // Calling an empty std::function throws, so without a callback the button just
                   // closes the dialog.
                   if (exitAction)
                       exitAction();
               },
               true},
              36);
    addButton({"Cancel", KelvantoButtonStyle::secondary, KelvantoButtonSize::small, false, [this] { close(); }, true}, 16);
}

}  // namespace kelvanto
