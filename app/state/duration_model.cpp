/*
 * Keeps the song position that host reports and player seeks both write, and tells listeners after
 * either. A seek goes to the host and raises the seeking flag, which stays up until the next
 * usable report or a reset. The formatted times are worked out on demand from the stored position
 * and section.
 */
#include "state/duration_model.h"

#include "models/highway/minutes_seconds.h"

#include <cmath>

namespace kelvanto {

DurationModel::DurationModel(NoteHighwayMode mode, SongHost& host, runtime::Scheduler& scheduler, bool warmUpAfterLongSeeks)
    : mode_(mode),
      host_(host),
      scheduler_(scheduler),
      warmUpAfterLongSeeks_(warmUpAfterLongSeeks)
{
}

void DurationModel::timeUpdated(const std::vector<double>& values, NoteHighwayModelMessages* highway)
{
    if (values.size() < 2)
        return;
    const double position = values[0];
    const double total = values[1];
    const double start = values.size() > 2 ? values[2] : 0.0;
    const double length = values.size() > 3 ? values[3] : 0.0;
    // Only a pair of zeros means no loop: a section that starts at 0 with length 8 is kept.
    if (start == 0.0 && length == 0.0) {
        sectionStart_.reset();
        sectionDuration_.reset();
    } else {
        // Must run before currentTime_ is overwritten: with a section set, a report of 10.0 after
        // 17.9 counts as a jump back.
        if (position < currentTime_ && highway != nullptr)
            highway->resetNotes(start);
        sectionStart_ = start;
        sectionDuration_ = length;
    }
    currentTime_ = position;
    totalTime_ = total;
    heardAt_.reset();
    if (values.size() > 4 && std::isfinite(values[4]))
        heardAt_ = values[4];
    if (mode_ == NoteHighwayMode::practice && position >= total) {
        currentTime_ = 0.0;
        heardAt_.reset();
    }
    isSeeking_ = false;
    notifyListeners();
}

void DurationModel::updateProgress(double seconds)
{
    // Measured against the old position, so it has to come before the assignment.
    const double jump = std::abs(currentTime_ - seconds);
    currentTime_ = seconds;
    heardAt_.reset();
    isSeeking_ = true;
    host_.setSongPosition(seconds);
    if (warmUpAfterLongSeeks_ && jump > warmUpJumpSeconds) {
        scheduler_.postAfter(warmUpDelay, alive_.guard([this] {
            host_.warmup();
            scheduler_.postAfter(warmUpLength, alive_.guard([this] { host_.endWarmup(); }));
        }));
    }
    notifyListeners();
}

void DurationModel::reset()
{
    currentTime_ = 0.0;
    heardAt_.reset();
    isSeeking_ = false;
    sectionStart_.reset();
    sectionDuration_.reset();
    countdownTick_.reset();
    host_.setSongPosition(0.0);
}

void DurationModel::updateCountdown(std::optional<int> tick)
{
    countdownTick_ = tick;
    notifyListeners();
}

std::string DurationModel::currentTimeFormatted() const
{
    return formatMinutesSeconds(currentTime_ - sectionStart_.value_or(0.0));
}

std::string DurationModel::timeRemainingFormatted() const
{
    // With a section at 10 of length 8 and the position at 12.5, 2.5 has passed and 5.5 is left.
    const double loopLength = sectionDuration_.value_or(totalTime_);
    const double inLoop = currentTime_ - sectionStart_.value_or(0.0);
    std::string text = "-";
    text += formatMinutesSeconds(loopLength - inLoop);
    return text;
}

}  // namespace kelvanto
