// The drum sampler: hi-hat rules, sample choice, voice limit, gains, reverb, the recorder tap and
// the audio device callback, rendered offline with sounds whose values name them.
#include "synth/synth_test_support.h"
#include "support/message_pump.h"

#include "Synth/BlockRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace synth_test;

namespace {

constexpr int closedHat = KelvantoSynth::closedHiHat;
constexpr int pedalHat = KelvantoSynth::pedalHiHat;
constexpr int openHat = KelvantoSynth::openHiHat;
constexpr int halfOpenHat = KelvantoSynth::halfOpenHiHat;
constexpr int snare = 38;

// Sets the hi-hat pedal the way a device does: controller 4, delivered on the message thread.
void setPedal(KelvantoSynth& synth, RecordingListener& listener, int value)
{
    // The count is taken before the message goes out, so the wait below ends on this controller
    // change and not on an earlier one. The listener must already be registered with the synth;
    // otherwise its count never grows and the wait fails.
    const auto before = listener.controllers.size();
    synth.handleIncomingMidiMessage("Kit", nullptr,
                                    juce::MidiMessage::controllerEvent(1, 4, value).withTimeStamp(midiInputTimeNow()));
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return listener.controllers.size() > before; }));
    // Checked after the listener has heard the change, so a stroke played next is judged by the
    // new pedal position.
    ASSERT_EQ(synth.getHiHatPedal(), value);
}

// Each case lets one hi-hat ring, strikes a second note and reads one late frame, where the level
// is the sum of what still sounds. Only the open and half-open hi-hats have sounds loaded, so a
// closed or pedal stroke must choke without a sample of its own to play.
TEST(HiHatRules, ClosedAndPedalHiHatChokeRingingOpenAndHalfOpenHiHats)
{
    struct Case {
        int ringing;
        int struck;
        bool choked;
    };
    const Case cases[] = {
        {openHat, closedHat, true}, {openHat, pedalHat, true},     {halfOpenHat, closedHat, true}, {halfOpenHat, pedalHat, true},
        {openHat, openHat, false},  {openHat, halfOpenHat, false}, {halfOpenHat, openHat, false},  {openHat, snare, false},
    };

    for (const auto& c : cases) {
        // A fresh sampler per case keeps hi-hats left ringing by one case out of the next one's
        // sum.
        OfflineSynth offline;
        // The ringing hi-hats hold 1; a struck open or half-open hi-hat adds 1 more.
        offline.synth.addSound(makeSound(openHat, 1, 127, 30000, 1.0f));
        offline.synth.addSound(makeSound(halfOpenHat, 1, 127, 30000, 1.0f));

        // Notes above 127 never come through MIDI, so the strokes go straight to the note-on.
        offline.synth.noteOn(10, c.ringing, 1.0f);
        // Gives the first hi-hat some frames to sound before the second stroke. Its 30000 frames
        // outlast these 128 plus the 19000 before the reading, so silence there means a choke and
        // not the end of the sample.
        offline.render(128);
        offline.synth.noteOn(10, c.struck, 1.0f);
        const auto audio = offline.render(20000);
        // Open struck over open gives 1 + 1 = 2, as neither is choked. Open followed by snare
        // gives 1 + 0 = 1, because no snare sound is loaded, and open followed by closed gives 0 +
        // 0.
        const float struckLevel = (c.struck == openHat || c.struck == halfOpenHat) ? 1.0f : 0.0f;
        const float ringingLevel = c.choked ? 0.0f : 1.0f;
        EXPECT_NEAR(audio.getSample(0, 19000), ringingLevel + struckLevel, 1e-6f)
            << "ringing " << c.ringing << ", struck " << c.struck;
    }
}

TEST(HiHatRules, PedalChoosesClosedHalfOpenOrOpen)
{
    // Each hi-hat sound names itself: closed 1, open 2, half-open 3, pedal 4.
    struct Case {
        int pedal;
        int struck;
        // Whether a note map is set. With one, a struck open hi-hat follows the pedal too; without
        // one it stays open at the pedal positions tried here.
        bool kitAssignmentsLoaded;
        int sounding;
    };
    // The values sit on the borders: a closed stroke stays closed at 9, is half-open from 10 to 29
    // and open from 30. With a note map, the open stroke goes the same way: 0 gives closed, 15
    // half-open, 30 open. The last two cases show the pedal and half-open notes keeping their own
    // sounds.
    const Case cases[] = {
        {0, closedHat, false, closedHat},    {9, closedHat, false, closedHat},      {10, closedHat, false, halfOpenHat},
        {29, closedHat, false, halfOpenHat}, {30, closedHat, false, openHat},       {127, closedHat, false, openHat},
        {0, openHat, false, openHat},        {15, openHat, false, openHat},         {0, openHat, true, closedHat},
        {15, openHat, true, halfOpenHat},    {30, openHat, true, openHat},          {15, closedHat, true, halfOpenHat},
        {15, pedalHat, false, pedalHat},     {40, halfOpenHat, false, halfOpenHat},
    };
    const std::map<int, float> soundValue{{closedHat, 1.0f}, {openHat, 2.0f}, {halfOpenHat, 3.0f}, {pedalHat, 4.0f}};

    for (const auto& c : cases) {
        OfflineSynth offline;
        RecordingListener listener;
        offline.synth.addListener(&listener);
        for (const auto& [note, value] : soundValue)
            offline.synth.addSound(makeSound(note, 1, 127, 1000, value));
        // The single entry belongs to another device and an unrelated note, so what switches the
        // rule is that the list has an entry, not that the entry matches the stroke.
        if (c.kitAssignmentsLoaded)
            offline.synth.setAssignmentList(
                Assignment::listFromJson(R"([{"device_name": "Other Kit", "assignment_part_id": 12, "midi_note": 60}])"));
        setPedal(offline.synth, listener, c.pedal);

        offline.synth.noteOn(10, c.struck, 1.0f);
        const auto audio = offline.render(64);
        EXPECT_FLOAT_EQ(audio.getSample(0, 10), soundValue.at(c.sounding))
            << "pedal " << c.pedal << ", struck " << c.struck << (c.kitAssignmentsLoaded ? ", kit loaded" : "");
    }
}

TEST(HiHatRules, HalfOpenWithoutItsOwnSamplesPlaysAnOpenSampleThatAClosedHiHatStillChokes)
{
    OfflineSynth offline;
    RecordingListener listener;
    offline.synth.addListener(&listener);
    // Only an open sound is loaded. At pedal 20 the closed stroke becomes half-open and has to
    // borrow it, which is why the level below is 2.
    offline.synth.addSound(makeSound(openHat, 1, 127, 30000, 2.0f));

    setPedal(offline.synth, listener, 20);
    auto audio = offline.render(512, {{0, closedHat, 127}});
    EXPECT_FLOAT_EQ(audio.getSample(0, 100), 2.0f);

    setPedal(offline.synth, listener, 0);
    // With the pedal at 0 the same note now counts as closed. It has no sound of its own, so this
    // block holds only the fading open sample, which at 512 + 12000 frames is still far from its
    // end at 30000.
    audio = offline.render(12000, {{0, closedHat, 127}});
    // The fade has taken its first step by frame 0. Repeated, that factor gives 0.9995 to the
    // power 10594, about 0.005, and by then the output must be exactly zero, not merely quiet.
    EXPECT_FLOAT_EQ(audio.getSample(0, 0), 2.0f * 0.9995f);
    EXPECT_EQ(audio.getSample(0, 10594), 0.0f);
}

TEST(SampleChoice, PicksUniformlyAmongTheSoundsWhoseLayerHoldsTheStroke)
{
    OfflineSynth offline;
    offline.synth.addSound(makeSound(snare, 1, 127, 8, 1.0f));
    offline.synth.addSound(makeSound(snare, 1, 127, 8, 2.0f));
    offline.synth.addSound(makeSound(snare, 1, 64, 8, 4.0f));  // never holds velocity 127

    // Keyed by the level heard, which names the sound chosen. The sounds last 8 frames and each
    // render 16, so a stroke has ended before the next begins and no key is a sum of two.
    std::map<float, int> timesChosen;
    for (int stroke = 0; stroke < 400; ++stroke)
        ++timesChosen[offline.render(16, {{0, snare, 127}}).getSample(0, 0)];

    // Two keys mean that the layer ending at 64 was never picked. An even choice gives 200 each
    // with a standard deviation of 10, so the bound of 140 lies six deviations down and chance
    // will hardly ever fail it.
    ASSERT_EQ(timesChosen.size(), 2u);
    EXPECT_GT(timesChosen[1.0f], 140);
    EXPECT_GT(timesChosen[2.0f], 140);
}

TEST(Voices, AllVoicesBusyDropsFurtherStrokesWithoutCuttingAny)
{
    OfflineSynth offline;
    // A level of 1/1024 makes the output a count of sounding voices: the sum times 1024 is their
    // number, and sums of such powers of two are exact in floats.
    offline.synth.addSound(makeSound(snare, 1, 127, 1000, 1.0f / 1024.0f));

    // One stroke more than there are voices starts at frame 0, and another follows at frame 100
    // while they are all busy. Both must be dropped: the level is 128 voices' worth before and
    // after frame 100.
    std::vector<Stroke> strokes(KelvantoSynth::voiceCount + 1, Stroke{0, snare, 127});
    strokes.push_back({100, snare, 127});
    const auto audio = offline.render(1200, strokes);

    EXPECT_FLOAT_EQ(audio.getSample(0, 50), 128.0f / 1024.0f);
    EXPECT_FLOAT_EQ(audio.getSample(0, 500), 128.0f / 1024.0f);
    // Once the first strokes have ended, the voices are free again.
    EXPECT_EQ(offline.activeVoices(), 0);
    EXPECT_FLOAT_EQ(offline.render(16, {{0, snare, 127}}).getSample(0, 8), 1.0f / 1024.0f);
}

TEST(Gains, MetronomeClicksAreSilentUntilTheirGainIsSetAndFollowItWhileSounding)
{
    OfflineSynth offline;
    offline.synth.addSound(makeSound(75, 1, 127, 2000, 0.5f, "metronome"));
    offline.synth.addSound(makeSound(76, 1, 127, 2000, 0.5f, "metronome"));

    // Both clicks start here and last 2000 frames, so they still sound through the two later
    // renders, which bring no strokes of their own.
    auto audio = offline.render(256, {{0, 75, 127}, {0, 76, 127}});
    EXPECT_EQ(audio.getMagnitude(0, 256), 0.0f);

    offline.synth.setGainOnNote(0.5f, 75);
    audio = offline.render(256);
    EXPECT_FLOAT_EQ(audio.getSample(0, 0), 0.25f);  // the click already sounding follows at the next block
    offline.synth.setGainOnNote(1.0f, 76);
    offline.synth.setGainMaster(2.0f);
    audio = offline.render(256);
    // The note gains and the master gain multiply: 0.5 * 0.5 = 0.25 for note 75, 0.5 * 1.0 = 0.5
    // for note 76, and their sum doubled is 1.5.
    EXPECT_FLOAT_EQ(audio.getSample(0, 0), 2.0f * (0.25f + 0.5f));
}

TEST(Reverb, MixZeroBypassesHalfKeepsTheDrySignalAndOneLeavesOnlyTheWet)
{
    struct Case {
        float mix;
        int channels;
        bool earlyFramesDry;  // the first frames, before any reverb delay, equal the dry sound
        bool tail;  // something sounds after the dry sound has ended
    };
    // A negative mix must act like zero. At 0.5 the dry sound is expected at its full 0.5, not
    // halved, with the reverb added on top; at 1.0 the early frames are exactly silent because the
    // wet signal has not arrived yet.
    const Case cases[] = {
        {0.0f, 2, true, false}, {-0.5f, 2, true, false}, {0.5f, 2, true, true}, {0.5f, 1, true, true}, {1.0f, 2, false, true},
    };

    for (const auto& c : cases) {
        OfflineSynth offline;
        offline.synth.addSound(makeSound(snare, 1, 127, 400, 0.5f));
        offline.synth.setReverbDryWet(c.mix);
        offline.render(1024, {}, c.channels);  // let the reverb settle on its new parameters

        const auto audio = offline.render(8192, {{0, snare, 127}}, c.channels);
        const float early = audio.getSample(0, 100);
        if (c.earlyFramesDry)
            EXPECT_FLOAT_EQ(early, 0.5f) << "mix " << c.mix;
        else
            EXPECT_EQ(early, 0.0f) << "mix " << c.mix;
        // Looks at frames 2000 to 7999, long after the dry sound's 400 frames, so whatever is
        // found there is reverb.
        const float tail = audio.getMagnitude(0, 2000, 6000);
        if (c.tail)
            EXPECT_GT(tail, 1e-4f) << "mix " << c.mix << ", channels " << c.channels;
        else
            EXPECT_EQ(tail, 0.0f) << "mix " << c.mix;
    }
}

TEST(Reverb, ANonFiniteMixIsIgnoredSoTheDrumsKeepSounding)
{
    OfflineSynth offline;
    offline.synth.addSound(makeSound(snare, 1, 127, 400, 0.5f));
    offline.synth.setReverbDryWet(0.5f);
    // These must be dropped, not clamped to the nearest usable mix. Negative infinity comes last:
    // clamped to zero it would bypass the reverb and the tail check at the end would fail.
    for (const float unusable : {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        offline.synth.setReverbDryWet(unusable);
    offline.render(1024);

    const auto audio = offline.render(8192, {{0, snare, 127}});
    // A NaN that gets into a feedback loop stays there, so one bad value could spoil the output
    // from then on. That is why each frame of both channels is checked.
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < audio.getNumSamples(); ++frame)
            ASSERT_TRUE(std::isfinite(audio.getSample(channel, frame))) << "frame " << frame;
    EXPECT_FLOAT_EQ(audio.getSample(0, 100), 0.5f) << "the dry half of the last usable mix";
    EXPECT_GT(audio.getMagnitude(0, 2000, 6000), 1e-4f) << "its reverb tail";
}

TEST(IdleBlocks, SilenceAfterTheTailIsSkippedWithoutCuttingTheTailOrDelayingTheNextStroke)
{
    OfflineSynth offline;
    offline.synth.addSound(makeSound(snare, 1, 127, 400, 0.5f));
    offline.synth.setReverbDryWet(0.5f);
    offline.render(1024);

    // The reverb's tail keeps sounding after the voice has ended...
    const auto first = offline.render(44100, {{0, snare, 127}});
    // The voice is done while the tail still rings, so idle voices alone are not enough reason to
    // skip a block.
    EXPECT_EQ(offline.activeVoices(), 0);
    EXPECT_GT(first.getMagnitude(0, 2000, 6000), 1e-4f);
    // ...and once it has died away the output is exact silence.
    const auto idle = offline.render(4 * 44100);
    // Only the last of the four seconds has to be exactly zero; the tail may use the first three
    // to die away.
    EXPECT_EQ(idle.getMagnitude(0, 3 * 44100, 44100), 0.0f);

    // A stroke after the idle stretch sounds at its own frame, whether it comes as MIDI in the
    // block or straight to the sampler as sensor strokes do.
    const auto midiStroke = offline.render(1024, {{300, snare, 127}});
    EXPECT_LT(std::abs(midiStroke.getSample(0, 299)), 1e-6f) << "nothing before the stroke";
    EXPECT_FLOAT_EQ(midiStroke.getSample(0, 300), 0.5f);
    // Eight seconds let the previous stroke's tail vanish, so frame 0 of the next render holds the
    // new stroke alone.
    offline.render(8 * 44100);
    // This stroke reaches the sampler outside the block's MIDI. The next render has no events in
    // it, yet it must notice the started voice and not skip the block as idle.
    offline.synth.noteOn(10, snare, 1.0f);
    const auto direct = offline.render(256);
    EXPECT_FLOAT_EQ(direct.getSample(0, 0), 0.5f);
}

class CollectingRecorder final : public BlockRecorder {
public:
    // Keeps the left channel only and appends in call order, so the vector forms one continuous
    // signal however the rendering is split into blocks.
    void write(const float* const* channels, int numFrames) override
    {
        left.insert(left.end(), channels[0], channels[0] + numFrames);
    }
    std::vector<float> left;
};

TEST(Recorder, IsFedTheFinishedOutputOfEveryBlock)
{
    OfflineSynth offline;
    CollectingRecorder recorder;
    offline.synth.setRecorder(&recorder);
    offline.synth.addSound(makeSound(snare, 1, 127, 1000, 0.5f));
    offline.synth.setGainMaster(0.5f);

    const auto audio = offline.render(600, {{10, snare, 127}});
    // The size is checked first because the loop below indexes the recorded frames.
    ASSERT_EQ(recorder.left.size(), 600u);
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(recorder.left[static_cast<size_t>(i)], audio.getSample(0, i)) << i;
    // Frame 20 lies inside the sound, which starts at frame 10: 0.5 times the master gain of 0.5
    // is 0.25, so the recorder is fed after the master gain.
    EXPECT_FLOAT_EQ(recorder.left[20], 0.25f);
}

TEST(SoundList, FindsAndRemovesInstrumentsByIdIgnoringCase)
{
    OfflineSynth offline;
    offline.synth.addSound(makeSound(36, 1, 127, 8, 1.0f, "Kick-1"));
    offline.synth.addSound(makeSound(38, 1, 64, 8, 1.0f, "snare"));
    offline.synth.addSound(makeSound(38, 65, 127, 8, 1.0f, "SNARE"));

    EXPECT_TRUE(offline.synth.isInstrumentLoaded("kick-1"));
    // An id has to match as a whole; the beginning of "Kick-1" is not enough.
    EXPECT_FALSE(offline.synth.isInstrumentLoaded("kick"));
    // Both velocity layers go at once although their ids differ in case, which leaves one sound of
    // three. The later call removes by position in the list instead of by id.
    offline.synth.removeInstrument("Snare");
    EXPECT_EQ(offline.synth.getNumSounds(), 1);
    offline.synth.removeLoadedSound(0);
    EXPECT_EQ(offline.synth.getNumSounds(), 0);
}

// An output device with fixed answers, for the device start.
class FixedDevice final : public juce::AudioIODevice {
public:
    // The rate is the one answer a test can choose; it lets a device run at another rate than the
    // engine's.
    explicit FixedDevice(double rate)
        : juce::AudioIODevice("Test Output", "test"),
          sampleRate(rate)
    {
    }
    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {256}; }
    int getDefaultBufferSize() override { return 256; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    // Never calls the callback back, so a test decides itself when each block is rendered.
    void start(juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 24; }
    // The number is a bit mask: 3 is binary 11, which turns on channels 0 and 1.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 512; }
    int getInputLatencyInSamples() override { return 0; }

private:
    double sampleRate;
};

TEST(DeviceStart, LogsTheDeviceDescription)
{
    const juce::String stars = juce::String::repeatedString("*", 54);
    // Compared character for character, so the spelling, the line ends and the order are all part
    // of the expectation. The closing row of stars has no line end after it.
    const juce::String common = "************** WELCOME TO KELVANTO 2.0.1 ****************\r\n"
                                "Device: Test Output\r\n"
                                "Available samplerates: [44100][48000]\r\n"
                                "Current samplerate: 44100\r\n"
                                "Bit depth: 24\r\n"
                                "Built in output latencty (samples): 512\r\n"
                                "Current buffer size (samples): 256\r\n"
                                "Available output channels: [Left][Right]\r\n"
                                "Available input channels: none\r\n";
    struct Case {
        // Without metrics the screen line is left out altogether; with them it goes just before
        // the closing stars.
        std::optional<KelvantoSynth::ScreenMetrics> screen;
        juce::String expected;
    };
    const Case cases[] = {
        {std::nullopt, common + stars},
        {KelvantoSynth::ScreenMetrics{1920, 1080, 96.0}, common + "Screen width: 1920 height: 1080 dpi:96\r\n" + stars},
    };

    for (const auto& c : cases) {
        KelvantoSynth synth;
        RecordingListener listener;
        synth.addListener(&listener);
        synth.setScreenMetricsProvider([screen = c.screen] { return screen; });
        FixedDevice device(44100.0);
        synth.audioDeviceAboutToStart(&device);
        // The whole description arrives as a single message with line breaks inside it, not as one
        // message per line.
        ASSERT_EQ(listener.logMessages.size(), 1u);
        EXPECT_EQ(listener.logMessages[0], c.expected);
    }
}

TEST(AudioCallback, PlaysIncomingMidiAtTheDeviceRate)
{
    // The device runs at 48 kHz although the engine asked for 44.1 kHz: a 44.1 kHz ramp must keep its
    // slope per second, so consecutive output frames step by 44100 / 48000 source frames.
    constexpr float increment = 1.0f / 4096.0f;
    KelvantoSynth synth;
    synth.initialize();
    // The ramp starts one increment above zero, so its first frame can be told from the silence
    // before it. It stays below full scale, as 4000 / 4096 is less than 1.
    synth.addSound(makeRampSound(snare, 4000, increment, increment));
    FixedDevice device(48000.0);
    synth.audioDeviceAboutToStart(&device);

    constexpr int blockSize = 512;
    juce::AudioBuffer<float> out(2, blockSize * 4);
    float* block[2];
    // Each call writes its own stretch of the buffer, so the four blocks join into one timeline
    // that can be searched across block borders.
    const auto callback = [&](int index) {
        block[0] = out.getWritePointer(0, index * blockSize);
        block[1] = out.getWritePointer(1, index * blockSize);
        synth.audioDeviceIOCallbackWithContext(nullptr, 0, block, 2, blockSize, {});
    };
    // One silent block runs before the note arrives. The note must then start inside the second
    // block, which the bounds on the start frame check.
    callback(0);
    synth.handleIncomingMidiMessage(
        "Kit", nullptr, juce::MidiMessage::noteOn(1, snare, static_cast<juce::uint8>(127)).withTimeStamp(midiInputTimeNow()));
    for (int i = 1; i < 4; ++i)
        callback(i);

    int start = 0;
    while (start < out.getNumSamples() && out.getSample(0, start) == 0.0f)
        ++start;
    ASSERT_GE(start, blockSize);
    ASSERT_LT(start, 2 * blockSize);
    // The source position moves 0.91875 frames per output frame, so at k = 999 the expected value
    // is about 918.8 increments, well inside the 4000-frame ramp. The start is below 1024, so the
    // last frame read stays within the 2048 rendered.
    for (int k = 0; k < 1000; ++k)
        ASSERT_NEAR(out.getSample(0, start + k), (1.0 + k * 44100.0 / 48000.0) * increment, 1e-5) << k;
}

}  // namespace
