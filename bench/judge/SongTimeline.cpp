/*
 * Keeps one offset, the moment song time 0 is heard, and uses it to turn a heard moment into song
 * time and find the nearest note. playCommanded() and heard() both replace that offset, so the
 * latest call decides.
 */
#include "SongTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvanto::bench {

SongTimeline::SongTimeline(std::vector<double> noteStarts, double window)
    : starts_(std::move(noteStarts)),
      window_(window),
      zeroAt_(std::numeric_limits<double>::quiet_NaN())
{
}

void SongTimeline::playCommanded(double at, double songSeconds)
{
    zeroAt_.store(at - songSeconds * 1000.0);
}

void SongTimeline::heard(double songSeconds, double at)
{
    zeroAt_.store(at - songSeconds * 1000.0);
}

std::optional<size_t> SongTimeline::noteHeardAt(double heardAt)
{
    const double zeroAt = zeroAt_.load();
    if (std::isnan(zeroAt) || starts_.empty())
        return std::nullopt;
    const double songTime = (heardAt - zeroAt) / 1000.0;
    const auto after = std::lower_bound(starts_.begin(), starts_.end(), songTime);
    auto nearest = after;
    // A tie goes to the later note: with starts 1.0 and 2.0, song time 1.4 takes 1.0 and 1.5 takes
    // 2.0.
    if (after == starts_.end() || (after != starts_.begin() && songTime - *(after - 1) < *after - songTime))
        nearest = after - 1;
    if (std::abs(*nearest - songTime) > window_)
        return std::nullopt;
    return static_cast<size_t>(nearest - starts_.begin());
}

}  // namespace kelvanto::bench
