// Samples decoded from 16-bit FLAC are held as 16-bit integers and turned into floats as the voices
// play: the sampler's output must be the one it gives from the decoded floats, bit for bit, on every
// road through the voice (frame for frame, choked, mono output, resampling as it plays), and within
// half a 16-bit step per voice where a copy resampled for the output rate is stored in 16 bits.
#include "synth/synth_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace synth_test;

constexpr int snare = 38;
constexpr int kick = 36;
constexpr int frames = 6000;

// Stereo audio full of detail: two tones, noise, and both ends of the 16-bit range; `sameSides`
// gives both sides the same values.
juce::AudioBuffer<float> detailedAudio(bool sameSides)
{
    juce::AudioBuffer<float> audio(2, frames);
    juce::Random random(43);
    for (int i = 0; i < frames; ++i) {
        const float tone = 0.6f * std::sin(0.031f * static_cast<float>(i)) + 0.2f * std::sin(0.7f * static_cast<float>(i));
        const float left = tone + 0.1f * (random.nextFloat() - 0.5f);
        const float right = sameSides ? left : -0.5f * tone + 0.05f * random.nextFloat();
        audio.setSample(0, i, left);
        audio.setSample(1, i, right);
    }
    for (int channel = 0; channel < 2; ++channel) {
        audio.setSample(channel, 100, 1.0f);  // clips to the largest value
        audio.setSample(channel, 101, -1.0f);  // the smallest
        audio.setSample(channel, 102, -1.0f);
        audio.setSample(channel, 103, 1.0f);
    }
    return audio;
}

juce::MemoryBlock encodeFlac(const juce::AudioBuffer<float>& audio, int channels, int bits)
{
    juce::MemoryBlock bytes;
    juce::FlacAudioFormat flac;
    auto* stream = new juce::MemoryOutputStream(bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        flac.createWriterFor(stream, 44100.0, static_cast<unsigned int>(channels), bits, {}, 5));
    if (writer == nullptr) {
        delete stream;
        return {};
    }
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    writer.reset();
    return bytes;
}

struct SoundPair {
    KelvantoSamplerSound::Ptr held;  // as the loader makes it from the FLAC
    KelvantoSamplerSound::Ptr reference;  // from the decoded floats
};

// The same FLAC as the loader holds it and as decoded floats, both answering to `note`.
SoundPair soundsFrom(const juce::MemoryBlock& flacBytes, int note)
{
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(flac.createReaderFor(new juce::MemoryInputStream(flacBytes, false), true));
    if (reader == nullptr)
        return {};
    SoundPair pair;
    pair.held = new KelvantoSamplerSound("held", *reader, note, 1, 127, 20.0, "held");
    juce::AudioBuffer<float> decoded(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&decoded, 0, decoded.getNumSamples(), 0, true, true);
    BufferReader floats(std::move(decoded), reader->sampleRate);
    pair.reference = new KelvantoSamplerSound("reference", floats, note, 1, 127, 20.0, "reference");
    return pair;
}

struct Road {
    const char* name;
    double outputRate;
    bool rateCopies;  // loaded as the loader hands sounds over: resampled once for the output rate
    int outputChannels;
    std::vector<Stroke> strokes;
};

// Renders the roads' strokes with each sound of the pairs, the held ones in one sampler and the
// references in another.
std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>> renderBoth(const Road& road, const std::vector<SoundPair>& pairs)
{
    OfflineSynth held(road.outputRate), reference(road.outputRate);
    for (const auto& pair : pairs) {
        if (road.rateCopies) {
            held.synth.handleSamplerSoundLoaded(pair.held.get());
            reference.synth.handleSamplerSoundLoaded(pair.reference.get());
        } else {
            held.synth.addSound(pair.held.get());
            reference.synth.addSound(pair.reference.get());
        }
    }
    const int length = frames + 2000;
    return {held.render(length, road.strokes, road.outputChannels), reference.render(length, road.strokes, road.outputChannels)};
}

TEST(CompactSamples, SixteenBitSourcesAreHeldInHalfTheBytesAndTheSourcesOwnChannels)
{
    const struct {
        const char* name;
        int channels, bits;
        bool sameSides;
        bool compact;
        int heldChannels;
    } cases[] = {
        {"16-bit stereo", 2, 16, false, true, 2},
        {"16-bit stereo, both sides the same", 2, 16, true, true, 1},
        {"16-bit mono", 1, 16, false, true, 1},
        {"24-bit stereo", 2, 24, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pair = soundsFrom(encodeFlac(detailedAudio(c.sameSides), c.channels, c.bits), snare);
        ASSERT_NE(pair.held, nullptr);
        const auto& held = pair.held->getFrames();
        EXPECT_EQ(held.isCompact(), c.compact);
        EXPECT_EQ(held.getNumChannels(), c.heldChannels);
        // The sample and four silent frames after it.
        ASSERT_EQ(held.getNumSamples(), frames + 4);
        EXPECT_EQ(held.bytes(), static_cast<size_t>(c.heldChannels) * (frames + 4) * (c.compact ? 2 : 4));
        // Every value is the decoded float, on both sides.
        const auto& reference = pair.reference->getFrames();
        for (int channel = 0; channel < 2; ++channel)
            for (int frame = 0; frame < held.getNumSamples(); ++frame)
                ASSERT_EQ(held.sampleAt(channel, frame), reference.sampleAt(channel, frame)) << channel << " " << frame;
    }
}

TEST(CompactSamples, PlayTheSameOutputAsTheDecodedFloats)
{
    std::vector<SoundPair> pairs;
    pairs.push_back(soundsFrom(encodeFlac(detailedAudio(false), 2, 16), snare));
    pairs.push_back(soundsFrom(encodeFlac(detailedAudio(true), 2, 16), kick));
    pairs.push_back(soundsFrom(encodeFlac(detailedAudio(false), 2, 16), KelvantoSynth::openHiHat));
    pairs.push_back(soundsFrom(encodeFlac(detailedAudio(false), 1, 16), KelvantoSynth::closedHiHat));
    for (const auto& pair : pairs)
        ASSERT_NE(pair.held, nullptr);

    // Overlapping strokes at several velocities, and an open hi-hat choked by the closed one.
    const std::vector<Stroke> groove{{0, snare, 127},
                                     {37, kick, 90},
                                     {300, snare, 31},
                                     {1000, KelvantoSynth::openHiHat, 100},
                                     {2500, KelvantoSynth::closedHiHat, 64},
                                     {2600, kick, 1}};
    const Road exact[] = {
        {"engine rate, stereo output", 44100.0, true, 2, groove},
        {"engine rate, mono output", 44100.0, true, 1, groove},
        {"48 kHz, resampled as it plays", 48000.0, false, 2, groove},
        {"48 kHz, resampled as it plays, mono output", 48000.0, false, 1, groove},
    };
    for (const auto& road : exact) {
        SCOPED_TRACE(road.name);
        const auto [held, reference] = renderBoth(road, pairs);
        ASSERT_GT(reference.getMagnitude(0, reference.getNumSamples()), 0.5f);
        for (int channel = 0; channel < held.getNumChannels(); ++channel)
            for (int frame = 0; frame < held.getNumSamples(); ++frame)
                ASSERT_EQ(held.getSample(channel, frame), reference.getSample(channel, frame)) << channel << " " << frame;
    }

    // A copy resampled for the output rate is stored in 16 bits as well: each voice's value moves
    // by at most half a step of its unit (one 16-bit step unless the copy overshoots full scale).
    const Road resampledOnce{"48 kHz, copies made once", 48000.0, true, 2, groove};
    const auto [held, reference] = renderBoth(resampledOnce, pairs);
    float largestUnit = 0.0f;
    for (const auto& pair : pairs) {
        ASSERT_NE(pair.held->getRateCopy(48000.0), nullptr);
        EXPECT_TRUE(pair.held->getRateCopy(48000.0)->isCompact());
        largestUnit = std::max(largestUnit, pair.held->getRateCopy(48000.0)->unit());
    }
    EXPECT_LT(largestUnit, 1.1f / 32768.0f);
    // Each stroke's voice adds at most half a unit at a level of at most 1, plus the rounding of
    // the sums.
    const float bound = static_cast<float>(groove.size()) * 0.5f * largestUnit + 2e-6f;
    float largestDifference = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < held.getNumSamples(); ++frame)
            largestDifference =
                std::max(largestDifference, std::abs(held.getSample(channel, frame) - reference.getSample(channel, frame)));
    EXPECT_LE(largestDifference, bound);
    EXPECT_GT(largestDifference, 0.0f);  // the copies are stored compactly, not as floats
}

TEST(CompactSamples, ACopyThatOvershootsFullScaleKeepsItsPeak)
{
    // Full-scale steps make the resampling overshoot past 1.0: the unit grows instead of clipping.
    juce::AudioBuffer<float> steps(1, 400);
    for (int i = 0; i < steps.getNumSamples(); ++i)
        steps.setSample(0, i, (i / 20) % 2 == 0 ? 32767.0f / 32768.0f : -1.0f);
    juce::FlacAudioFormat flac;
    const auto bytes = encodeFlac(steps, 1, 16);
    std::unique_ptr<juce::AudioFormatReader> reader(flac.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
    ASSERT_NE(reader, nullptr);
    KelvantoSamplerSound::Ptr sound(new KelvantoSamplerSound("steps", *reader, snare, 1, 127, 20.0, "steps"));
    const auto copy = sound->makeRateCopy(48000.0);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->data.isCompact());
    EXPECT_GT(copy->data.unit(), 1.0f / 32768.0f);

    // The float copy it stands for, resampled the same way from a float sound.
    juce::AudioBuffer<float> decoded(1, static_cast<int>(reader->lengthInSamples));
    reader->read(&decoded, 0, decoded.getNumSamples(), 0, true, true);
    BufferReader floats(std::move(decoded), 44100.0);
    KelvantoSamplerSound::Ptr reference(new KelvantoSamplerSound("reference", floats, snare, 1, 127, 20.0, "reference"));
    const auto referenceCopy = reference->makeRateCopy(48000.0);
    ASSERT_NE(referenceCopy, nullptr);
    ASSERT_FALSE(referenceCopy->data.isCompact());
    ASSERT_EQ(copy->data.getNumSamples(), referenceCopy->data.getNumSamples());
    float peak = 0.0f;
    for (int frame = 0; frame < copy->data.getNumSamples(); ++frame) {
        const float expected = referenceCopy->data.sampleAt(0, frame);
        peak = std::max(peak, std::abs(expected));
        ASSERT_NEAR(copy->data.sampleAt(0, frame), expected, 0.5f * copy->data.unit() + 1e-7f) << frame;
    }
    EXPECT_GT(peak, 1.0f);
}

}  // namespace
