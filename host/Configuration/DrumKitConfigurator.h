#pragma once
// Uploads the selected drum kit's pads to the motion sensors: for each sensor the pads of its
// placement (foot or hand) go into its pad slots from 0 upwards, the slots left over are removed,
// and the configuration is committed. Calls that come within the quiet time of the last upload
// are folded into one later upload of the newest pads, to every sensor. A sensor that becomes
// ready after an upload to every sensor (it connected later, its handshake still ran, or its
// answers came after a time-out) receives that upload's pads once, when its handshake is reported.

#include "Sensor/MidiDeviceHandler.h"
#include "runtime/Scheduler.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

class DrumKitConfigurator final : private MidiDeviceHandler::Listener {
public:
    static constexpr int quietTimeMs = 1500;
    static constexpr int delayedRunMs = 1600;
    static constexpr int lastPadSlot = 15;
    static constexpr int footFirstPadNumber = 0;
    static constexpr int handRow1FirstPadNumber = 10;
    static constexpr int handRow2FirstPadNumber = 20;

    // `scheduler` gives the time and runs the delayed upload on the message thread.
    DrumKitConfigurator(MidiDeviceHandler& deviceHandler, kelvanto::runtime::Scheduler& scheduler);
    // The program's: the process-wide device handler and the message thread's clock.
    DrumKitConfigurator();
    ~DrumKitConfigurator() override;

    // Uploads `pads` (a DrumKitPadsJson array) to every ready sensor, or, when `address` is not
    // empty, to the ready sensors of that address (case ignored). Message thread.
    void setupDrumKit(const juce::String& pads, const juce::String& address);

    // The colour of a pad's "color" text: its hexadecimal digits, others skipped, low 24 bits.
    static unsigned int parseColour(const juce::String& text);

private:
    void upload(const juce::var& padList, MidiDeviceEntry& device) const;
    // Uploads the newest pads sent to every sensor to the ready sensors that have not had them
    // yet. Message thread.
    void serveNewSensors();

    // MidiDeviceHandler::Listener: a handshake done or a device listed, on any thread.
    void handleIncomingMidiMessage(juce::String, juce::MidiInput*, const juce::MidiMessage&) override {}
    void handleAvailableMidiDevicesUpdated(MidiDeviceHandler::DeviceList devices) override;
    void handleHoverStateChanged(MidiDeviceEntry*, int, int) override {}

    std::unique_ptr<kelvanto::runtime::Scheduler> ownedScheduler;
    MidiDeviceHandler& deviceHandler;
    kelvanto::runtime::Scheduler& scheduler;

    std::optional<kelvanto::runtime::Milliseconds> lastRunTime;
    juce::String pendingPads;
    // The pads of the newest upload to every sensor, and the device records that were sent them.
    // By record, not by address: a pass over the ports replaces every record, and a replaced
    // record drops the requests it had not sent yet, so the sensor's new record is sent the pads
    // again. Message thread.
    juce::var broadcastPads;
    std::vector<MidiDeviceEntry::Ptr> servedDevices;
    // Lets a delayed upload that outlives this object do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
