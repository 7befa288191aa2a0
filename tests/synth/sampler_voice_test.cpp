// Sampler voices and sounds, rendered offline with small sounds whose values name them.
#include "synth/synth_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synth_test;

namespace {

constexpr int snare = 38;

float midiVelocity(int velocity)
{
    return juce::MidiMessage::noteOn(1, 1, static_cast<juce::uint8>(velocity)).getFloatVelocity();
}

// Index of the first frame from `from` on whose left sample is zero, or -1.
int firstSilentFrame(const juce::AudioBuffer<float>& audio, int from)
{
    for (int i = from; i < audio.getNumSamples(); ++i)
        if (audio.getSample(0, i) == 0.0f)
            return i;
    return -1;
}

TEST(SamplerVoice, EveryVelocityFindsExactlyItsLayer)
{
    struct Layers {
        const char* name;
        std::vector<std::pair<int, int>> ranges;
    };
    const Layers layerSets[] = {
        {"four even layers", {{1, 32}, {33, 64}, {65, 96}, {97, 127}}},
        // Layers that start where a single-precision comparison of velocity / 127 loses the stroke.
        {"layers starting at 9, 13, 18, 26, 36, 52, 72, 104",
         {{1, 8}, {9, 12}, {13, 17}, {18, 25}, {26, 35}, {36, 51}, {52, 71}, {72, 103}, {104, 127}}},
    };

    for (const auto& layers : layerSets) {
        OfflineSynth offline;
        for (size_t layer = 0; layer < layers.ranges.size(); ++layer)
            offline.synth.addSound(
                makeSound(snare, layers.ranges[layer].first, layers.ranges[layer].second, 8, static_cast<float>(layer + 1)));

        for (int velocity = 1; velocity <= 127; ++velocity) {
            const auto audio = offline.render(16, {{0, snare, velocity}});
            const float sounding = audio.getSample(0, 0) / midiVelocity(velocity);
            const auto expected =
                std::find_if(layers.ranges.begin(), layers.ranges.end(),
                             [velocity](auto range) { return velocity >= range.first && velocity <= range.second; }) -
                layers.ranges.begin() + 1;
            EXPECT_NEAR(sounding, static_cast<float>(expected), 1e-4f) << layers.name << ", velocity " << velocity;
        }
    }
}

TEST(SamplerVoice, PanAndGainShapeEachSide)
{
    struct Case {
        const char* name;
        std::optional<float> pan;
        std::optional<float> gain;
        int velocity;
        float left;
        float right;
    };
    // The sound holds 0.5 on the left and 0.25 on the right.
    const Case cases[] = {
        {"centre", std::nullopt, std::nullopt, 127, 0.5f, 0.25f},
        {"hard left", 0.0f, std::nullopt, 127, 0.5f, 0.0f},
        {"hard right", 1.0f, std::nullopt, 127, 0.0f, 0.25f},
        {"quarter left", 0.25f, std::nullopt, 127, 0.5f, 0.125f},
        {"quarter right", 0.75f, std::nullopt, 127, 0.25f, 0.25f},
        {"half gain", std::nullopt, 0.5f, 127, 0.25f, 0.125f},
        {"gain -1 is full level", std::nullopt, -1.0f, 127, 0.5f, 0.25f},
        {"gain 2", std::nullopt, 2.0f, 127, 1.0f, 0.5f},
        {"velocity scales the level", std::nullopt, std::nullopt, 64, 0.5f * 64 / 127, 0.25f * 64 / 127},
    };

    for (const auto& c : cases) {
        OfflineSynth offline;
        offline.synth.addSound(makeStereoSound(snare, 100, 0.5f, 0.25f));
        if (c.pan)
            offline.synth.setPanOnNote(*c.pan, snare);
        if (c.gain)
            offline.synth.setGainOnNote(*c.gain, snare);

        const auto audio = offline.render(8, {{0, snare, c.velocity}});
        EXPECT_NEAR(audio.getSample(0, 4), c.left, 1e-6f) << c.name;
        EXPECT_NEAR(audio.getSample(1, 4), c.right, 1e-6f) << c.name;
    }
}

TEST(SamplerVoice, GainZeroSilencesTheNoteWithoutEndingItEarly)
{
    OfflineSynth offline;
    offline.synth.addSound(makeSound(snare, 1, 127, 1000, 0.5f));
    offline.synth.setGainOnNote(0.0f, snare);

    const auto audio = offline.render(512, {{0, snare, 127}});
    EXPECT_EQ(audio.getMagnitude(0, 512), 0.0f);
    EXPECT_EQ(offline.activeVoices(), 1);
}

TEST(SamplerVoice, MonoSoundPlaysOnBothSidesAndMonoOutputAveragesWithoutPan)
{
    OfflineSynth monoSound;
    monoSound.synth.addSound(makeMonoSound(snare, 100, 0.5f));
    const auto stereo = monoSound.render(8, {{0, snare, 127}});
    EXPECT_FLOAT_EQ(stereo.getSample(0, 4), 0.5f);
    EXPECT_FLOAT_EQ(stereo.getSample(1, 4), 0.5f);

    OfflineSynth monoOutput;
    monoOutput.synth.addSound(makeStereoSound(snare, 100, 0.5f, 0.25f));
    monoOutput.synth.setPanOnNote(0.0f, snare);  // ignored on a mono output
    const auto mono = monoOutput.render(8, {{0, snare, 127}}, 1);
    EXPECT_FLOAT_EQ(mono.getSample(0, 4), 0.375f);
}

TEST(SamplerVoice, PlaysTheSampleFrameForFrameToItsEndAndFreesTheVoice)
{
    OfflineSynth offline;
    offline.synth.addSound(makeRampSound(snare, 100, 1.0f, 1.0f));

    const auto audio = offline.render(300, {{10, snare, 127}});
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(audio.getSample(0, i), 0.0f) << i;
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(audio.getSample(0, 10 + i), static_cast<float>(i + 1)) << i;
    EXPECT_EQ(audio.getMagnitude(0, 110, 190), 0.0f);
    EXPECT_EQ(offline.activeVoices(), 0);
}

TEST(SamplerVoice, ChokeFadesOverExactly10594FramesAndAnotherChokeStartsItAgain)
{
    struct Case {
        const char* name;
        std::vector<int> chokeFrames;  // closed hi-hat strokes
        int lastSoundingFrame;
    };
    const Case cases[] = {
        {"one choke", {1000}, 1000 + 10593},
        {"second choke restarts the fade", {1000, 6000}, 6000 + 10593},
    };

    for (const auto& c : cases) {
        OfflineSynth offline;
        offline.synth.addSound(makeSound(KelvantoSynth::openHiHat, 1, 127, 40000, 1.0f));
        std::vector<Stroke> strokes{{0, KelvantoSynth::openHiHat, 127}};
        for (int frame : c.chokeFrames)
            strokes.push_back({frame, KelvantoSynth::closedHiHat, 127});

        const auto audio = offline.render(20000, strokes);
        EXPECT_FLOAT_EQ(audio.getSample(0, c.chokeFrames.front() - 1), 1.0f) << c.name;
        EXPECT_FLOAT_EQ(audio.getSample(0, c.chokeFrames.front()), 0.9995f) << c.name;
        EXPECT_FLOAT_EQ(audio.getSample(0, c.chokeFrames.back()), 0.9995f) << c.name;
        EXPECT_GT(audio.getSample(0, c.lastSoundingFrame), 0.0f) << c.name;
        EXPECT_EQ(firstSilentFrame(audio, c.chokeFrames.back()), c.lastSoundingFrame + 1) << c.name;
        EXPECT_EQ(offline.activeVoices(), 0) << c.name;
    }
}

TEST(SamplerVoice, ResamplesWhenTheOutputRunsAtAnotherRate)
{
    // A 44.1 kHz ramp on a 48 kHz output: output frame k reads source position k * 44100 / 48000,
    // so the ramp keeps its pitch (slope per second) and lasts as long as it does at 44.1 kHz.
    constexpr float increment = 1.0f / 4096.0f;
    OfflineSynth offline(48000.0);
    offline.synth.addSound(makeRampSound(snare, 4410, 0.0f, increment));

    const auto audio = offline.render(6000, {{0, snare, 127}});
    const double step = 44100.0 / 48000.0;
    for (int k = 0; k < 4790; k += 7)
        ASSERT_NEAR(audio.getSample(0, k), k * step * increment, 1e-5) << k;

    int lastSounding = 0;
    for (int k = 0; k < audio.getNumSamples(); ++k)
        if (audio.getSample(0, k) != 0.0f)
            lastSounding = k;
    EXPECT_NEAR(lastSounding, 4410 / step, 2.0);
    EXPECT_EQ(offline.activeVoices(), 0);
}

// Resampled once, when the sound is loaded or when the output rate changes, a sound plays its copy
// frame for frame: same pitch and length as resampling every frame of every stroke.
TEST(SamplerVoice, ASoundIsResampledOnceForTheOutputRateWhetherLoadedBeforeOrAfterTheRateIsKnown)
{
    constexpr float increment = 1.0f / 4096.0f;
    const double step = 44100.0 / 48000.0;
    for (const bool loadedFirst : {true, false}) {
        SCOPED_TRACE(loadedFirst ? "loaded before the rate is known" : "loaded after");
        OfflineSynth offline(44100.0);
        KelvantoSamplerSound::Ptr ramp = makeRampSound(snare, 4410, 0.0f, increment);
        if (loadedFirst)
            offline.synth.handleSamplerSoundLoaded(ramp.get());
        offline.synth.prepareToPlay(48000.0);
        if (!loadedFirst)
            offline.synth.handleSamplerSoundLoaded(ramp.get());
        ASSERT_NE(ramp->getRateCopy(48000.0), nullptr);

        auto audio = offline.render(6000, {{0, snare, 127}});
        for (int k = 0; k < 4790; k += 7)
            ASSERT_NEAR(audio.getSample(0, k), k * step * increment, 1e-5) << k;
        EXPECT_EQ(audio.getSample(0, 4810), 0.0f);

        // Back at the sample's own rate it plays the sample itself.
        offline.synth.prepareToPlay(44100.0);
        audio = offline.render(5000, {{0, snare, 127}});
        for (int k = 0; k < 4410; k += 7)
            ASSERT_EQ(audio.getSample(0, k), k * increment) << k;
    }

    // A choke of a resampled sound lasts as long as at the sample's own rate.
    OfflineSynth offline(48000.0);
    KelvantoSamplerSound::Ptr cymbal = makeSound(KelvantoSynth::openHiHat, 1, 127, 40000, 1.0f);
    offline.synth.handleSamplerSoundLoaded(cymbal.get());
    ASSERT_NE(cymbal->getRateCopy(48000.0), nullptr);
    const auto audio = offline.render(20000, {{0, KelvantoSynth::openHiHat, 127}, {1000, KelvantoSynth::closedHiHat, 127}});
    EXPECT_NEAR((firstSilentFrame(audio, 1000) - 1000) / 48000.0, 10594 / 44100.0, 1.0 / 44100.0);
}

TEST(SamplerVoice, ChokeLastsTheSameTimeAtAnotherOutputRate)
{
    OfflineSynth offline(48000.0);
    offline.synth.addSound(makeSound(KelvantoSynth::openHiHat, 1, 127, 40000, 1.0f));

    const auto audio = offline.render(20000, {{0, KelvantoSynth::openHiHat, 127}, {1000, KelvantoSynth::closedHiHat, 127}});
    const double chokeSeconds = (firstSilentFrame(audio, 1000) - 1000) / 48000.0;
    EXPECT_NEAR(chokeSeconds, 10594 / 44100.0, 1.0 / 44100.0);
}

TEST(SamplerVoice, ASoundReplacedWhilePlayingPlaysToItsEndAndIsReleasedOffTheAudioThread)
{
    OfflineSynth offline;
    KelvantoSamplerSound::Ptr first = makeSound(snare, 1, 127, 1000, 1.0f, "first");
    offline.synth.addSound(first.get());

    auto audio = offline.render(256, {{0, snare, 127}});
    offline.synth.clearSounds();
    offline.synth.handleSamplerSoundLoaded(makeSound(snare, 1, 127, 5000, 2.0f, "second"));
    // Held by this test, by the voice and by the sampler until the voice is done.
    EXPECT_EQ(first->getReferenceCount(), 3);

    audio = offline.render(2048, {{44, snare, 127}});
    EXPECT_FLOAT_EQ(audio.getSample(0, 10), 1.0f);  // the first sound still rings
    EXPECT_FLOAT_EQ(audio.getSample(0, 50), 3.0f);  // and the new one joins it
    EXPECT_FLOAT_EQ(audio.getSample(0, 1500), 2.0f);
    // The voice has ended on the audio thread without dropping the last reference...
    EXPECT_EQ(first->getReferenceCount(), 2);
    // ...which the next change of the sound list lets go.
    offline.synth.handleSamplerSoundLoaded(makeSound(40, 1, 127, 10, 1.0f));
    EXPECT_EQ(first->getReferenceCount(), 1);
}

TEST(SamplerVoice, StrokesWithoutAMatchingSoundAreSilent)
{
    OfflineSynth offline;
    offline.synth.addSound(makeSound(snare, 33, 64, 100, 1.0f));

    const auto audio = offline.render(64,
                                      {{0, 40, 50},  // no sound for the note
                                       {8, snare, 20},  // no layer holds the velocity
                                       {16, snare, 100}});
    EXPECT_EQ(audio.getMagnitude(0, 64), 0.0f);
    EXPECT_EQ(offline.activeVoices(), 0);
}

}  // namespace
