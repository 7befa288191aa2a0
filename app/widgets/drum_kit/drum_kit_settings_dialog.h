#pragma once
// DrumKitSettingsDialog: asks, when the player leaves a kit settings page after a change, whether
// the change goes to every preset ("Apply to all") or stays with the selected one ("Only this drum
// kit"). Each button closes the dialog first and then runs its action; closing it any other way
// runs neither.

#include "widgets/dialogs/dialog_content.h"

#include <functional>

namespace kelvanto {

class DrumKitSettingsDialog : public DialogContent {
public:
    static constexpr int buttonMinimumWidth = 216;

    DrumKitSettingsDialog(std::function<void()> onApplyToAll, std::function<void()> onOnlyThisKit);

    KelvantoButton& applyToAllButton() const { return *applyToAll_; }
    KelvantoButton& onlyThisKitButton() const { return *onlyThisKit_; }

private:
    std::function<void()> onApplyToAll_;
    std::function<void()> onOnlyThisKit_;
    KelvantoButton* applyToAll_ = nullptr;
    KelvantoButton* onlyThisKit_ = nullptr;
};

}  // namespace kelvanto
