#pragma once
// The numbers and texts of the Activity charts: the playtime axis top and its labels, the period
// and legend totals, and the whole percentages of the timing and consistency figures.

#include "models/classes/activity_values.h"

#include <cstdint>
#include <string>

namespace kelvanto {

// The playtime axis top in minutes for the largest slot total: the next multiple of 10 above the
// whole minutes below an hour (0 -> 10, 59 -> 60), else the next multiple of 60 (60 -> 120).
int playtimeAxisTopMinutes(std::int64_t largestSlotSeconds);

// Axis label `index` (0 top, 1 middle, 2 bottom) of a playtime axis: its minutes as "1h 30m", or
// "2h " with a trailing blank when the minutes within the hour are 0.
std::string playtimeAxisLabel(int axisTopMinutes, int index);

// Axis label `index` of the percentage charts: "100%", "50%", "0%".
std::string percentAxisLabel(int index);

// A period's playtime: whole hours when there is at least one ("1 hour", "3 hours"), else whole
// minutes ("1 minute", "59 minutes", "0 minutes").
std::string periodTotalText(std::int64_t seconds);

// A legend entry's playtime: "1h 30m", "0h 45m", or whole hours ("1 hour", "0 hours").
std::string legendTotalText(std::int64_t seconds);

// The whole percentage of a share (0 to 1), truncated. A share read from a decimal text such as
// 0.57 is stored a hair below it, so a billionth is added before truncating (0.57 reads 57).
int wholePercent(double share);

// A chart's headline figure: "85%", and whether it is good (green) or weak (red).
struct ActivityFigure {
    std::string text;
    bool good = false;
    bool operator==(const ActivityFigure&) const = default;
};

// The timing card's figure: the mean of the accuracies that are not 0, good from 60 %. A series
// with no accuracy above 0 has no mean and reads "0%", weak.
ActivityFigure timingAccuracyFigure(const std::vector<TimingAccuracyItem>& series);

// The consistency card's figure: the mean of every hands and feet value, good from 60 whole
// percent. An empty series reads "0%", weak.
ActivityFigure dynamicConsistencyFigure(const std::vector<DynamicConsistencyDay>& series);

}  // namespace kelvanto
