/*
 * Gathers a device report that arrives one message per device and swaps in the whole list once
 * enough have come. Until then the devices wait in pending_ and items() still shows the previous
 * report.
 */
#include "state/bluetooth_devices_model.h"

#include "services/port_payload_reader.h"

#include <algorithm>

namespace kelvanto {

BluetoothDeviceConnectingState connectingStateFromText(const std::string& text)
{
    using State = BluetoothDeviceConnectingState;
    if (text == "offline")
        return State::offline;
    if (text == "connecting")
        return State::connecting;
    if (text == "connected")
        return State::connected;
    if (text == "disconnecting")
        return State::disconnecting;
    return State::disconnected;
}

void BluetoothDevicesModel::addAll(const PortPayload& payload)
{
    // Parsed before pending_ is touched, so a malformed message throws without leaving a partial
    // entry.
    const auto [count, name, id, state] = readEvent<contract::events::androidDeviceListUpdated>(payload);
    pending_.push_back(BluetoothDevice{name, id, connectingStateFromText(state)});
    if (static_cast<int64_t>(pending_.size()) < count)
        return;

    std::vector<std::shared_ptr<BluetoothDevice>> next;
    for (const auto& device : pending_) {
        // Matching by id keeps the listed object, so whoever holds its shared_ptr sees the new
        // name and state.
        const auto listed = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item->id == device.id; });
        if (listed != items_.end()) {
            (*listed)->updateValues(device);
            next.push_back(*listed);
        } else {
            next.push_back(std::make_shared<BluetoothDevice>(device));
        }
    }
    pending_.clear();
    // Devices absent from this report drop out here.
    items_ = std::move(next);
    notifyListeners();
}

}  // namespace kelvanto
