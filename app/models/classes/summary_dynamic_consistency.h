#pragma once
// How even the stroke velocities were, for hands and feet and overall (each 0 to 1).

#include "models/enums/dynamic_consistency_type.h"

namespace kelvanto {

struct SummaryDynamicConsistencyItem {
    DynamicConsistencyType type = DynamicConsistencyType::hands;
    double value = 0.0;
    bool operator==(const SummaryDynamicConsistencyItem&) const = default;
};

struct SummaryDynamicConsistency {
    SummaryDynamicConsistencyItem hands{DynamicConsistencyType::hands, 0.0};
    SummaryDynamicConsistencyItem feet{DynamicConsistencyType::feet, 0.0};
    double overall = 0.0;
    bool operator==(const SummaryDynamicConsistency&) const = default;
};

}  // namespace kelvanto
