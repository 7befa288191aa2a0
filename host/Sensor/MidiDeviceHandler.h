#pragma once
// The one owner of the MIDI device list. It pairs each MIDI input with the output of the same
// device, makes a device record per pair, starts its sensor handshake, and hands every incoming
// message, with the name of the record it came from, to its listeners (the drum sampler).
// Motion sensors and electronic drum kits are alike here; only the handshake tells them apart.

#include "Communication/CommandClock.h"
#include "Sensor/MidiBackend.h"
#include "Sensor/MidiDeviceEntry.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

class MidiDeviceHandler final : private MidiInputPort::Callback, private MidiDeviceEntry::Listener {
public:
    using DeviceList = juce::ReferenceCountedArray<MidiDeviceEntry>;

    // Called from the last added listener to the first; see each operation for its thread.
    class Listener {
    public:
        virtual ~Listener() = default;
        // Every message of every device (System Exclusive included), on the MIDI input thread.
        // `source` is the framework's input when the backend has one, else null.
        virtual void handleIncomingMidiMessage(juce::String deviceName, juce::MidiInput* source,
                                               const juce::MidiMessage& message) = 0;
        // The list as it now stands: after each record of a connection pass (message thread) and
        // after each sensor's handshake (MIDI input thread).
        virtual void handleAvailableMidiDevicesUpdated(DeviceList devices) = 0;
        // A sensor's hover report, on the MIDI input thread.
        virtual void handleHoverStateChanged(MidiDeviceEntry* device, int value, int padNumber) = 0;
    };

    static constexpr int reconnectDebounceMs = 750;

    // `clock` times the reconnect debounce; it must be monotonic.
    explicit MidiDeviceHandler(std::shared_ptr<MidiBackend> backend, CommandClock& clock = CommandClock::system());
    ~MidiDeviceHandler() override;

    // The program's one handler, made at the first call on the message thread with the backend
    // set by setInstanceBackend, or the system's MIDI when none was set. It lives until exit.
    static MidiDeviceHandler* getInstance();
    // Chooses the backend of getInstance(); only before its first call.
    static void setInstanceBackend(std::shared_ptr<MidiBackend> backend);

    void addListener(Listener* listener);
    // Once this returns, the listener is not called any more and no call to it is still running
    // (unless it is called from inside one of its own calls), so it may be deleted.
    void removeListener(Listener* listener);

    // Rebuilds the device list from the backend's ports (message thread). Skipped when the list
    // is not empty, the ports are those of the last pass and that pass is under 750 ms old.
    // The new inputs start before the replaced ones stop, and the handler always keeps one input
    // started once it has started any: the system's one MIDI input thread stops with its last
    // started input and cannot be restarted at once, which would silence every device.
    void connectAvailableDevices();
    // Reconnects when the backend's ports differ from those of the last pass; otherwise opens
    // again the devices whose ports failed to open (message thread). An input with no output of
    // its own is never a device, so it causes neither.
    void pollSensor();
    // A copy of the list; every record in it stays alive while the copy does.
    DeviceList getConnectedMidiDevices() const;
    // The record of that exact name (case matters), or null.
    MidiDeviceEntry::Ptr getDeviceByName(const juce::String& name) const;

    // Places every sensor whose address is exactly `address` on a foot or in a hand and commits.
    void setSensorPlacement(bool isFoot, const juce::String& address);

    // Removes every listener, then forgets every device.
    void shutdown();
    // Stops listening to every record and its input, then empties the list.
    void clearAvailableDevices();

private:
    // MidiInputPort::Callback
    void handleIncomingMidiMessage(MidiInputPort& source, const juce::MidiMessage& message) override;
    // MidiDeviceEntry::Listener
    void handleHoverStateChanged(MidiDeviceEntry* device, int value, int padNumber) override;
    void receivedHandshake() override;

    using PortPair = std::pair<MidiPortInfo, MidiPortInfo>;

    // Calls `call` on every listener, the last added first, holding the delivery lock shared.
    template <typename Call> void callListeners(Call call);
    // Finds the output that belongs to an input: the same port (same identifier), else an unused
    // output of the same name. Never by position.
    static const MidiPortInfo* findOutputFor(const MidiPortInfo& input, const std::vector<MidiPortInfo>& outputs,
                                             const std::vector<bool>& used);
    // Opens the pair, lists its record, tells the listeners and starts its handshake. False when
    // a port did not open.
    bool connectAndList(const PortPair& ports);
    MidiDeviceEntry::Ptr connect(const PortPair& ports);
    // Takes the inputs of records that left the list and stops them, except that one stays
    // started when no other input is: see connectAvailableDevices.
    void retireInputs(const DeviceList& retired);

    std::shared_ptr<MidiBackend> backend;
    CommandClock& clock;
    // Every output opened here writes under this one lock.
    const std::shared_ptr<std::mutex> outputWriteLock = std::make_shared<std::mutex>();

    mutable std::mutex devicesLock;  // held only to search, copy or change the list
    DeviceList devices;

    // Touched on the message thread only.
    int64_t lastConnectTime = 0;
    std::vector<MidiPortInfo> lastInputs;
    std::vector<MidiPortInfo> lastOutputs;
    std::vector<PortPair> unopenedPairs;  // paired ports of the last pass that did not open
    // A stopped device's input kept started while no device's input is.
    std::unique_ptr<MidiInputPort> keptStartedInput;

    juce::Array<Listener*, juce::CriticalSection> listeners;
    // Shared while listeners are called; removing a listener waits for it exclusively.
    std::shared_mutex deliveryLock;

    JUCE_DECLARE_NON_COPYABLE(MidiDeviceHandler)
};
