#pragma once
// HandednessWidget: the left/right choice of the selected kit: a segmented switch "Left-handed",
// "Right-handed" that follows the kit's flag. A change applies to the selected kit at once, then
// runs the owner's action; after each change the switch ignores input for 500 ms.

#include "state/drum_kit_model.h"
#include "runtime/Task.h"
#include "widgets/kelvanto_switch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

class HandednessWidget : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr runtime::Milliseconds inputPause{500};

    HandednessWidget(DrumKitModel& drumKits, std::function<void()> onChanged);
    ~HandednessWidget() override;

    bool enabled() const { return enabled_; }
    KelvantoSwitch& kelvantoSwitch() { return switch_; }
    // What a tap on option `index` does (0 left-handed, 1 right-handed).
    runtime::Task<void> optionChosen(int index);

    void resized() override;

private:
    void setEnabled(bool enabled);

    DrumKitModel& drumKits_;
    std::function<void()> onChanged_;
    KelvantoSwitch switch_;
    bool enabled_ = true;
    runtime::ScheduledWork reenable_;
    runtime::Subscription modelListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvanto
