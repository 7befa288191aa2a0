#pragma once
// The values the Activity tab's cards show, built afresh from the period's report on every read.

#include "models/enums/dynamic_consistency_type.h"
#include "models/enums/playtime_type.h"
#include "utils/time/wall_clock.h"

#include <cstdint>
#include <vector>

namespace kelvanto {

struct PlaytimeEntry {
    PlaytimeType type = PlaytimeType::freePlay;
    std::int64_t seconds = 0;
    bool operator==(const PlaytimeEntry&) const = default;
};

// The playtime of one slot: free play first, courses second.
struct PlaytimeDay {
    platform::Instant date{};
    std::vector<PlaytimeEntry> entries{};
    bool operator==(const PlaytimeDay&) const = default;
};

struct TimingAccuracyItem {
    double accuracy = 0.0;  // 0 to 1
    platform::Instant date{};
    bool operator==(const TimingAccuracyItem&) const = default;
};

struct DynamicConsistencyData {
    double value = 0.0;  // 0 to 1
    DynamicConsistencyType type = DynamicConsistencyType::hands;
    bool operator==(const DynamicConsistencyData&) const = default;
};

// The consistency of one slot: hands first, feet second.
struct DynamicConsistencyDay {
    std::vector<DynamicConsistencyData> data{};
    platform::Instant date{};
    bool operator==(const DynamicConsistencyDay&) const = default;
};

// The figure of a timing series: the mean of its accuracies that are not 0; 0 when there are
// none (no slot was played), never a division by zero.
double timingAccuracyMean(const std::vector<TimingAccuracyItem>& series);

// The figure of a consistency series: the mean of every hands and feet value, zeros included;
// 0 for an empty series.
double dynamicConsistencyMean(const std::vector<DynamicConsistencyDay>& series);

}  // namespace kelvanto
