#pragma once
// How accurately notes were hit: note counts per kind of timing and the share of perfect hits.
// The results screen builds it from a performance; the activity and statistics views from the
// web service's note counts.

#include <vector>

namespace kelvanto {

enum class SummaryTimingAccuracyType { streak, perfect, early, late, missed, misplayed };

struct SummaryTimingAccuracyItem {
    SummaryTimingAccuracyType type = SummaryTimingAccuracyType::perfect;
    int count = 0;
    bool operator==(const SummaryTimingAccuracyItem&) const = default;
};

struct SummaryTimingAccuracy {
    double perfectRatio = 0.0;  // 0 to 1
    int totalNotes = 0;
    std::vector<SummaryTimingAccuracyItem> items{};
    bool operator==(const SummaryTimingAccuracy&) const = default;
};

}  // namespace kelvanto
