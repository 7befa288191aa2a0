/*
 * Engine events become messages here: each is the event's id followed by its values, handed to
 * ScriptApiBinding::post. The post template picks the EventPost specialisation for the event type,
 * whose Values tuple fixes the count, order and types of the arguments, and append adds them one
 * by one. Device lists take a longer way, as rows that are filtered and written as one JSON
 * string. Nothing is kept between calls; whether a message leaves depends on the port held by
 * ScriptApiBinding.
 */
#include "Interop/KelvantoInteropSender.h"

#include "Interop/ScriptApiBinding.h"
#include "Sensor/MidiDeviceEntry.h"
#include "runtime/HostContract.h"

#include <tuple>

namespace {

using kelvanto::runtime::PortMessage;
namespace events = kelvanto::contract::events;

// Makes a UTF-8 copy, so the message owns its text and does not depend on the juce::String living
// on.
std::string text(const juce::String& value)
{
    return value.toStdString();
}

// A value that may be absent goes only when present (it is always an event's last).
void append(PortMessage& message, const std::optional<double>& value)
{
    if (value.has_value())
        message.emplace_back(*value);
}

// A std::optional<double> fits both overloads equally well, and the language then prefers the
// non-template one, so an absent value is not stored by this one.
template <typename Value> void append(PortMessage& message, Value value)
{
    message.emplace_back(std::move(value));
}

// Posts one event with the values its declaration lists, in that order and of those types.
template <typename Event, typename Values = typename Event::Values> struct EventPost;

// Unpacking the tuple gives post exactly the declared parameter types. An argument of another
// arithmetic type is converted at the call, so the message holds the declared type and not the
// caller's.
template <typename Event, typename... Values> struct EventPost<Event, std::tuple<Values...>> {
    static void post(Values... values)
    {
        // Checked before anything is built, to save the work while no port is set.
        // ScriptApiBinding::post checks again, as the port may change in between.
        if (ScriptApiBinding::messagePort() == ScriptApiBinding::noPort)
            return;
        PortMessage message;
        // One slot for the id and one per declared value. musicTimeUpdated declares five values,
        // so six slots are reserved and five are filled when heardAt is absent.
        message.reserve(sizeof...(Values) + 1);
        // The id must come first. The comma fold below runs left to right, which keeps the values
        // in declaration order.
        message.emplace_back(std::string(Event::id));
        (append(message, std::move(values)), ...);
        ScriptApiBinding::post(message);
    }
};

// The caller names only the event; the argument types are deduced and forwarded, so temporary
// strings are moved along rather than copied.
template <typename Event, typename... Arguments> void post(Arguments&&... arguments)
{
    EventPost<Event>::post(std::forward<Arguments>(arguments)...);
}

// An unknown status gives an empty text and not null, because the caller builds a std::string from
// the result, which must not be done from null.
const char* connectionStatusText(int status)
{
    switch (status) {
    case AndroidBluetoothMidiDevice::offline:
        return "offline";
    case AndroidBluetoothMidiDevice::connected:
        return "connected";
    case AndroidBluetoothMidiDevice::disconnected:
        return "disconnected";
    case AndroidBluetoothMidiDevice::connecting:
        return "connecting";
    case AndroidBluetoothMidiDevice::disconnecting:
        return "disconnecting";
    default:
        return "";
    }
}

}  // namespace

void KelvantoInteropSender::handleDrumkitLoaded(double progress)
{
    post<events::handleDrumkitLoaded>(progress);
}

// Copies what the event needs out of each device record and skips null entries. The braces fill
// DeviceListRow by position, so the getters must stay in the order of its fields.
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

// Emptiness is judged after the filter: a list whose rows are all filtered out is reported by the
// event for an empty list, not as JSON without entries.
void KelvantoInteropSender::postDeviceList(std::vector<DeviceListRow> devices)
{
    if (ScriptApiBinding::messagePort() == ScriptApiBinding::noPort)
        return;
    const auto shown = DeviceListJson::filter(std::move(devices));
    if (shown.empty())
        post<events::handleAvailableMidiDevicesEmpty>();
    else
        post<events::handleAvailableMidiDevicesUpdated>(text(DeviceListJson::write(shown)));
}

// A separate event from the handleAvailableMidiDevicesEmpty that postDeviceList sends.
// UserActionHandler::stopRequestingDevices triggers this one when no device is connected.
void KelvantoInteropSender::handleDevicesEmpty()
{
    post<events::handleDevicesEmpty>();
}

void KelvantoInteropSender::handleHoverStateChanged(MidiDeviceEntry* device, int value, int pad)
{
    if (device != nullptr)
        postHoverState(device->getMacAddress(), value, pad);
}

// A report without an address is dropped, since nothing in the message would tell which device it
// belongs to.
void KelvantoInteropSender::postHoverState(const juce::String& deviceAddress, int value, int pad)
{
    if (deviceAddress.isEmpty())
        return;
    post<events::handleHoverStateChanged>(text(deviceAddress), value, pad);
}

void KelvantoInteropSender::handleNoteOn(const juce::String& deviceAddress, int channel, int note, float velocity, double time,
                                         double receivedAt)
{
    post<events::handleNoteOn>(text(deviceAddress), channel, note, velocity, time, receivedAt);
}

// Controllers and log lines stay inside the host.
void KelvantoInteropSender::handleControllerMessage(const juce::String&, int, int, int, double)
{
}
void KelvantoInteropSender::handleLogMessage(const juce::String&)
{
}

void KelvantoInteropSender::sendBpmTempo(double bpm)
{
    post<events::sendBpmTempo>(bpm);
}

void KelvantoInteropSender::startSendingMidi()
{
    post<events::startSendingMidi>();
}

void KelvantoInteropSender::addMidiData(int index, double start, double duration, int note, int velocity)
{
    post<events::addMidiData>(index, start, duration, note, velocity);
}

void KelvantoInteropSender::sentAllMidi()
{
    post<events::sentAllMidi>();
}

// The moment the position is heard goes as a fifth value, only when there is one: a reader of
// the four values of old reads them as before.
void KelvantoInteropSender::musicTimeUpdated(double position, double total, double sectionPosition, double sectionDuration,
                                             std::optional<double> heardAt)
{
    post<events::musicTimeUpdated>(position, total, sectionPosition, sectionDuration, heardAt);
}

void KelvantoInteropSender::startSendingTimeSignatures()
{
    post<events::startSendingTimeSignatures>();
}

void KelvantoInteropSender::addedTimeSignature(const TimeSignatureEvent& event)
{
    post<events::addedTimeSignature>(event.time, event.numerator, event.denominator);
}

void KelvantoInteropSender::timeSignaturesSent()
{
    post<events::timeSignaturesSent>();
}

// Posts one message per device, each with the size of the whole list, so a reader can tell how
// many belong together: two devices give two messages that both carry 2. An empty list posts
// nothing.
void KelvantoInteropSender::androidDeviceListUpdated(const juce::Array<AndroidBluetoothMidiDevice>& devices)
{
    for (const auto& device : devices)
        post<events::androidDeviceListUpdated>(devices.size(), text(device.name), text(device.address),
                                               std::string(connectionStatusText(device.connectionStatus)));
}

void KelvantoInteropSender::stoppedAudioRecording(const juce::String& path)
{
    post<events::stoppedAudioRecording>(text(path));
}

void KelvantoInteropSender::permissionRequested(bool granted)
{
    post<events::permissionRequested>(granted);
}

void KelvantoInteropSender::audioOutputUnavailable(const juce::String& reason)
{
    post<events::handleAudioOutputUnavailable>(text(reason));
}
