#pragma once
// What the connection pages ask of the program: the device search, the handshake with what it
// found, the system's pairing window, and the holder that the program's found-device lists
// reach. Pages reach the program only through this, so tests record the calls.

namespace kelvanto {

class BluetoothDevicesModel;

class ConnectionHost {
public:
    virtual ~ConnectionHost() = default;
    virtual void startBluetoothDiscovery() = 0;
    virtual void performHandshake() = 0;
    // Starts polling for devices.
    virtual void requestSensors() = 0;
    // Opens the system's Bluetooth pairing; nobody waits for the answer.
    virtual void openPairingWindow() = 0;
    // The program's found-device lists go to `devices` from now on.
    virtual void reportFoundDevicesTo(BluetoothDevicesModel& devices) = 0;
};

// The installed connection host (see installed_host.h); the program's by default.
ConnectionHost& connectionHost();

}  // namespace kelvanto
