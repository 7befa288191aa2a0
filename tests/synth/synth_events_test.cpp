// Incoming MIDI on its way to the app library: the queued events delivered on the message thread,
// what goes back to the sensor link, and an electronic kit's note map applied to its own notes only.
#include "synth/synth_test_support.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

using namespace synth_test;
using kelvanto::testing::pumpMessagesFor;
using kelvanto::testing::pumpMessagesUntil;

namespace {

const juce::String sensorName = "ZQ1 Stick-0a1b2c3d";
const juce::String sensorAddress = "C4:7F:51:00:12:9A";
const juce::String kitName = "TD-17 MIDI 1";

struct EventFixture : ::testing::Test {
    EventFixture()
    {
        link.addresses[sensorName] = sensorAddress;
        link.addresses[kitName] = "";
        synth.setSensorLink(&link);
        synth.initialize();
    }

    void receive(const juce::String& device, juce::MidiMessage message, double timestamp = midiInputTimeNow())
    {
        synth.handleIncomingMidiMessage(device, nullptr, message.withTimeStamp(timestamp));
    }

    // Lets every queued event reach the listeners.
    void deliver() { pumpMessagesFor(30); }

    FakeSensorLink link;
    KelvantoSynth synth;
};

juce::MidiMessage noteOn(int channel, int note, int velocity)
{
    return juce::MidiMessage::noteOn(channel, note, static_cast<juce::uint8>(velocity));
}

TEST_F(EventFixture, ANoteOnReachesEveryListenerOnceWithItsValuesLastAddedFirst)
{
    std::vector<std::string> order;
    RecordingListener first("first"), second("second");
    first.sharedOrder = second.sharedOrder = &order;
    synth.addListener(&first);
    synth.addListener(&second);
    synth.addListener(&second);  // a listener is held once

    const double before = juce::Time::getMillisecondCounterHiRes();
    receive(sensorName, noteOn(2, 38, 100), 1234.5);
    const double received = juce::Time::getMillisecondCounterHiRes();
    receive(kitName, juce::MidiMessage::controllerEvent(10, 7, 90), 1234.75);
    ASSERT_TRUE(pumpMessagesUntil([&] { return order.size() == 4; }));
    deliver();

    EXPECT_EQ(first.noteOns, (std::vector<NoteOnCall>{{sensorAddress, 2, 38, 100.0f, 1234.5}}));
    EXPECT_EQ(second.noteOns, first.noteOns);
    // Stamped on the monotonic clock when the input handed it over, not when it was delivered.
    ASSERT_EQ(first.noteReceipts.size(), 1u);
    EXPECT_GE(first.noteReceipts[0], before);
    EXPECT_LE(first.noteReceipts[0], received);
    EXPECT_EQ(second.noteReceipts, first.noteReceipts);
    EXPECT_EQ(first.controllers, (std::vector<ControllerCall>{{kitName, 10, 7, 90, 1234.75}}));
    EXPECT_EQ(order, (std::vector<std::string>{"second:note 38", "first:note 38", "second:cc 7", "first:cc 7"}));
}

TEST_F(EventFixture, OnlyRealNoteOnsFromMidiInputBecomeNoteEvents)
{
    RecordingListener listener;
    synth.addListener(&listener);
    synth.addSound(makeSound(0, 1, 127, 100, 1.0f));
    synth.addSound(makeSound(38, 1, 127, 100, 1.0f));

    receive(sensorName, noteOn(1, 38, 0));  // a note-on with velocity 0 is a note-off
    receive(sensorName, juce::MidiMessage::noteOff(1, 38, static_cast<juce::uint8>(64)));
    receive(sensorName, noteOn(1, 0, 90));  // note 0 may sound, but is not reported
    synth.noteOn(10, 38, 0.7f);  // played by the app
    synth.noteOn(10, 75, 1.0f);  // a metronome click
    receive("Unplugged Kit", noteOn(3, 38, 1));
    deliver();

    // A device the sensor link does not know is reported without an address.
    ASSERT_EQ(listener.noteOns.size(), 1u);
    EXPECT_EQ(listener.noteOns[0].address, "");
    EXPECT_EQ(listener.noteOns[0].channel, 3);
    EXPECT_EQ(listener.noteOns[0].velocity, 1.0f);
    EXPECT_TRUE(listener.controllers.empty());
}

TEST_F(EventFixture, SysexAndTheLegacyAnswerGoBackToTheirDevice)
{
    RecordingListener listener;
    synth.addListener(&listener);
    const juce::uint8 body[] = {0x66, 0x01, 0x00, 0x7f};
    receive(sensorName, juce::MidiMessage::createSysExMessage(body, 4));
    receive(sensorName, juce::MidiMessage::controllerEvent(2, 21, 3));
    receive(kitName, juce::MidiMessage::controllerEvent(1, 20, 3));
    deliver();

    ASSERT_EQ(link.sysex.size(), 1u);
    EXPECT_EQ(link.sysex[0].first, sensorName);
    EXPECT_EQ(link.sysex[0].second, std::vector<juce::uint8>(body, body + 4));
    EXPECT_EQ(link.legacyReplies, (std::vector<std::pair<juce::String, int>>{{sensorName, 3}}));
    EXPECT_EQ(listener.controllers.size(), 2u);  // both controllers are reported
}

TEST_F(EventFixture, WithoutListenersEventsAreDiscardedPedalIncluded)
{
    receive(kitName, juce::MidiMessage::controllerEvent(1, 4, 60));
    deliver();
    EXPECT_EQ(synth.getHiHatPedal(), 0);

    RecordingListener listener;
    synth.addListener(&listener);
    receive(kitName, juce::MidiMessage::controllerEvent(1, 4, 60));
    deliver();
    EXPECT_EQ(synth.getHiHatPedal(), 60);
}

TEST_F(EventFixture, AHoverEventKeepsItsDeviceAliveUntilDelivered)
{
    struct Record : juce::ReferenceCountedObject {};
    juce::ReferenceCountedObjectPtr<Record> record(new Record);
    RecordingListener listener;
    synth.addListener(&listener);

    AsyncMidiEvent event;
    event.type = AsyncMidiEvent::hover;
    event.deviceReference = AsyncMidiEvent::CountedReference(record.get());
    event.hoverValue = 0x42;
    event.padId = 12;
    synth.pushAsyncMidiEvent(std::move(event));
    EXPECT_EQ(record->getReferenceCount(), 2);

    deliver();
    ASSERT_EQ(listener.hovers.size(), 1u);
    EXPECT_EQ(std::get<1>(listener.hovers[0]), 0x42);
    EXPECT_EQ(std::get<2>(listener.hovers[0]), 12);
    EXPECT_EQ(record->getReferenceCount(), 1);
}

// Renders audio device blocks until the note played by `send` has sounded; returns the loudest frame.
float loudestAfter(KelvantoSynth& synth, const std::function<void()>& send)
{
    juce::AudioBuffer<float> out(2, 512);
    float* channels[] = {out.getWritePointer(0), out.getWritePointer(1)};
    synth.audioDeviceIOCallbackWithContext(nullptr, 0, channels, 2, 512, {});
    send();
    float loudest = 0.0f;
    for (int block = 0; block < 2; ++block) {
        synth.audioDeviceIOCallbackWithContext(nullptr, 0, channels, 2, 512, {});
        loudest = std::max(loudest, out.getMagnitude(0, 0, 512));
    }
    return loudest;
}

TEST_F(EventFixture, AKitsNoteMapConvertsThatKitsNotesOnly)
{
    RecordingListener listener;
    synth.addListener(&listener);
    // The kit sends 20 for its snare zone and 75 for its kick zone; each sound names its note.
    synth.setAssignmentList(Assignment::listFromJson(R"([
        {"device_name": ")" + kitName + R"(", "assignment_part_id": 11, "midi_note": 20},
        {"device_name": ")" + kitName + R"(", "assignment_part_id": 12, "midi_note": 75}
    ])"));
    synth.setGainOnNote(1.0f, 75);
    const std::map<int, float> soundValue{{20, 1.0f}, {38, 2.0f}, {36, 3.0f}, {75, 4.0f}, {49, 5.0f}};
    for (const auto& [note, value] : soundValue)
        synth.addSound(makeSound(note, 1, 127, 20000, value / 8.0f));
    const auto playedBy = [&](const juce::String& device, int note) {
        return loudestAfter(synth, [&] { receive(device, noteOn(1, note, 127)); }) * 8.0f;
    };
    const auto playedByApp = [&](int note, float velocity) {
        return loudestAfter(synth, [&] { synth.noteOn(10, note, velocity); }) * 8.0f / velocity;
    };

    struct Case {
        const char* source;
        std::function<float()> play;
        float sounding;
    };
    const Case cases[] = {
        {"kit 20 -> snare", [&] { return playedBy(kitName, 20); }, 2.0f},
        {"kit 75 -> kick", [&] { return playedBy(kitName, 75); }, 3.0f},
        {"sensor 20 stays 20", [&] { return playedBy(sensorName, 20); }, 1.0f},
        {"app's note 20 stays 20", [&] { return playedByApp(20, 0.7f); }, 1.0f},
        {"metronome click 75 stays 75", [&] { return playedByApp(75, 1.0f); }, 4.0f},
    };
    for (const auto& c : cases) {
        synth.allNotesOff(0, false);
        EXPECT_NEAR(c.play(), c.sounding, 1e-4f) << c.source;
    }

    deliver();
    std::vector<int> reported;
    for (const auto& call : listener.noteOns)
        reported.push_back(call.note);
    EXPECT_EQ(reported, (std::vector<int>{38, 36, 20}));

    // In assignment mode every stroke plays the zone being assigned, and the kit's own note is
    // reported: re-assigning a pad that is mapped already must store that pad's note, not the
    // drum note it was mapped to.
    synth.setAssignmentNote(49);
    for (const auto& c : cases) {
        synth.allNotesOff(0, false);
        EXPECT_NEAR(c.play(), 5.0f, 1e-4f) << "override, " << c.source;
    }
    deliver();
    ASSERT_EQ(listener.noteOns.size(), 6u);
    EXPECT_EQ(listener.noteOns[3].note, 20);
    EXPECT_EQ(listener.noteOns[4].note, 75);
}

}  // namespace
