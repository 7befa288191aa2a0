#pragma once
// The result of one performance: grade, section results, timing counts and dynamic consistency,
// as the results screen, the rewards and the score cards read them.

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/highway/midi.h"

#include <string>
#include <vector>

namespace kelvanto {

struct SummarySectionScore {
    // The id of the marker event the score belongs to.
    int markerId = 0;
    bool isTransition = false;
    bool passed = false;
};

struct NoteHighwaySummary {
    double grade = 0.0;
    std::vector<SummarySectionScore> sectionScores;  // one per marker event, in song order
    SummaryTimingAccuracy timingAccuracy;
    SummaryDynamicConsistency dynamicConsistency;
    Course course;
    Chapter chapter;
    Difficulty difficulty;
    std::vector<Midi> midiSections;
    std::vector<Midi> transitions;

    // Above 0.6, or above 0.8 at the challenging level.
    bool passed() const;
    // 0 to 4: the grade times 5, whole rods only.
    int tensionRods() const;
    // "<course> Ch.<chapter> - <level>".
    std::string songDescription() const;
    // Whether the player passed the section or transition of `marker`, found by its id: the scores
    // follow the song's arrival order and hold loop and fill markers too, so a position in the
    // section list does not name a score. False for a marker without a score.
    bool sectionPassed(const Midi& marker) const;
};

// A score 0..1 as a whole percentage, truncated: 0.57 gives 57 (binary fractions such as
// 0.57 * 100 = 56.999... are not cut a whole point short).
int scorePercentage(double value);
// "57%".
std::string scorePercentageText(double value);

}  // namespace kelvanto
