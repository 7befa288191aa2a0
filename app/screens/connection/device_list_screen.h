#pragma once
// DeviceListScreen: the connected devices, one row each, in the host's order; while none is
// listed, the searching animation. "Connection" cross-fades to the connection screen in its
// place; "Done" sends the selected kit's pads to the host and closes the screen.

#include "runtime/AppScope.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "widgets/draggable_scroll_behavior.h"
#include "widgets/kelvanto_button.h"
#include "widgets/page_scaffold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

namespace kelvanto {

class DeviceConnectedItem;
class NoSensorsAnimationWidget;
class SensorsModel;

// "1 Device", else the number and " Devices" ("0 Devices").
juce::String deviceCountTitle(size_t deviceCount);

class DeviceListScreen : public juce::Component, public runtime::TaskOwner {
public:
    // `target` is the navigator the screen was pushed on; `scope` and `scheduler` must outlive it.
    DeviceListScreen(juce::Component::SafePointer<juce::Component> target, runtime::AppScope& scope,
                     runtime::Scheduler& scheduler);
    ~DeviceListScreen() override;

    PageScaffold& scaffold() { return scaffold_; }
    KelvantoButton& doneButton();
    // The rows in list order.
    std::vector<DeviceConnectedItem*> rows() const;
    bool showsSearchAnimation() const;
    // What the list says while no device is connected (empty while there are rows).
    juce::String emptyListText() const;

    // "Done": the kit's pads to the host, then the screen closes; a failed read keeps it open.
    runtime::Task<void> done();
    // "Connection".
    void showConnectionScreen();

    void resized() override;

private:
    class Body;

    void sensorsChanged();

    juce::Component::SafePointer<juce::Component> target_;
    runtime::AppScope& scope_;
    runtime::Scheduler& scheduler_;
    SensorsModel& sensors_;
    Body* body_;
    PageScaffold scaffold_;
    runtime::Subscription sensorsListener_;
};

}  // namespace kelvanto
