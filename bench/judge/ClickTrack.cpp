/*
 * Renders half-sine clicks into a stereo buffer and encodes it to MP3, after sending a lone probe
 * click through the same encoder and back to see how far it moves. That shift is taken off each
 * note's onset.
 */
#include "ClickTrack.h"

#include "music/song_fixtures.h"

#include <cmath>

namespace kelvanto::bench {
namespace {

constexpr int clickSamples = 88;  // 2 ms at 44.1 kHz

juce::AudioBuffer<float> clicksAt(const std::vector<juce::int64>& onsets, int length)
{
    juce::AudioBuffer<float> audio(2, length);
    audio.clear();
    // Samples outside the buffer are skipped, so an onset pushed below zero by the delay loses its
    // start.
    for (const juce::int64 onset : onsets)
        for (int i = 0; i < clickSamples; ++i)
            if (onset + i >= 0 && onset + i < length)
                for (int channel = 0; channel < 2; ++channel)
                    audio.setSample(channel, static_cast<int>(onset + i),
                                    clickLevel * std::sin(juce::MathConstants<float>::pi * static_cast<float>(i) / clickSamples));
    return audio;
}

// The first sample of the decoded MP3 at half the click level or above, or -1.
juce::int64 firstOnset(const juce::MemoryBlock& mp3)
{
    const auto onsets = testing::decodedOnsets(mp3, clickLevel / 2, 1);
    return onsets.empty() ? -1 : onsets.front();
}

}  // namespace

ClickTrack makeClickTrack(const std::vector<double>& noteStarts, double seconds, double sampleRate)
{
    ClickTrack track;
    const int length = static_cast<int>(std::ceil(seconds * sampleRate));
    // One second into a two-second buffer leaves the probe room to move either way.
    const auto probeAt = static_cast<juce::int64>(sampleRate);
    const juce::int64 probeOnset =
        firstOnset(testing::encodeMp3(clicksAt({probeAt}, static_cast<int>(sampleRate * 2)), sampleRate));
    if (probeOnset < 0) {
        track.error = "could not measure the MP3 codec delay (is lame installed?)";
        return track;
    }
    // Includes the click's own rise: a half sine of 88 samples first reaches half level at sample
    // 15, so that point, not the click's first sample, lands on the note.
    track.codecDelaySamples = static_cast<int>(probeOnset - probeAt);
    std::vector<juce::int64> onsets;
    for (const double start : noteStarts)
        onsets.push_back(std::llround(start * sampleRate) - track.codecDelaySamples);
    track.mp3 = testing::encodeMp3(clicksAt(onsets, length), sampleRate);
    if (track.mp3.isEmpty())
        track.error = "lame could not encode the click track";
    return track;
}

}  // namespace kelvanto::bench
