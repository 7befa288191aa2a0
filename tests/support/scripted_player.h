#pragma once
// A drummer who plays a song from a script: for each drum note, in song order, a stroke at the
// note's time plus an offset (or no stroke), with a velocity and, if the script says so, another
// note than the song's; plus strokes of its own between the notes.

#include "support/test_song.h"

#include <functional>
#include <optional>
#include <vector>

namespace kelvanto::testing {

struct ScriptedStroke {
    double songTime = 0.0;  // seconds of song time at which the stroke is played
    int note = 36;
    double velocity = 96.0;
};

struct StrokePlan {
    std::optional<double> offset = 0.0;  // seconds after the note; none: the note is skipped
    double velocity = 96.0;
    std::optional<int> playedNote;  // none: the song note's own number
};

class ScriptedPlayer {
public:
    // `plan` is asked once per drum note (its index in song order and the note).
    ScriptedPlayer(const std::vector<TestSong::Event>& drumNotes,
                   const std::function<StrokePlan(size_t, const TestSong::Event&)>& plan);

    void addExtraStroke(ScriptedStroke stroke);
    // Every stroke, in time order.
    std::vector<ScriptedStroke> strokes() const;

private:
    std::vector<ScriptedStroke> strokes_;
};

}  // namespace kelvanto::testing
