#pragma once
// ConnectionScreenPresenter: decides whether and where the connection screens are shown. On the
// desktop it pushes them on the left pane's navigator: the device list when devices are listed,
// the Bluetooth connection screen otherwise, and never a second one while one is up. Callers make
// a new presenter for each call; it keeps no state of its own (the "a connection screen is up"
// flag lives in the Bluetooth devices holder).
//
// The desktop host has no Bluetooth permission to ask for (it answers the permission question
// only once it is set up, and a refusal would show a phone's location-permission dialog), so the
// permission step of phones is not taken here.

#include "runtime/AppScope.h"
#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class OnboardingModel;
class SensorsModel;

enum class ConnectionScreenChoice { none, deviceList, bluetoothConnection };

class ConnectionScreenPresenter {
public:
    // `scope` holds the app's holders and must outlive every call.
    explicit ConnectionScreenPresenter(runtime::AppScope& scope)
        : scope_(scope)
    {
    }

    // The screen to push: none without the caller's view or the left pane's navigator, or while a
    // connection screen is up; else the device list when a device is listed.
    static ConnectionScreenChoice choose(bool callerShown, bool targetShown, bool connectionScreenShown, size_t deviceCount);

    // Pushes the chosen screen from `key` (a view of the caller's screen) and completes once that
    // screen has been closed or replaced, or at once when nothing is shown.
    runtime::Task<void> showConnectionScreen(juce::Component::SafePointer<juce::Component> key, bool keepOrientation);

    // Whether the connection screen should be offered now: only once per run (it marks the
    // presentation as started), only while no device is listed, and only when the signed-in
    // state differs from `skipIfSignedIn` (the free play pane passes false: signed-in players).
    runtime::Task<bool> shouldPresentConnectionInOnboarding(OnboardingModel& onboardingModel, SensorsModel& sensorsModel,
                                                            bool skipIfSignedIn);

private:
    runtime::AppScope& scope_;
};

}  // namespace kelvanto
