#pragma once
// Songs for the highway's scenes, probes and benchmark.

#include "highway_scene_world.h"

#include <vector>

namespace kelvanto::scenes {

// A rock groove at 120 bpm for `bars` bars of 4/4 (2 s each): eighth-note hi-hats with accents
// and soft off-beats, kick on 1 and 3, snare on 2 and 4, an open hi-hat closed by the pedal every
// other bar, a crash on every fourth bar and a tom fill with a two-cymbal hit before it.
inline std::vector<SongNote> grooveSong(int bars, double bpm = 120.0)
{
    std::vector<SongNote> notes;
    const double beat = 60.0 / bpm;
    for (int bar = 0; bar < bars; ++bar) {
        const double start = bar * 4 * beat;
        const bool fillBar = bar % 4 == 3;
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double t = start + eighth * beat / 2;
            if (fillBar && eighth >= 4)
                continue;
            if (bar % 2 == 1 && eighth == 7)
                notes.push_back({t, 46, 100});
            else
                notes.push_back({t, 42, eighth % 2 == 0 ? 100 : 70});
        }
        notes.push_back({start, 36, bar % 4 == 0 ? 120 : 100});
        notes.push_back({start + 2 * beat, 36, 96});
        notes.push_back({start + beat, 38, 100});
        if (!fillBar)
            notes.push_back({start + 3 * beat, 38, 120});
        if (bar % 4 == 0)
            notes.push_back({start, 49, 110});
        if (bar % 2 == 0 && bar > 0)
            notes.push_back({start, 44, 90});
        if (fillBar) {
            const int toms[] = {50, 50, 45, 45, 41, 41, 41, 38};
            for (int sixteenth = 0; sixteenth < 8; ++sixteenth)
                notes.push_back({start + 2 * beat + sixteenth * beat / 4, toms[sixteenth], sixteenth % 2 == 0 ? 112 : 90});
            notes.push_back({start + 2 * beat, 51, 100});
            notes.push_back({start + 2 * beat, 53, 100});
        }
        if (bar % 4 == 1)
            notes.push_back({start + 1.5 * beat, 44, 85});
    }
    return notes;
}

}  // namespace kelvanto::scenes
