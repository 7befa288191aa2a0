#pragma once
// BluetoothDevicesModel: the Bluetooth devices a phone host reports one message at a time, and
// the flag that a connection screen is up. The desktop host sends no device reports, so there
// only the flag is used (by the connection screen presenter).

#include "runtime/Observable.h"
#include "services/host_message_targets.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvanto {

enum class BluetoothDeviceConnectingState { offline, connecting, connected, disconnected, disconnecting };

// The state named by a report's text; any other text is disconnected.
BluetoothDeviceConnectingState connectingStateFromText(const std::string& text);

struct BluetoothDevice {
    std::string name;
    std::string id;  // the address the host's connect and disconnect calls take
    BluetoothDeviceConnectingState state = BluetoothDeviceConnectingState::disconnected;

    void updateValues(const BluetoothDevice& other) { *this = other; }
};

class BluetoothDevicesModel final : public runtime::Observable, public BluetoothDevicesModelMessages {
public:
    // The devices of the last complete report; a device keeps its object across reports.
    const std::vector<std::shared_ptr<BluetoothDevice>>& items() const { return items_; }
    int getTotalBluetoothDevices() const { return static_cast<int>(items_.size()); }

    bool connectionScreenShown = false;

    // One device of a report: [count int, name text, id text, state text]. The report is
    // installed, and observers told, once `count` devices have arrived. Throws
    // std::invalid_argument, changing nothing, for a message of another shape.
    void addAll(const PortPayload& payload) override;

private:
    std::vector<std::shared_ptr<BluetoothDevice>> items_;
    std::vector<BluetoothDevice> pending_;
};

class BluetoothActivatedModel final : public runtime::Observable {
public:
    void bluetoothActivated() { notifyListeners(); }
};

}  // namespace kelvanto
