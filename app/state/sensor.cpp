/*
 * Keeps one device's settings and passes each change on: a display name goes to the preference
 * store under the device id, a placement goes to the host at once, and the selected kit's pads
 * follow in a delayed task. That task holds its own copy of the id, so it needs nothing from the
 * sensor. Construction already uses the preference store, so the platform services must be in
 * place before a Sensor is made.
 */
#include "state/sensor.h"

#include "runtime/Task.h"
#include "services/database/drum_kit_database_service.h"
#include "services/kelvanto_interop.h"
#include "services/platform/platform_services.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

namespace {

constexpr runtime::Milliseconds padsAfterPlacement{500};

// Runs on its own: the sensor object may be replaced by a newer report meanwhile.
runtime::Task<void> sendPadsToDeviceLater(std::string deviceId)
{
    co_await runtime::delay(padsAfterPlacement);
    try {
        // The kit is read after the wait, so a kit chosen during those 500 ms is the one sent.
        interop::setupDrumKitWithDevice(co_await DrumKitDatabaseService::getSelectedDrumKit(), deviceId);
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the kit's pads could not be sent to a sensor: ") + error.what());
    }
}

}  // namespace

bool isElectronicDrumKitName(const std::string& deviceName)
{
    // The trailing space is part of the prefix: "ZQ1 A" is a motion sensor, but "ZQ10 A" counts as
    // an electronic kit.
    return !deviceName.starts_with("ZQ1 ") && !deviceName.starts_with("ZQ2 ");
}

Sensor::Sensor(std::string name, std::string id, std::int64_t battery, SensorPlacement placement, std::string firmware,
               std::string hardware)
    : name_(std::move(name)),
      id_(std::move(id)),
      battery_(battery),
      placement_(placement),
      firmware_(std::move(firmware)),
      hardware_(std::move(hardware))
{
    // Reads the member id_, because the parameter id has been moved from by now.
    if (auto stored = platform::platformServices().preferences.deviceName(id_))
        displayName_ = std::move(*stored);
    else
        updateName(name_);
}

bool Sensor::isElectronicDrumKit() const
{
    // Tests the reported name, so a changed display name never changes the device's kind.
    return isElectronicDrumKitName(name_);
}

void Sensor::updateName(std::string name)
{
    displayName_ = std::move(name);
    // The write reaches the file on its own; a failed write is logged by the store.
    (void)platform::platformServices().preferences.setDeviceName(id_, displayName_);
}

void Sensor::updateSensorPlacement(SensorPlacement placement)
{
    placement_ = placement;
    interop::setSensorPlacement(placement == SensorPlacement::foot, id_);
    (void)sendPadsToDeviceLater(id_);
}

std::string Sensor::getBatteryString() const
{
    return std::to_string(battery_) + "%";
}

}  // namespace kelvanto
