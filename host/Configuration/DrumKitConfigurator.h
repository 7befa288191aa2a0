#pragma once
// Uploads the selected drum kit's pads to the motion sensors: for each sensor the pads of its
// placement (foot or hand) go into its pad slots from 0 upwards, the slots left over are removed,
// and the configuration is committed. Calls that come within the quiet time of the last upload
// are folded into one later upload of the newest pads, to every sensor. A device that is not a
// ready sensor at an upload to every sensor receives the pads if it becomes one within the
// checks' time (its handshake still runs, or its answers come after a time-out).

#include "Sensor/MidiDeviceHandler.h"
#include "runtime/Scheduler.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DrumKitConfigurator {
public:
    static constexpr int quietTimeMs = 1500;
    static constexpr int delayedRunMs = 1600;
    // How often, and how long at most, devices not ready at an upload are looked at again.
    static constexpr int handshakeCheckMs = 250;
    static constexpr int handshakeChecks = 60;
    static constexpr int lastPadSlot = 15;
    static constexpr int footFirstPadNumber = 0;
    static constexpr int handRow1FirstPadNumber = 10;
    static constexpr int handRow2FirstPadNumber = 20;

    // `scheduler` gives the time and runs the delayed upload on the message thread.
    DrumKitConfigurator(MidiDeviceHandler& deviceHandler, kelvanto::runtime::Scheduler& scheduler);
    // The program's: the process-wide device handler and the message thread's clock.
    DrumKitConfigurator();
    ~DrumKitConfigurator();

    // Uploads `pads` (a DrumKitPadsJson array) to every ready sensor, or, when `address` is not
    // empty, to the ready sensors of that address (case ignored). Message thread.
    void setupDrumKit(const juce::String& pads, const juce::String& address);

    // The colour of a pad's "color" text: its hexadecimal digits, others skipped, low 24 bits.
    static unsigned int parseColour(const juce::String& text);

private:
    void upload(const juce::var& padList, MidiDeviceEntry& device) const;
    // Uploads the run's pads to the devices of `waiting` that have become ready sensors since;
    // looks again later while some are not, until a newer run replaces this one.
    void uploadOnceReady(std::uint64_t run, juce::var padList, std::vector<MidiDeviceEntry::Ptr> waiting, int checksLeft);

    std::unique_ptr<kelvanto::runtime::Scheduler> ownedScheduler;
    MidiDeviceHandler& deviceHandler;
    kelvanto::runtime::Scheduler& scheduler;

    std::optional<kelvanto::runtime::Milliseconds> lastRunTime;
    juce::String pendingPads;
    std::uint64_t runCount = 0;
    // Lets a delayed upload that outlives this object do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
