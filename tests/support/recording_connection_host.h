#pragma once
// A connection host that records what the pages ask of the program, installed in the program's
// place for as long as it lives.

#include "state/connection_host.h"
#include "state/installed_host.h"

#include <string>
#include <vector>

namespace kelvanto::testing {

class RecordingConnectionHost final : public ConnectionHost {
public:
    RecordingConnectionHost() { InstalledHost<ConnectionHost>::install(this); }
    ~RecordingConnectionHost() override { InstalledHost<ConnectionHost>::install(nullptr); }
    RecordingConnectionHost(const RecordingConnectionHost&) = delete;
    RecordingConnectionHost& operator=(const RecordingConnectionHost&) = delete;

    void startBluetoothDiscovery() override { calls.push_back("startBluetoothDiscovery"); }
    void performHandshake() override { calls.push_back("performHandshake"); }
    void requestSensors() override { calls.push_back("requestSensors"); }
    void openPairingWindow() override { calls.push_back("openPairingWindow"); }
    void reportFoundDevicesTo(BluetoothDevicesModel& devices) override
    {
        calls.push_back("reportFoundDevicesTo");
        foundDevices = &devices;
    }

    std::vector<std::string> calls;
    BluetoothDevicesModel* foundDevices = nullptr;
};

}  // namespace kelvanto::testing
