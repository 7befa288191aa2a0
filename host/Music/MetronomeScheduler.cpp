#include "Music/MetronomeScheduler.h"

#include "Music/SongTempo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int defaultBeatsPerBar = 4;
// A click due now still waits this long, like a timer's shortest period.
constexpr auto shortestDelay = std::chrono::milliseconds(1);
// A reported position is at most one audio block old; an older one means the audio has
// stalled, and the song is taken to stand still from then on.
constexpr auto oldestUsableReport = std::chrono::milliseconds(100);
// A track player reports its read position, which runs ahead of the samples it has played by
// those it holds for the interpolation: three at normal speed and 44100 Hz.
constexpr double playerReadAheadSeconds = 3.0 / 44100.0;
// While the audio reports, the clock waits this much longer than the click's moment, so that
// the audio's block, not the clock's jitter, decides when the click starts.
constexpr auto clockStandInDelay = std::chrono::milliseconds(100);
// Delays are capped so that a crawling speed cannot overflow the clock.
constexpr double longestDelaySeconds = 1.0e6;

}  // namespace

MetronomeScheduler::MetronomeScheduler(ClickPlayer playClick)
    : playClick_(std::move(playClick))
{
}

std::vector<MetronomeScheduler::MetronomeTimestamp>
MetronomeScheduler::buildClicks(double bpm, const juce::Array<MidiHandler::TimeSignatureEvent>& timeSignatures,
                                int songDurationSeconds)
{
    std::vector<MetronomeTimestamp> clicks;
    if (songDurationSeconds < 1)
        return clicks;

    const double beatLength = 60.0 / songTempo::usableBpm(bpm);
    int beatsPerBar = defaultBeatsPerBar;
    int beat = 1;
    for (double time = 0.0; time < songDurationSeconds; time += beatLength) {
        // A signature counts from the click at or after its time, both taken to the millisecond;
        // the last one in list order that has started wins.
        const double clickMillisecond = std::floor(1000.0 * time);
        for (const auto& signature : timeSignatures)
            if (std::isfinite(signature.time) && std::ceil(1000.0 * signature.time) <= clickMillisecond)
                beatsPerBar = signature.numerator;
        clicks.push_back({time, beat == 1});
        beat = beat >= beatsPerBar ? 1 : beat + 1;
    }
    return clicks;
}

void MetronomeScheduler::setClicks(std::vector<MetronomeTimestamp> clicks)
{
    clicks_ = std::move(clicks);
    nextClick_ = -1;
    deadline_.reset();
}

void MetronomeScheduler::setPosition(double seconds, TimePoint observedAt, double blockSeconds)
{
    position_ = seconds;
    positionObservedAt_ = observedAt;
    blockSeconds_ = blockSeconds;
    // The clock's stand-in moment for the waiting click follows the latest report.
    if (getWaitingClickTime())
        waitFor(nextClick_, observedAt);
}

void MetronomeScheduler::moveTo(double seconds, TimePoint now)
{
    position_ = seconds;
    positionObservedAt_.reset();
    blockSeconds_ = 0.0;
    // After a move the click at the new position may sound, even if the last one sounded
    // there (a return to the start).
    lastClickPosition_ = -1.0;
    if (running_)
        scheduleFromPosition(now);
}

void MetronomeScheduler::positionJumpedBack(TimePoint now)
{
    if (running_)
        scheduleFromPosition(now);
}

void MetronomeScheduler::setSection(int startSeconds, int durationSeconds)
{
    sectionStart_ = startSeconds;
    sectionDuration_ = juce::jmax(0, durationSeconds);
}

void MetronomeScheduler::start(TimePoint now)
{
    running_ = true;
    scheduleFromPosition(now);
}

void MetronomeScheduler::pause()
{
    running_ = false;
    deadline_.reset();
}

void MetronomeScheduler::stop()
{
    pause();
    clicks_.clear();
    nextClick_ = -1;
    speed_ = 1.0;
}

// A click exactly at the position sounds now; the first later one waits.
void MetronomeScheduler::scheduleFromPosition(TimePoint now)
{
    deadline_.reset();
    nextClick_ = -1;
    for (size_t index = 0; index < clicks_.size(); ++index) {
        if (clicks_[index].time == position_) {
            sound(clicks_[index].accent);
        } else if (clicks_[index].time > position_) {
            waitFor(static_cast<int>(index), now);
            return;
        }
    }
}

// The clock's delay is measured from the latest position at the moment it was current, so the
// clicks correct themselves at every click and stretch with a slower speed.
void MetronomeScheduler::waitFor(int clickIndex, TimePoint now)
{
    nextClick_ = clickIndex;
    deadline_.reset();
    if (!std::isfinite(speed_) || speed_ <= 0.0)
        return;
    const double ahead = clicks_[static_cast<size_t>(clickIndex)].time - position_;
    if (!(ahead > 0.0)) {
        deadline_ = now + shortestDelay;
        return;
    }
    const std::chrono::duration<double> delay(std::min(ahead / speed_, longestDelaySeconds));
    if (positionObservedAt_) {
        const TimePoint from = std::clamp(*positionObservedAt_, now - oldestUsableReport, now);
        deadline_ = from + std::chrono::duration_cast<Clock::duration>(delay) + clockStandInDelay;
    } else {
        deadline_ = now + std::chrono::duration_cast<Clock::duration>(delay);
    }
}

bool MetronomeScheduler::isClickDueWithNextBlock() const
{
    const auto waiting = getWaitingClickTime();
    return waiting && positionObservedAt_ && *waiting < position_ - playerReadAheadSeconds + blockSeconds_;
}

std::optional<double> MetronomeScheduler::getWaitingClickTime() const
{
    if (!deadline_ || nextClick_ < 0 || static_cast<size_t>(nextClick_) >= clicks_.size())
        return std::nullopt;
    return clicks_[static_cast<size_t>(nextClick_)].time;
}

std::optional<MetronomeScheduler::MetronomeTimestamp> MetronomeScheduler::getWaitingClick() const
{
    if (!getWaitingClickTime())
        return std::nullopt;
    return clicks_[static_cast<size_t>(nextClick_)];
}

void MetronomeScheduler::timerFired(TimePoint now)
{
    deadline_.reset();
    if (nextClick_ < 0 || static_cast<size_t>(nextClick_) >= clicks_.size())
        return;
    sound(clicks_[static_cast<size_t>(nextClick_)].accent);
    scheduleAfterWaitingClick(now);
}

void MetronomeScheduler::waitingClickTaken(TimePoint now)
{
    deadline_.reset();
    if (nextClick_ < 0 || static_cast<size_t>(nextClick_) >= clicks_.size())
        return;
    lastClickPosition_ = position_;
    scheduleAfterWaitingClick(now);
}

void MetronomeScheduler::scheduleAfterWaitingClick(TimePoint now)
{
    // Past the section's end the clicks wait for the loop back to its start.
    if (sectionDuration_ > 0 && position_ > sectionStart_ + sectionDuration_) {
        nextClick_ = -1;
        return;
    }

    const size_t following = static_cast<size_t>(nextClick_) + 1;
    if (following >= clicks_.size()) {
        nextClick_ = -1;
        return;
    }
    // After a jump forward the passed clicks are skipped rather than played in a burst.
    if (clicks_[following].time < position_) {
        scheduleFromPosition(now);
        return;
    }
    waitFor(static_cast<int>(following), now);
}

// One position never clicks twice.
void MetronomeScheduler::sound(bool accent)
{
    if (position_ == lastClickPosition_)
        return;
    lastClickPosition_ = position_;
    if (playClick_)
        playClick_(accent);
}
