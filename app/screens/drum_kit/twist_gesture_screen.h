#pragma once
// TwistGestureScreen: the page where the player turns the twist gestures of the selected kit on or
// off: twisting the stick to the left plays the open hi-hat, the snare's rim shot or the ride's
// bell. Each toggle applies to the selected kit at once; after each change the toggles ignore
// input for 500 ms. Leaving after a change asks whether the changes go to every preset.

#include "screens/drum_kit/kit_holders.h"
#include "screens/drum_kit/settings_leave_guard.h"
#include "widgets/page_scaffold.h"
#include "widgets/platform_switch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace kelvanto {

// One row: title and description on the left, the switch on the right.
class TwistGestureRow : public juce::Component {
public:
    TwistGestureRow(juce::String title, juce::String description, bool value, std::function<void(bool)> onChanged);

    PlatformSwitch& toggle() { return switch_; }
    const juce::String& title() const { return title_; }
    static int preferredHeight();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::String title_;
    juce::String description_;
    PlatformSwitch switch_;
};

class TwistGestureScreen : public juce::Component {
public:
    static constexpr runtime::Milliseconds inputPause{500};
    static constexpr const char* explanation =
        "This setting allows you to play an alternative drum or cymbal sound if you twist the drumstick to the left when "
        "you hit the drum or cymbal.";

    explicit TwistGestureScreen(KitHolders holders);
    ~TwistGestureScreen() override;

    const std::map<DrumKitSettingType, bool>& changedSettings() const { return changedSettings_; }
    bool enabled() const { return enabled_; }
    // The rows in order: hi-hat, snare, ride; empty without a selected kit.
    const std::vector<TwistGestureRow*>& rows() const { return rows_; }
    PageScaffold& scaffold() { return *scaffold_; }

    // One toggle: ignored while input pauses; otherwise recorded and applied to the selected kit.
    void applyDrumKitSettings(DrumKitSettingType setting, bool value);

    // The apply dialog's two actions for the changes made on the page.
    static void applyToAll(DrumKitModel& drumKits, const std::map<DrumKitSettingType, bool>& changes);
    static void onlyThisKit(const std::map<DrumKitSettingType, bool>& changes);

    void resized() override;

private:
    class Body;

    void setEnabled(bool enabled);
    void refreshValues();

    KitHolders holders_;
    std::map<DrumKitSettingType, bool> changedSettings_;
    bool enabled_ = true;
    std::vector<TwistGestureRow*> rows_;
    std::unique_ptr<PageScaffold> scaffold_;
    std::unique_ptr<SettingsLeaveGuard> leaveGuard_;
    runtime::ScheduledWork reenable_;
    runtime::Subscription modelListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto
