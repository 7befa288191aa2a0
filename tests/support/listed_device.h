#pragma once
// One device as the host lists it, and the "handleAvailableMidiDevicesUpdated" payload a list of
// them makes, field for field as the host writes it.

#include "services/host_message_targets.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kelvanto::testing {

struct ListedDevice {
    std::string name;
    std::string uuid;
    int battery = 80;
    bool foot = false;
    std::string firmware = "1.4.0";
    std::string hardware = "2";
};

inline ListedDevice motionSensor(std::string name, std::string uuid, int battery = 80, bool foot = false)
{
    return {std::move(name), std::move(uuid), battery, foot};
}

// An electronic kit: no address (its name is its id) and no firmware text.
inline ListedDevice electronicKit(std::string name)
{
    return {std::move(name), "", 0, false, "", ""};
}

// One entry of the host's device list.
inline nlohmann::ordered_json listedDeviceJson(const ListedDevice& device)
{
    return {{"name", device.name},      {"uuid", device.uuid},         {"battery", device.battery},
            {"placement", device.foot}, {"firmware", device.firmware}, {"hardware", device.hardware}};
}

// The payload listing `devices`, keyed "0", "1", ... in order.
inline PortPayload deviceListPayload(const std::vector<ListedDevice>& devices)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (size_t i = 0; i < devices.size(); ++i)
        list[std::to_string(i)] = listedDeviceJson(devices[i]);
    return {runtime::PortValue(list.dump())};
}

}  // namespace kelvanto::testing
