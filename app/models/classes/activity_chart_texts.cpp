/*
 * Turns play seconds and shares into the short texts and axis numbers of the Activity charts.
 * Every function is pure. The two figure functions take a mean from activity_values, pass it
 * through wholePercent and judge the resulting whole number, so text and colour cannot disagree.
 */
#include "models/classes/activity_chart_texts.h"

#include <cmath>

namespace kelvanto {
namespace {

std::string countOf(std::int64_t count, const char* one, const char* many)
{
    return count == 1 ? std::string("1 ") + one : std::to_string(count) + " " + many;
}

}  // namespace

int playtimeAxisTopMinutes(std::int64_t largestSlotSeconds)
{
    // Negative seconds count as 0, which keeps the top at 10 or more.
    const auto minutes = static_cast<int>(std::max<std::int64_t>(0, largestSlotSeconds) / 60);
    // The remainder is taken off after a full step is added, so the top lies strictly above the
    // minutes: 37 gives 40, 40 gives 50, 95 gives 120.
    return minutes < 60 ? minutes + 10 - minutes % 10 : minutes + 60 - minutes % 60;
}

std::string playtimeAxisLabel(int axisTopMinutes, int index)
{
    // (1 - index/2) x top, truncated to whole minutes.
    const int minutes = axisTopMinutes * (2 - index) / 2;
    // A top of 180 at index 1 gives 90 minutes, so 30 within the hour.
    const int withinHour = minutes % 60;
    return std::to_string(minutes / 60) + "h " + (withinHour != 0 ? std::to_string(withinHour) + "m" : std::string());
}

std::string percentAxisLabel(int index)
{
    return std::to_string(100 * (2 - index) / 2) + "%";
}

std::string periodTotalText(std::int64_t seconds)
{
    if (const std::int64_t hours = seconds / 3600; hours != 0)
        return countOf(hours, "hour", "hours");
    return countOf(seconds / 60, "minute", "minutes");
}

std::string legendTotalText(std::int64_t seconds)
{
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = (seconds / 60) % 60;
    // 59 seconds leave no whole minute and read "0 hours".
    if (minutes != 0)
        return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
    return countOf(hours, "hour", "hours");
}

int wholePercent(double share)
{
    // Casting NaN or infinity to int is undefined, so they read 0.
    if (!std::isfinite(share))
        return 0;
    return static_cast<int>(std::trunc(share * 100.0 + 1e-9));
}

ActivityFigure timingAccuracyFigure(const std::vector<TimingAccuracyItem>& series)
{
    // Judged on the shown whole percentage, so that a mean a hair below 0.6 that reads "60%" is
    // green like the figure says.
    const int percent = wholePercent(timingAccuracyMean(series));
    return {std::to_string(percent) + "%", percent >= 60};
}

ActivityFigure dynamicConsistencyFigure(const std::vector<DynamicConsistencyDay>& series)
{
    const int percent = wholePercent(dynamicConsistencyMean(series));
    return {std::to_string(percent) + "%", percent >= 60};
}

}  // namespace kelvanto
