#pragma once
// ActivityIndicator: the busy dialog (a spinner and a message on the dark frame) shown while the
// app works; the player cannot close it, only its caller.

#include "widgets/activity_spinner.h"
#include "widgets/dialogs/dialog_content.h"

namespace kelvanto {

class ActivityIndicator : public DialogContent {
public:
    static constexpr int boxWidth = 213;
    static constexpr int boxHeight = 160;
    static constexpr float spinnerRadius = 26.0f;

    explicit ActivityIndicator(juce::String message);

    ActivitySpinner& spinner() { return spinner_; }

private:
    ActivitySpinner spinner_;
};

}  // namespace kelvanto
