#include "widgets/drum_kit/drum_kit_settings_dialog.h"

#include "widgets/dialogs/dialog_layout.h"

namespace kelvanto {
namespace {

KelvantoButton::Options smallButton(const juce::String& title, KelvantoButtonStyle style, std::function<void()> onPressed)
{
    return {title, style, KelvantoButtonSize::small, false, std::move(onPressed), true};
}

// Closes the dialog, then runs the action (the dialog is gone when it runs).
std::function<void()> closeThen(DialogContent& dialog, const std::function<void()>& action)
{
    return [&dialog, action] {
        // Closing may delete the dialog and this button with it: run a copy of the action.
        const auto run = action;
        dialog.close();
        if (run)
            run();
    };
}

}  // namespace

DrumKitSettingsDialog::DrumKitSettingsDialog(std::function<void()> onApplyToAll, std::function<void()> onOnlyThisKit)
    : DialogContent(DialogFrameStyle::standard),
      onApplyToAll_(std::move(onApplyToAll)),
      onOnlyThisKit_(std::move(onOnlyThisKit))
{
    setMargins({28, 16, 36, 16});
    addParagraph("Apply Changes", dialog_layout::titleStyle(), 0);
    addParagraph("Would you like to apply these changes to all drum kits?", dialog_layout::messageStyle(), 32);
    applyToAll_ = &addButton(smallButton("Apply to all", KelvantoButtonStyle::primary, closeThen(*this, onApplyToAll_)), 36);
    onlyThisKit_ = &addButton(smallButton("Only this drum kit", KelvantoButtonStyle::secondary, closeThen(*this, onOnlyThisKit_)),
                              buttonSpacing);
}

}  // namespace kelvanto
