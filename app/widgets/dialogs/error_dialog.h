#pragma once
// ErrorDialog: the message dialog: the icon of its type, a title, the message (followed directly
// by the "privacy policy" link when asked for) and one button, which runs the optional callback
// while the dialog is shown and closes it afterwards.

#include "widgets/dialogs/dialog_content.h"

#include <functional>

namespace kelvanto {

enum class DialogType { warning, error };

// The icon of each dialog type.
juce::String dialogTypeIcon(DialogType type);

class ErrorDialog : public DialogContent {
public:
    static constexpr const char* privacyPolicyLinkText = "privacy policy";
    static constexpr const char* privacyPolicyPath = "/pages/privacy-notice";
    // A long message wraps instead of stretching the dialog across the window.
    static constexpr int maximumWidth = 420;

    ErrorDialog(DialogType type, juce::String message, juce::String title, juce::String buttonTitle, bool showPrivacyPolicy,
                std::function<void()> onPressed = nullptr);

    DialogType type() const { return type_; }
    ParagraphView& messageView() const { return *message_; }
    KelvantoButton& button() const { return *button_; }

private:
    DialogType type_;
    std::function<void()> onPressed_;
    ParagraphView* message_ = nullptr;
    KelvantoButton* button_ = nullptr;
};

}  // namespace kelvanto
