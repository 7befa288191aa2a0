// The electronic kit's note map: reading the assignment list and converting a device's notes.
#include "synth/synth_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

TEST(AssignmentList, ReadsEveryElementWithDefaultsForMissingKeys)
{
    const auto list = Assignment::listFromJson(R"([
        {"id": 7, "device_name": "TD-17", "assignment_part_id": 11, "midi_note": 38},
        {"device_name": "TD-17"},
        {"assignment_part_id": "12", "midi_note": 36.0}
    ])");

    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->deviceName, "TD-17");
    EXPECT_EQ(list[0]->partId, 11);
    EXPECT_EQ(list[0]->midiNote, 38);
    EXPECT_EQ(list[1]->partId, -1);
    EXPECT_EQ(list[1]->midiNote, -1);
    EXPECT_EQ(list[2]->deviceName, "");
    EXPECT_EQ(list[2]->partId, 12);
    EXPECT_EQ(list[2]->midiNote, 36);
}

TEST(AssignmentList, AnythingButAnArrayIsAnEmptyList)
{
    for (const char* text : {"", "not json", "{}", "{\"device_name\": \"Kit\"}", "42", "[]"})
        EXPECT_TRUE(Assignment::listFromJson(text).isEmpty()) << text;
}

TEST(AssignmentConversion, EveryZoneConvertsToItsDrumNote)
{
    // zone -> General MIDI drum note, in the app library's zone order
    const int expected[16] = {46, 46, 44, 42, 42, 51, 51, 53, 49, 49, 49, 38, 36, 50, 45, 41};
    KelvantoSynth synth;
    Assignment::List list;
    for (int zone = 0; zone < 16; ++zone)
        list.add(new Assignment("Kit", zone, 100 + zone));
    synth.setAssignmentList(list);

    for (int zone = 0; zone < 16; ++zone)
        EXPECT_EQ(synth.convertAssignmentNote("Kit", 100 + zone), expected[zone]) << "zone " << zone;
}

TEST(AssignmentConversion, ConvertsOnlyTheNamedDevicesNotesAndTheFirstValidMatchWins)
{
    KelvantoSynth synth;
    synth.setAssignmentList(Assignment::listFromJson(R"([
        {"device_name": "Kit", "assignment_part_id": 11, "midi_note": 20},
        {"device_name": "Kit", "assignment_part_id": -1, "midi_note": 21},
        {"device_name": "Kit", "assignment_part_id": 16, "midi_note": 21},
        {"device_name": "Kit", "assignment_part_id": 12, "midi_note": 21},
        {"device_name": "Kit", "assignment_part_id": 3, "midi_note": 30},
        {"device_name": "Kit", "assignment_part_id": 11, "midi_note": 30},
        {"device_name": "Other Kit", "assignment_part_id": 13, "midi_note": 20}
    ])"));

    struct Case {
        const char* device;
        int note;
        int expected;
    };
    const Case cases[] = {
        {"Kit", 20, 38},  // snare zone
        {"Kit", 21, 36},  // zones -1 and 16 are passed over, the kick entry after them matches
        {"Kit", 30, 42},  // two entries for one note: the first wins
        {"Kit", 22, 22},  // no entry: unchanged
        {"kit", 20, 20},  // names compare exactly
        {"Other Kit", 20, 50},  // the other kit's own entry
        {"ZQ1 Stick-0a1b2c3d", 20, 20},  // a sensor's notes are never converted
        {"", 20, 20},  // notes without a device (played by the app, metronome clicks)
    };
    for (const auto& c : cases)
        EXPECT_EQ(synth.convertAssignmentNote(c.device, c.note), c.expected) << c.device << " " << c.note;

    synth.setAssignmentList({});
    EXPECT_EQ(synth.convertAssignmentNote("Kit", 20), 20);
}

// A stroke reads the override note while it holds the sampler's lock, so the writer must take
// that lock too: then one stroke never sees two values.
TEST(AssignmentOverride, IsWrittenOnlyUnderTheSamplersLock)
{
    // A sound that holds the stroke (and with it the sampler's lock) inside its note check.
    class HoldingSound final : public juce::SynthesiserSound {
    public:
        bool appliesToNote(int) override
        {
            std::unique_lock guard(lock);
            inside = true;
            changed.notify_all();
            changed.wait_for(guard, std::chrono::seconds(5), [&] { return released; });
            return false;
        }
        bool appliesToChannel(int) override { return true; }

        std::mutex lock;
        std::condition_variable changed;
        bool inside = false;
        bool released = false;
    };

    synth_test::OfflineSynth offline;
    auto* holding = new HoldingSound();
    offline.synth.addSound(holding);
    std::thread stroke([&] { offline.synth.noteOn(10, 38, 0.7f); });
    {
        std::unique_lock guard(holding->lock);
        ASSERT_TRUE(holding->changed.wait_for(guard, std::chrono::seconds(5), [&] { return holding->inside; }));
    }

    std::atomic<bool> written{false};
    std::thread writer([&] {
        offline.synth.setAssignmentNote(49);
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(written) << "the override changed in the middle of a stroke";
    {
        const std::lock_guard guard(holding->lock);
        holding->released = true;
        holding->changed.notify_all();
    }
    stroke.join();
    writer.join();
    EXPECT_EQ(offline.synth.getAssignmentNote(), 49);
}

}  // namespace
