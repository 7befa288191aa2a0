#pragma once
// The instrumental track of a benchmark song: silence with a short click where each note starts,
// encoded to MP3. MP3 encoding and decoding delay the audio by a fixed number of samples; the
// clicks are placed that much earlier, so that in the decoded track (as the engine plays it) each
// click starts exactly on its note.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace kelvanto::bench {

struct ClickTrack {
    juce::MemoryBlock mp3;
    int codecDelaySamples = 0;
    juce::String error;  // empty when the track was made
};

// The clicks' peak level; the onset detector listens for half of it.
inline constexpr float clickLevel = 0.8f;

ClickTrack makeClickTrack(const std::vector<double>& noteStarts, double seconds, double sampleRate);

}  // namespace kelvanto::bench
