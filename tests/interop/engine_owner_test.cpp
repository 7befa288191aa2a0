// The engine owner as the program builds it (virtual MIDI, no audio hardware needed): the
// metronome volume commands, and a song's MIDI file relayed to the app library in the order the
// play-along expects, with the two pauses around the time signatures.
#include "Interop/ScriptApiBinding.h"
#include "Interop/UserActionHandler.h"
#include "Sensor/VirtualMidiBackend.h"
#include "music/song_fixtures.h"
#include "runtime/ScriptApi.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

namespace {

using kelvanto::runtime::PortMessage;

// The names of the posted messages and when they were posted, taken at the posting call itself
// (on the poster's thread), so the reader's pauses show without the message thread's delivery.
// The song positions of the time reports are kept too.
struct PostLog {
    std::mutex lock;
    std::vector<std::pair<std::string, juce::uint32>> posted;
    std::vector<double> reportedPositions;
};
PostLog postLog;

int32_t recordPost(int64_t, const KelvantoPortMessage* message)
{
    const std::lock_guard guard(postLog.lock);
    const std::string name = message->values[0].text;
    postLog.posted.emplace_back(name, juce::Time::getMillisecondCounter());
    if (name == "musicTimeUpdated" && message->count > 1 && message->values[1].kind == KelvantoPortValueDouble)
        postLog.reportedPositions.push_back(message->values[1].doubleValue);
    return 1;
}

const KelvantoScriptApiEntry recordingEntries[] = {{KELVANTO_SCRIPT_API_POST_TO_PORT, reinterpret_cast<void*>(&recordPost)}};
const KelvantoScriptApiData recordingApi = {KELVANTO_SCRIPT_API_MAJOR_VERSION, 0, 1, recordingEntries};

class EngineOwner : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MidiDeviceHandler::setInstanceBackend(std::make_shared<VirtualMidiBackend>()); }

    void SetUp() override
    {
        ScriptApiBinding::resetForTesting();
        ASSERT_EQ(ScriptApiBinding::initialize(&recordingApi), 0);
        ScriptApiBinding::setMessagePort(1);
        {
            const std::lock_guard guard(postLog.lock);
            postLog.posted.clear();
            postLog.reportedPositions.clear();
        }
        engine = std::make_unique<UserActionHandler>();
    }

    void TearDown() override
    {
        engine.reset();
        kelvanto::testing::pumpMessagesFor(20);
        ScriptApiBinding::resetForTesting();
    }

    static std::vector<std::pair<std::string, juce::uint32>> posted()
    {
        const std::lock_guard guard(postLog.lock);
        return postLog.posted;
    }

    static std::vector<double> reportedPositions()
    {
        const std::lock_guard guard(postLog.lock);
        return postLog.reportedPositions;
    }

    std::unique_ptr<UserActionHandler> engine;
};

TEST_F(EngineOwner, MetronomeVolumeSetsBothClickNotesAndStoppingTheSongSilencesThem)
{
    auto& synth = engine->getSynth();
    engine->setVolume(2, 0.5);
    EXPECT_FLOAT_EQ(synth.getGainLevel(75), 0.5f);
    EXPECT_FLOAT_EQ(synth.getGainLevel(76), 0.5f);

    engine->setVolume(3, 0.1);  // no such volume
    EXPECT_FLOAT_EQ(synth.getGainLevel(75), 0.5f);

    for (const double unusable :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        engine->setVolume(2, unusable);
        EXPECT_FLOAT_EQ(synth.getGainLevel(75), 0.5f) << unusable;
        EXPECT_FLOAT_EQ(synth.getGainLevel(76), 0.5f) << unusable;
    }

    engine->stopSong();  // also with no song loaded
    EXPECT_FLOAT_EQ(synth.getGainLevel(75), 0.0f);
    EXPECT_FLOAT_EQ(synth.getGainLevel(76), 0.0f);

    engine->setVolume(2, 1.5);
    EXPECT_FLOAT_EQ(synth.getGainLevel(76), 1.5f);
}

TEST_F(EngineOwner, SongCommandsWithoutASongAreIgnored)
{
    engine->setVolume(2, 0.7);
    engine->playSong();
    engine->warmup();
    engine->setSongPosition(12.0);
    engine->setSongSection(1.0, 2.0);
    engine->setPlaybackSpeed(0.5);
    engine->pauseSong();
    engine->endWarmup();
    engine->pauseSong();
    kelvanto::testing::pumpMessagesFor(300);
    EXPECT_TRUE(reportedPositions().empty()) << "no song time is reported without a song";
    EXPECT_FLOAT_EQ(engine->getSynth().getGainLevel(75), 0.7f) << "the metronome's level is kept";

    // A song loaded afterwards plays from its start: the position asked for before it is not kept.
    const auto song = kelvanto::testing::encodeMp3(kelvanto::testing::makeTone(3.0, 44100.0), 44100.0);
    engine->loadMusicFiles({}, song);
    // It loads on a thread of its own; until then a play does nothing.
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] {
        engine->playSong();
        return !reportedPositions().empty();
    }));
    EXPECT_LT(reportedPositions().front(), 1.0);
    engine->stopSong();
}

TEST_F(EngineOwner, MidiFileReachesTheAppInTheOrderOfTheSongRoad)
{
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);  // 120 bpm
    track.addEvent(juce::MidiMessage::timeSignatureMetaEvent(4, 4), 0);
    track.addEvent(juce::MidiMessage::timeSignatureMetaEvent(3, 4), 1920);
    track.addEvent(juce::MidiMessage::timeSignatureMetaEvent(6, 8), 3360);
    track.addEvent(juce::MidiMessage::noteOn(10, 36, (juce::uint8)100), 0);
    track.addEvent(juce::MidiMessage::noteOff(10, 36), 240);
    track.addEvent(juce::MidiMessage::noteOn(10, 38, (juce::uint8)90), 480);
    track.addEvent(juce::MidiMessage::noteOff(10, 38), 720);
    track.updateMatchedPairs();

    engine->loadMidiFile(kelvanto::testing::writeMidiFile(kelvanto::testing::makeMidiFile({track})));
    ASSERT_TRUE(
        kelvanto::testing::pumpMessagesUntil([&] { return !posted().empty() && posted().back().first == "sentAllMidi"; }));
    const auto received = posted();

    std::vector<std::string> names;
    for (const auto& [name, time] : received)
        if ((names.empty() || names.back() != name) && name != "handleAudioOutputUnavailable")  // this machine may have no sound
            names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"startSendingMidi", "addMidiData", "startSendingTimeSignatures", "addedTimeSignature",
                                        "timeSignaturesSent", "sendBpmTempo", "sentAllMidi"}));

    auto count = [&](const std::string& name) {
        return std::count_if(received.begin(), received.end(), [&](const auto& r) { return r.first == name; });
    };
    EXPECT_EQ(count("addMidiData"), 2);
    EXPECT_EQ(count("addedTimeSignature"), 3);

    auto arrival = [&](const std::string& name) {
        return std::find_if(received.begin(), received.end(), [&](const auto& r) { return r.first == name; })->second;
    };
    // The reader pauses after announcing the signatures and again before closing them.
    EXPECT_GE(arrival("addedTimeSignature") - arrival("startSendingTimeSignatures"), 50u);
    EXPECT_GE(arrival("timeSignaturesSent") - arrival("addedTimeSignature"), 50u);
}

}  // namespace
