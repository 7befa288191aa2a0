// The virtual MIDI backend that every sensor test stands on: ports paired by device, late
// messages in due order on one delivery thread, stopped and unplugged ports that stay quiet.
#include "Sensor/VirtualMidiBackend.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

using kelvanto::testing::pumpMessagesFor;
using kelvanto::testing::pumpMessagesUntil;

namespace {

// Records what arrives. The callback runs on the backend's delivery thread while the test reads
// from its own, so all three records are written under one lock.
class Collector final : public MidiInputPort::Callback {
public:
    void handleIncomingMidiMessage(MidiInputPort& source, const juce::MidiMessage& message) override
    {
        const std::lock_guard guard(lock);
        notes.push_back(message.getNoteNumber());
        names.push_back(source.getName());
        threads.insert(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can compare it while more notes arrive.
    std::vector<int> getNotes() const
    {
        const std::lock_guard guard(lock);
        return notes;
    }

    // Mutable so that the const getNotes() can take it.
    mutable std::mutex lock;
    std::vector<int> notes;
    std::vector<juce::String> names;
    std::set<std::thread::id> threads;
};

juce::MidiMessage note(int number) { return juce::MidiMessage::noteOn(1, number, juce::uint8(100)); }

}  // namespace

TEST(VirtualMidiBackend, ListsDevicesByTheirSidesAndDeliversLateMessagesInDueOrder)
{
    VirtualMidiBackend backend;
    auto duplex = backend.addDevice("Pad");
    // The two flags are input and output: the pedal can only be listened to, the synth only
    // played. Both lists therefore hold two devices, with the pad in each.
    auto inputOnly = backend.addDevice("Pedal", true, false);
    auto outputOnly = backend.addDevice("Synth", false, true);

    ASSERT_EQ(backend.getInputs().size(), 2u);
    EXPECT_EQ(backend.getInputs()[0].name, "Pad");
    EXPECT_EQ(backend.getInputs()[1].name, "Pedal");
    ASSERT_EQ(backend.getOutputs().size(), 2u);
    EXPECT_EQ(backend.getOutputs()[0].identifier, backend.getInputs()[0].identifier) << "one port, both sides";
    EXPECT_EQ(backend.openOutput(backend.getInputs()[1]), nullptr) << "the pedal has no output";

    Collector collector;
    auto padInput = backend.openInput(backend.getInputs()[0], collector);
    auto pedalInput = backend.openInput(backend.getInputs()[1], collector);
    ASSERT_NE(padInput, nullptr);
    padInput->start();
    pedalInput->start();
    padInput->setName("Pad-renamed");

    // Sent in the order 3, 1, 2 with delays of 120, 0 and 40 ms, so the due order is 1, 2, 3. The
    // notes come from two devices, which shows that the order holds across ports.
    duplex->sendToHost(note(3), 120);
    duplex->sendToHost(note(1));
    inputOnly->sendToHost(note(2), 40);
    ASSERT_TRUE(pumpMessagesUntil([&] { return collector.getNotes().size() == 3; }));
    EXPECT_EQ(collector.getNotes(), (std::vector<int>{1, 2, 3}));
    // The callback adds note, name and thread under one lock, so once three notes are seen the
    // other two records are complete as well.
    EXPECT_EQ(collector.names[0], "Pad-renamed");
    EXPECT_EQ(collector.threads.size(), 1u) << "one thread delivers every input";
    EXPECT_EQ(collector.threads.count(std::this_thread::get_id()), 0u);

    // What the host sends reaches the device's receiver.
    std::vector<int> received;
    duplex->setReceiver([&](const juce::MidiMessage& message) { received.push_back(message.getNoteNumber()); });
    auto padOutput = backend.openOutput(backend.getOutputs()[0]);
    padOutput->sendMessageNow(note(9));
    // Checked without waiting: the receiver has to run inside sendMessageNow().
    EXPECT_EQ(received, std::vector<int>{9});

    // A stopped input and an unplugged device stay quiet; the unplugged one is no longer listed.
    pedalInput->stop();
    inputOnly->sendToHost(note(4));
    // Still 30 ms from delivery when its device is removed, so removal must also drop messages
    // already queued. The 80 ms of pumping below outlast that delay.
    duplex->sendToHost(note(5), 30);
    backend.removeDevice(duplex);
    padOutput->sendMessageNow(note(10));
    pumpMessagesFor(80);
    EXPECT_EQ(collector.getNotes().size(), 3u);
    EXPECT_EQ(received, std::vector<int>{9});
    // The pedal was only stopped, so it is still listed; the pad is gone from both lists.
    EXPECT_EQ(backend.getInputs().size(), 1u);
    EXPECT_EQ(backend.getOutputs().size(), 1u);
}
