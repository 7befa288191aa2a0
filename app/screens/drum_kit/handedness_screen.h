#pragma once
// HandednessScreen: the page where the player chooses a left- or right-handed setup for the
// selected kit: the kit picture (mirrored for a left-handed kit) above the left/right switch.
// Leaving after a change asks whether the change goes to every preset.

#include "screens/drum_kit/kit_holders.h"
#include "screens/drum_kit/settings_leave_guard.h"
#include "widgets/drum_kit/handedness_widget.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class HandednessScreen : public juce::Component {
public:
    static constexpr double pictureScale = 0.75;
    static constexpr const char* prompt = "Please select the setup you play with.";

    explicit HandednessScreen(KitHolders holders);
    ~HandednessScreen() override;

    bool changed() const { return changed_; }
    HandednessWidget& handednessWidget();
    DrumKitWidget& picture();
    PageScaffold& scaffold() { return *scaffold_; }

    // The apply dialog's two actions (they read the selected kit's flag, already applied).
    static void applyToAll(DrumKitModel& drumKits);
    static void onlyThisKit(const DrumKitModel& drumKits);

    void resized() override;

private:
    class Card;

    KitHolders holders_;
    bool changed_ = false;
    Card* card_ = nullptr;
    std::unique_ptr<PageScaffold> scaffold_;
    std::unique_ptr<SettingsLeaveGuard> leaveGuard_;
};

}  // namespace kelvanto
