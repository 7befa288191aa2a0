// The seed kit through the real engine in this process: its instrument list, read from a real
// database file, loads through the sample loader from the embedded samples, and every drum note
// of the list then sounds in an offline render of the sampler, at a soft and a hard stroke.
#include "store_test_support.h"

#include "Configuration/SampleLoader.h"
#include "Synth/KelvantoSamplerSound.h"
#include "Synth/KelvantoSynth.h"
#include "Synth/Assignment.h"
#include "services/database/assignment_database_service.h"
#include "services/database/library_database_service.h"

#include <atomic>
#include <utility>
#include <set>

namespace kelvanto::testing {
namespace {

// Hands what the loader decodes to the sampler, as the engine does.
class LoaderToSampler final : public SampleLoader::Listener {
public:
    explicit LoaderToSampler(KelvantoSynth& sampler)
        : synth(sampler)
    {
    }

    void handleSamplerSoundLoaded(KelvantoSamplerSound* sound) override
    {
        if (sound->getId() != "metronome")
            ++drumSounds;
        synth.handleSamplerSoundLoaded(sound);
    }
    void handleDrumkitLoaded(double progress) override
    {
        if (progress == 1.0)
            complete = true;
    }
    void handleLogMessage(const juce::String&) override {}

    KelvantoSynth& synth;
    std::atomic<int> drumSounds{0};
    std::atomic<bool> complete{false};
};

class SeedKitEngineTest : public SeededStoreTest {
protected:
    void SetUp() override
    {
        SeededStoreTest::SetUp();
        synth.initialize();
        synth.prepareToPlay(KelvantoSynth::preferredSampleRate);
    }

    void TearDown() override
    {
        loader = nullptr;
        synth.shutdown();
        SeededStoreTest::TearDown();
    }

    // The loudest sample of a short render that strikes `note` at its start.
    float peakOfStroke(int note, int velocity)
    {
        constexpr int blockSize = 512;
        constexpr int blocks = 16;
        juce::AudioBuffer<float> block(2, blockSize);
        float peak = 0.0f;
        for (int index = 0; index < blocks; ++index) {
            juce::MidiBuffer midi;
            if (index == 0)
                midi.addEvent(juce::MidiMessage::noteOn(10, note, static_cast<juce::uint8>(velocity)), 0);
            synth.processBlock(block, midi);
            peak = std::max(peak, block.getMagnitude(0, blockSize));
        }
        synth.allNotesOff(0, false);
        return peak;
    }

    KelvantoSynth synth;
    SampleLoader::Ptr loader = new SampleLoader();
};

TEST_F(SeedKitEngineTest, SeedInstrumentListLoadsAndEveryNoteSounds)
{
    const auto instruments = awaitResult(LibraryDatabaseService::getSelectedLibrarySounds());
    ASSERT_EQ(peakOfStroke(38, 110), 0.0f) << "no kit is loaded yet";
    LoaderToSampler forward(synth);
    loader->addListener(&forward);
    loader->loadInstruments(instruments);
    ASSERT_TRUE(pumpMessagesUntil([&] { return forward.complete && !loader->isThreadRunning(); }, 60000));
    loader->removeListener(&forward);

    const auto list = nlohmann::json::parse(instruments);
    EXPECT_EQ(forward.drumSounds, static_cast<int>(list.size())) << "every listed sample was found and decoded";

    std::set<int> notes;
    for (const auto& instrument : list)
        if (instrument["midi_note"] <= 127)  // the half-open hi-hat (146) is played through the pedal
            notes.insert(instrument["midi_note"].get<int>());
    ASSERT_FALSE(notes.empty());
    // A soft stroke plays the quietest layer at a fraction of its level.
    const std::pair<int, float> strokes[] = {{20, 0.0005f}, {110, 0.01f}};  // above -66 and -40 dBFS
    for (const int note : notes)
        for (const auto& [velocity, audible] : strokes) {
            SCOPED_TRACE("note " + std::to_string(note) + " at velocity " + std::to_string(velocity));
            EXPECT_GT(peakOfStroke(note, velocity), audible);
        }
}

// The document of a saved assignment, read by the sampler, turns that kit's notes (and only that
// kit's) into the zones' drum notes; a device name with quotes arrives intact.
TEST_F(SeedKitEngineTest, SavedAssignmentsMapTheKitsNotesInTheSampler)
{
    const std::string device = R"(Kit "Pro" 'A')";
    const auto written = awaitResult(AssignmentDatabaseService::insertAssignments(
        {{AssignmentStepType::kick, 24}, {AssignmentStepType::rideCenter, 60}, {AssignmentStepType::snare, std::nullopt}},
        device));
    synth.setAssignmentList(::Assignment::listFromJson(assignmentListJson(written)));

    EXPECT_EQ(synth.convertAssignmentNote(device, 24), zoneNote(AssignmentStepType::kick));
    EXPECT_EQ(synth.convertAssignmentNote(device, 60), zoneNote(AssignmentStepType::rideCenter));
    EXPECT_EQ(synth.convertAssignmentNote(device, 38), 38);
    EXPECT_EQ(synth.convertAssignmentNote("Other kit", 24), 24);

    // The same rows read back, with their ids, read the same way.
    synth.setAssignmentList({});
    synth.setAssignmentList(
        ::Assignment::listFromJson(assignmentListJson(awaitResult(AssignmentDatabaseService::fetchAssignments(device)))));
    EXPECT_EQ(synth.convertAssignmentNote(device, 60), 53);
}

}  // namespace
}  // namespace kelvanto::testing
