#pragma once
// The result of one performance: grade, section results, timing counts and dynamic consistency,
// as the results screen, the rewards and the score cards read them.

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/highway/midi.h"

#include <string>
#include <vector>

namespace kelvanto {

struct SummarySectionScore {
    bool isTransition = false;
    bool passed = false;
};

enum class SummaryTimingAccuracyType { streak, perfect, early, late, missed, misplayed };

struct SummaryTimingAccuracyItem {
    SummaryTimingAccuracyType type = SummaryTimingAccuracyType::perfect;
    int count = 0;
};

struct SummaryTimingAccuracy {
    double perfectRatio = 0.0;
    int totalNotes = 0;
    std::vector<SummaryTimingAccuracyItem> items;
};

enum class DynamicConsistencyType { hands, feet };

struct SummaryDynamicConsistencyItem {
    DynamicConsistencyType type = DynamicConsistencyType::hands;
    double value = 0.0;
};

struct SummaryDynamicConsistency {
    SummaryDynamicConsistencyItem hands{DynamicConsistencyType::hands, 0.0};
    SummaryDynamicConsistencyItem feet{DynamicConsistencyType::feet, 0.0};
    double overall = 0.0;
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
};

// A score 0..1 as a whole percentage, truncated: 0.57 gives 57 (binary fractions such as
// 0.57 * 100 = 56.999... are not cut a whole point short).
int scorePercentage(double value);
// "57%".
std::string scorePercentageText(double value);

}  // namespace kelvanto
