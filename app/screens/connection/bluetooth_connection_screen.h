#pragma once
// BluetoothConnectionScreen ("Connect to Devices") on the desktop: how to pair Bluetooth MIDI
// devices, a "Connect" button that asks the program to open the desktop's Bluetooth settings (or
// explain how to pair), and "Continue", which cross-fades to the device list in its place.

#include "runtime/AppScope.h"
#include "runtime/Scheduler.h"
#include "widgets/kelvanto_button.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class BluetoothConnectionScreen : public juce::Component {
public:
    static constexpr const char* title = "Connect to Devices";

    // `target` is the navigator the presenter pushed this screen on: "Cancel" closes its top
    // screen and "Continue" replaces this screen there. `scope` and `scheduler` must outlive it.
    BluetoothConnectionScreen(juce::Component::SafePointer<juce::Component> target, runtime::AppScope& scope,
                              runtime::Scheduler& scheduler);
    ~BluetoothConnectionScreen() override;

    // The numbered steps, in order.
    static const std::vector<std::pair<juce::String, juce::String>>& steps();

    PageScaffold& scaffold() { return scaffold_; }
    KelvantoButton& connectButton();
    KelvantoButton& continueButton();

    // The buttons' actions.
    void connect();
    void continueToDeviceList();
    void cancel();

    void resized() override;

private:
    class Body;

    juce::Component::SafePointer<juce::Component> target_;
    runtime::AppScope& scope_;
    runtime::Scheduler& scheduler_;
    Body* body_;
    PageScaffold scaffold_;
    runtime::Subscription bluetoothDevicesListener_;
};

}  // namespace kelvanto
