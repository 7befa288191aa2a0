#pragma once
// The phone build's Bluetooth device list. Nothing on the desktop produces one; the event sender
// still turns a list into its messages so that both builds speak the same port protocol.

#include <juce_core/juce_core.h>

struct AndroidBluetoothMidiDevice {
    enum ConnectionStatus { offline = 0, connected = 1, disconnected = 2, connecting = 3, disconnecting = 4 };

    juce::String name;
    juce::String address;
    int connectionStatus = offline;
};

class AndroidBluetoothListener {
public:
    virtual ~AndroidBluetoothListener() = default;
    virtual void androidDeviceListUpdated(const juce::Array<AndroidBluetoothMidiDevice>& devices) = 0;
};
