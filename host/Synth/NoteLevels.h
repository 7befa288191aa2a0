#pragma once
// The drum sampler's per-note gain and pan, read by every voice at every block. The sampler holds
// its lock while it writes them and while voices render, so they need no lock of their own.

#include <array>
#include <cstddef>

class NoteLevels {
public:
    // Notes 0-255 cover every MIDI note and the sampler's own notes above 127 (146, the half-open
    // hi-hat); a note outside that range keeps the defaults and ignores settings.
    static constexpr int noteCount = 256;
    static constexpr float defaultGain = 1.0f;
    static constexpr float defaultPan = 0.5f;  // 0 left, 0.5 centre, 1 right

    NoteLevels();

    void setGain(int note, float gain);
    void setPan(int note, float pan);
    float getGain(int note) const;
    float getPan(int note) const;

private:
    static bool holds(int note) { return note >= 0 && note < noteCount; }

    std::array<float, noteCount> gains;
    std::array<float, noteCount> pans;
};
