/*
 * Asks the plan for its strokes once, at construction, and sorts only when they are read, so extra
 * strokes may be added in any order.
 */
#include "support/scripted_player.h"

#include <algorithm>

namespace kelvanto::testing {

ScriptedPlayer::ScriptedPlayer(const std::vector<TestSong::Event>& drumNotes,
                               const std::function<StrokePlan(size_t, const TestSong::Event&)>& plan)
{
    for (size_t i = 0; i < drumNotes.size(); ++i) {
        const StrokePlan step = plan(i, drumNotes[i]);
        // A note at 2.0 s with offset -0.02 is struck at 1.98 s.
        if (step.offset.has_value())
            strokes_.push_back({drumNotes[i].start + *step.offset, step.playedNote.value_or(drumNotes[i].note), step.velocity});
    }
}

void ScriptedPlayer::addExtraStroke(ScriptedStroke stroke)
{
    strokes_.push_back(stroke);
}

std::vector<ScriptedStroke> ScriptedPlayer::strokes() const
{
    std::vector<ScriptedStroke> sorted = strokes_;
    // Stable: strokes at equal times keep the order they were added in, the plan's first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.songTime < b.songTime; });
    return sorted;
}

}  // namespace kelvanto::testing
