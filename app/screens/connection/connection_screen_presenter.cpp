/*
 * Picks the connection screen to show and keeps a second one from opening meanwhile. A request
 * reads the left navigator and two holders, lets choose() decide, starts discovery, pushes the
 * screen and waits for its end. The shown flag lives in the Bluetooth devices holder, so it is
 * shared beyond one presenter. A separate check tells onboarding whether to ask for a connection.
 */
#include "screens/connection/connection_screen_presenter.h"

#include "state/bluetooth_devices_model.h"
#include "state/onboarding_model.h"
#include "state/sensors_model.h"
#include "screens/app/navigator_keys.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/device_list_screen.h"
#include "state/connection_host.h"
#include "services/api/api_client.h"
#include "widgets/navigation/kelvanto_navigator.h"

namespace kelvanto {

// With caller and target alive and no screen shown, 0 devices give the Bluetooth page and 2 give
// the device list.
ConnectionScreenChoice ConnectionScreenPresenter::choose(bool callerShown, bool targetShown, bool connectionScreenShown,
                                                         size_t deviceCount)
{
    if (!callerShown || !targetShown || connectionScreenShown)
        return ConnectionScreenChoice::none;
    return deviceCount > 0 ? ConnectionScreenChoice::deviceList : ConnectionScreenChoice::bluetoothConnection;
}

runtime::Task<void> ConnectionScreenPresenter::showConnectionScreen(juce::Component::SafePointer<juce::Component> key,
                                                                    bool /*keepOrientation: phones only*/)
{
    // The presenter itself may be gone when this resumes: only the scope is used from here on.
    runtime::AppScope& scope = scope_;
    // The screen goes to the left pane's navigator, whatever `key` points at; `key` only has to be
    // alive.
    juce::Component::SafePointer<juce::Component> target = kelvanto_app::leftNavigator().getComponent();
    auto& bluetoothDevices = scope.get<BluetoothDevicesModel>();
    auto& sensors = scope.get<SensorsModel>();

    const auto choice = choose(key != nullptr, target != nullptr, bluetoothDevices.connectionScreenShown, sensors.items().size());
    if (choice == ConnectionScreenChoice::none)
        co_return;

    connectionHost().startBluetoothDiscovery();
    auto& scheduler = runtime::taskScheduler();
    std::unique_ptr<juce::Component> screen;
    if (choice == ConnectionScreenChoice::deviceList)
        screen = std::make_unique<DeviceListScreen>(target, scope, scheduler);
    else
        screen = std::make_unique<BluetoothConnectionScreen>(target, scope, scheduler);

    // Set before the wait, so a request arriving while the screen is open gets none from choose().
    bluetoothDevices.connectionScreenShown = true;
    // Without the catch, a failed push would skip the reset below and leave the flag set.
    try {
        co_await KelvantoNavigator::push(*target, std::move(screen), {.showModal = true});
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the connection screen ended with an error: ") + error.what());
    }
    bluetoothDevices.connectionScreenShown = false;
}

runtime::Task<bool> ConnectionScreenPresenter::shouldPresentConnectionInOnboarding(OnboardingModel& onboardingModel,
                                                                                   SensorsModel& sensorsModel,
                                                                                   bool skipIfSignedIn)
{
    const bool signedIn = co_await ApiClient::instance().isSignedIn();
    // Read after the wait, so onboarding that began meanwhile counts. With skipIfSignedIn true a
    // signed-in player gets false; with it false, a signed-out one does.
    if (onboardingModel.startedPresentingOnboarding() || onboardingModel.finishedPresentingOnboarding() ||
        signedIn == skipIfSignedIn)
        co_return false;
    // Onboarding is marked as started even when sensors are present and the answer is false.
    onboardingModel.startPresentingOnboarding();
    co_return sensorsModel.items().empty();
}

}  // namespace kelvanto
