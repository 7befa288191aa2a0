#include "Interop/KelvantoInteropSender.h"

#include "Interop/ScriptApiBinding.h"
#include "Sensor/MidiDeviceEntry.h"

namespace {

using kelvanto::runtime::PortMessage;
using kelvanto::runtime::PortValue;

PortValue text(const juce::String& value) { return PortValue(value.toStdString()); }

void post(const char* name, std::initializer_list<PortValue> values = {})
{
    if (ScriptApiBinding::messagePort() == ScriptApiBinding::noPort)
        return;
    PortMessage message;
    message.reserve(values.size() + 1);
    message.emplace_back(std::string(name));
    message.insert(message.end(), values.begin(), values.end());
    ScriptApiBinding::post(message);
}

const char* connectionStatusText(int status)
{
    switch (status) {
    case AndroidBluetoothMidiDevice::offline: return "offline";
    case AndroidBluetoothMidiDevice::connected: return "connected";
    case AndroidBluetoothMidiDevice::disconnected: return "disconnected";
    case AndroidBluetoothMidiDevice::connecting: return "connecting";
    case AndroidBluetoothMidiDevice::disconnecting: return "disconnecting";
    default: return "";
    }
}

}  // namespace

void KelvantoInteropSender::handleDrumkitLoaded(double progress) { post("handleDrumkitLoaded", {progress}); }

void KelvantoInteropSender::handleAvailableMidiDevicesUpdated(const juce::ReferenceCountedArray<MidiDeviceEntry>& devices)
{
    if (ScriptApiBinding::messagePort() == ScriptApiBinding::noPort)
        return;
    std::vector<DeviceListRow> rows;
    rows.reserve(static_cast<size_t>(devices.size()));
    for (const auto& device : devices)
        if (device != nullptr)
            rows.push_back({device->getName(), device->getMacAddress(), device->getBattery(), device->getIsFootSensor(),
                            device->getFirmwareVersion(), device->getHardwareVersion()});
    postDeviceList(std::move(rows));
}

void KelvantoInteropSender::postDeviceList(std::vector<DeviceListRow> devices)
{
    if (ScriptApiBinding::messagePort() == ScriptApiBinding::noPort)
        return;
    const auto shown = DeviceListJson::filter(std::move(devices));
    if (shown.empty())
        post("handleAvailableMidiDevicesEmpty");
    else
        post("handleAvailableMidiDevicesUpdated", {text(DeviceListJson::write(shown))});
}

void KelvantoInteropSender::handleDevicesEmpty() { post("handleDevicesEmpty"); }

void KelvantoInteropSender::handleHoverStateChanged(MidiDeviceEntry* device, int value, int pad)
{
    if (device != nullptr)
        postHoverState(device->getMacAddress(), value, pad);
}

void KelvantoInteropSender::postHoverState(const juce::String& deviceAddress, int value, int pad)
{
    if (deviceAddress.isEmpty())
        return;
    post("handleHoverStateChanged", {text(deviceAddress), PortValue(int32_t(value)), PortValue(int32_t(pad))});
}

void KelvantoInteropSender::handleNoteOn(const juce::String& deviceAddress, int channel, int note, float velocity, double time,
                                         double receivedAt)
{
    post("handleNoteOn", {text(deviceAddress), PortValue(int32_t(channel)), PortValue(int32_t(note)), PortValue(double(velocity)), PortValue(time),
                          PortValue(receivedAt)});
}

// Controllers and log lines stay inside the host.
void KelvantoInteropSender::handleControllerMessage(const juce::String&, int, int, int, double) {}
void KelvantoInteropSender::handleLogMessage(const juce::String&) {}

void KelvantoInteropSender::sendBpmTempo(double bpm) { post("sendBpmTempo", {bpm}); }

void KelvantoInteropSender::startSendingMidi() { post("startSendingMidi"); }

void KelvantoInteropSender::addMidiData(int index, double start, double duration, int note, int velocity)
{
    post("addMidiData", {PortValue(int32_t(index)), PortValue(start), PortValue(duration), PortValue(int32_t(note)), PortValue(int32_t(velocity))});
}

void KelvantoInteropSender::sentAllMidi() { post("sentAllMidi"); }

// The moment the position is heard goes as a fifth value, only when there is one: a reader of
// the four values of old reads them as before.
void KelvantoInteropSender::musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                                             std::optional<double> heardAt)
{
    if (heardAt.has_value())
        post("musicTimeUpdated", {position, total, sectionPosition, sectionDuration, *heardAt});
    else
        post("musicTimeUpdated", {position, total, sectionPosition, sectionDuration});
}

void KelvantoInteropSender::startSendingTimeSignatures() { post("startSendingTimeSignatures"); }

void KelvantoInteropSender::addedTimeSignature(const TimeSignatureEvent& event)
{
    post("addedTimeSignature", {PortValue(event.time), PortValue(int32_t(event.numerator)), PortValue(int32_t(event.denominator))});
}

void KelvantoInteropSender::timeSignaturesSent() { post("timeSignaturesSent"); }

void KelvantoInteropSender::androidDeviceListUpdated(const juce::Array<AndroidBluetoothMidiDevice>& devices)
{
    for (const auto& device : devices)
        post("androidDeviceListUpdated", {PortValue(int32_t(devices.size())), text(device.name), text(device.address), PortValue(std::string(connectionStatusText(device.connectionStatus)))});
}

void KelvantoInteropSender::stoppedAudioRecording(const juce::String& path) { post("stoppedAudioRecording", {text(path)}); }

void KelvantoInteropSender::permissionRequested(bool granted) { post("permissionRequested", {PortValue(granted)}); }

void KelvantoInteropSender::audioOutputUnavailable(const juce::String& reason) { post("handleAudioOutputUnavailable", {text(reason)}); }
