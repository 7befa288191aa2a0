// The virtual MIDI backend that every sensor test stands on: ports paired by device, late
// messages in due order on one delivery thread, stopped and unplugged ports that stay quiet, and
// the constraints of the system's MIDI (one input thread, one output handle).
#include "Sensor/VirtualMidiBackend.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using kelvanto::testing::pumpMessagesFor;
using kelvanto::testing::pumpMessagesUntil;

namespace {

class Collector final : public MidiInputPort::Callback {
public:
    void handleIncomingMidiMessage(MidiInputPort& source, const juce::MidiMessage& message) override
    {
        const std::lock_guard guard(lock);
        notes.push_back(message.getNoteNumber());
        names.push_back(source.getName());
        threads.insert(std::this_thread::get_id());
    }
    std::vector<int> getNotes() const
    {
        const std::lock_guard guard(lock);
        return notes;
    }

    mutable std::mutex lock;
    std::vector<int> notes;
    std::vector<juce::String> names;
    std::set<std::thread::id> threads;
};

juce::MidiMessage note(int number)
{
    return juce::MidiMessage::noteOn(1, number, juce::uint8(100));
}

}  // namespace

TEST(VirtualMidiBackend, ListsDevicesByTheirSidesAndDeliversLateMessagesInDueOrder)
{
    VirtualMidiBackend backend;
    auto duplex = backend.addDevice("Pad");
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

    duplex->sendToHost(note(3), 120);
    duplex->sendToHost(note(1));
    inputOnly->sendToHost(note(2), 40);
    ASSERT_TRUE(pumpMessagesUntil([&] { return collector.getNotes().size() == 3; }));
    EXPECT_EQ(collector.getNotes(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(collector.names[0], "Pad-renamed");
    EXPECT_EQ(collector.threads.size(), 1u) << "one thread delivers every input";
    EXPECT_EQ(collector.threads.count(std::this_thread::get_id()), 0u);

    // What the host sends reaches the device's receiver.
    std::vector<int> received;
    duplex->setReceiver([&](const juce::MidiMessage& message) { received.push_back(message.getNoteNumber()); });
    auto padOutput = backend.openOutput(backend.getOutputs()[0]);
    padOutput->sendMessageNow(note(9));
    EXPECT_EQ(received, std::vector<int>{9});

    // A stopped input and an unplugged device stay quiet; the unplugged one is no longer listed.
    pedalInput->stop();
    inputOnly->sendToHost(note(4));
    duplex->sendToHost(note(5), 30);
    backend.removeDevice(duplex);
    padOutput->sendMessageNow(note(10));
    pumpMessagesFor(80);
    EXPECT_EQ(collector.getNotes().size(), 3u);
    EXPECT_EQ(received, std::vector<int>{9});
    EXPECT_EQ(backend.getInputs().size(), 1u);
    EXPECT_EQ(backend.getOutputs().size(), 1u);
}

// The one input thread as the system's sequencer client runs it: stopping the last started input
// tells it to exit, and a start while it is still polling cannot bring it back.
TEST(VirtualMidiBackend, StartingAnInputWhileTheStoppedInputThreadStillPollsSilencesEveryInput)
{
    VirtualMidiBackend backend;
    auto first = backend.addDevice("First");
    auto second = backend.addDevice("Second");
    Collector collector;
    auto firstInput = backend.openInput(backend.getInputs()[0], collector);
    auto secondInput = backend.openInput(backend.getInputs()[1], collector);

    EXPECT_FALSE(backend.isInputThreadRunning()) << "no thread before the first start";
    firstInput->start();
    first->sendToHost(note(1));
    ASSERT_TRUE(pumpMessagesUntil([&] { return collector.getNotes().size() == 1; }));

    // Stop the last input, then start another at once.
    firstInput->stop();
    secondInput->start();
    EXPECT_EQ(backend.getRefusedInputThreadStarts(), 1);
    second->sendToHost(note(2));
    EXPECT_TRUE(pumpMessagesUntil([&] { return !backend.isInputThreadRunning(); }));
    pumpMessagesFor(150);
    EXPECT_EQ(collector.getNotes(), std::vector<int>{1}) << "nothing is delivered any more";

    // Starting a second input changes nothing; only stopping every input and starting again does,
    // and what waited is delivered then.
    firstInput->start();
    pumpMessagesFor(150);
    EXPECT_EQ(collector.getNotes(), std::vector<int>{1});
    firstInput->stop();
    secondInput->stop();
    secondInput->start();
    EXPECT_TRUE(pumpMessagesUntil([&] { return collector.getNotes().size() == 2; }));
    EXPECT_EQ(collector.getNotes(), (std::vector<int>{1, 2}));

    // Once the told thread has left its poll, a start works at once.
    secondInput->stop();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !backend.isInputThreadRunning(); }));
    firstInput->start();
    first->sendToHost(note(3));
    EXPECT_TRUE(pumpMessagesUntil([&] { return collector.getNotes().size() == 3; }));
    EXPECT_EQ(backend.getRefusedInputThreadStarts(), 1);
}

// The shared output handle takes one writer at a time: a write that overlaps another garbles
// both, the earlier writer sending the later one's message.
TEST(VirtualMidiBackend, OverlappingWritesOnTheSharedOutputHandleAreCountedAndGarbled)
{
    VirtualMidiBackend backend;
    auto left = backend.addDevice("Left");
    auto right = backend.addDevice("Right");
    std::mutex receivedLock;
    std::vector<std::pair<juce::String, int>> received;
    for (auto* device : {&left, &right})
        (*device)->setReceiver([&, name = (*device)->getName()](const juce::MidiMessage& message) {
            const std::lock_guard guard(receivedLock);
            received.emplace_back(name, message.getNoteNumber());
        });
    auto leftOutput = backend.openOutput(backend.getOutputs()[0]);
    auto rightOutput = backend.openOutput(backend.getOutputs()[1]);

    // One writer after the other: each message reaches its own device.
    leftOutput->sendMessageNow(note(1));
    rightOutput->sendMessageNow(note(2));
    EXPECT_EQ(backend.getOutputCollisions(), 0);

    // The left write is held inside the handle until the right one has gone through.
    std::mutex hookLock;
    std::condition_variable changed;
    bool leftInside = false;
    bool rightDone = false;
    backend.setOutputWriteHook([&](const juce::String& deviceName) {
        std::unique_lock guard(hookLock);
        if (deviceName == "Left") {
            leftInside = true;
            changed.notify_all();
            changed.wait_for(guard, std::chrono::seconds(5), [&] { return rightDone; });
        } else {
            rightDone = true;
            changed.notify_all();
        }
    });
    std::thread leftWriter([&] { leftOutput->sendMessageNow(note(3)); });
    {
        std::unique_lock guard(hookLock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(5), [&] { return leftInside; }));
    }
    rightOutput->sendMessageNow(note(4));
    leftWriter.join();
    backend.setOutputWriteHook(nullptr);

    EXPECT_EQ(backend.getOutputCollisions(), 1);
    // The two devices' inputs deliver on their own schedule, so only what each device got counts,
    // not the order between devices.
    const std::lock_guard guard(receivedLock);
    std::vector<std::pair<juce::String, int>> receivedByDevice = received;
    std::stable_sort(receivedByDevice.begin(), receivedByDevice.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::pair<juce::String, int>> expected{
        {"Left", 1}, {"Left", 4}, {"Right", 2}, {"Right", 4}};  // the left device got the right one's message
    EXPECT_EQ(receivedByDevice, expected);
}
