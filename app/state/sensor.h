#pragma once
// Sensor: one device of the host's device list as the app sees it: a motion sensor or an
// electronic drum kit. It owns the two settings the player changes per device: the display name
// (kept in the preference store) and the placement (stick or foot, sent to the host).

#include <cstdint>
#include <string>

namespace kelvanto {

enum class SensorPlacement { stick, foot };

class Sensor {
public:
    // Takes the display name stored for the id; a device seen for the first time stores its
    // device name as its display name.
    Sensor(std::string name, std::string id, std::int64_t battery, SensorPlacement placement, std::string firmware,
           std::string hardware);

    const std::string& name() const { return name_; }
    // The device's address, or its name when it reports no address.
    const std::string& id() const { return id_; }
    std::int64_t battery() const { return battery_; }
    const std::string& firmware() const { return firmware_; }
    const std::string& hardware() const { return hardware_; }
    SensorPlacement placement() const { return placement_; }
    const std::string& displayName() const { return displayName_; }

    // Motion sensors' names begin "ZQ1 " or "ZQ2 "; every other device is an electronic kit.
    bool isElectronicDrumKit() const;

    // Sets the display name and stores it under the device id.
    void updateName(std::string name);
    // Sets the placement and sends it to the host at once; 500 ms later the selected kit's pads
    // go to this sensor, so that it gets the pads of its new placement.
    void updateSensorPlacement(SensorPlacement placement);
    // "87%".
    std::string getBatteryString() const;

private:
    std::string name_;
    std::string id_;
    std::int64_t battery_;
    SensorPlacement placement_;
    std::string firmware_;
    std::string hardware_;
    std::string displayName_;
};

bool isElectronicDrumKitName(const std::string& deviceName);

}  // namespace kelvanto
