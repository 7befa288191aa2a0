/*
 * Averages the two Activity series in one pass each, with the count checked before dividing.
 */
#include "models/classes/activity_values.h"

namespace kelvanto {

double timingAccuracyMean(const std::vector<TimingAccuracyItem>& series)
{
    double sum = 0.0;
    int count = 0;
    for (const auto& item : series)
        if (item.accuracy != 0.0) {
            sum += item.accuracy;
            ++count;
        }
    return count == 0 ? 0.0 : sum / count;
}

double dynamicConsistencyMean(const std::vector<DynamicConsistencyDay>& series)
{
    double sum = 0.0;
    int count = 0;
    for (const auto& day : series)
        for (const auto& value : day.data) {
            // Each value weighs the same, so a slot with more values counts for more.
            sum += value.value;
            ++count;
        }
    return count == 0 ? 0.0 : sum / count;
}

}  // namespace kelvanto
