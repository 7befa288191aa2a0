#pragma once
// The device list as the app library reads it: the filtering of the list and the JSON object
// keyed "0", "1", ... in list order.

#include <juce_core/juce_core.h>

#include <vector>

// What the list shows of one device record.
struct DeviceListRow {
    juce::String name;
    juce::String address;  // "uuid"; empty until the handshake has read it
    int battery = 0;
    bool isFootSensor = false;
    juce::String firmwareVersion;
    juce::String hardwareVersion;  // empty until the handshake has read it
};

namespace DeviceListJson {

// True for the rows the app library never sees: the network MIDI session and sensors whose
// handshake has not read their hardware version yet.
bool isHidden(const DeviceListRow& row);

// Removes every hidden row, keeping the order of the others.
std::vector<DeviceListRow> filter(std::vector<DeviceListRow> rows);

// The JSON object text of the rows, keys "0", "1", ... in order.
juce::String write(const std::vector<DeviceListRow>& rows);

}  // namespace DeviceListJson
