#pragma once
// The tempo a song's clicks and notes are counted in, kept within what music can use.

#include <cmath>

namespace songTempo {

// A song whose MIDI file gives no usable tempo is counted at this tempo.
inline constexpr double defaultBpm = 120.0;
// No music is faster; a higher value in a file is garbage, and it would fill memory with clicks.
inline constexpr double fastestBpm = 1000.0;

// The given tempo when it is usable, otherwise the default.
inline double usableBpm(double bpm)
{
    return std::isfinite(bpm) && bpm > 0.0 && bpm <= fastestBpm ? bpm : defaultBpm;
}

}  // namespace songTempo
