#include "Music/Metronome.h"

#include "Music/SongTempo.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace {

using Clock = MetronomeScheduler::Clock;

// A reported position this much behind the previous one means the song jumped back.
constexpr double backwardJumpSeconds = 1.0;
// Song durations and sections are whole seconds within a day: a longer value is garbage, and
// it would fill memory with clicks.
constexpr double longestSongSeconds = 24.0 * 60.0 * 60.0;

int wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    return static_cast<int>(juce::jlimit(-longestSongSeconds, longestSongSeconds, seconds));
}

}  // namespace

Metronome::Metronome()
    : juce::Thread("metronome"),
      scheduler_([this](bool accent) { playClick(accent); }),
      bpm_(songTempo::defaultBpm)
{
    sem_init(&wakeUp_, 0, 0);
}

Metronome::~Metronome()
{
    signalThreadShouldExit();
    wake();
    stopThread(-1);
    sem_destroy(&wakeUp_);
}

void Metronome::setBpm(double bpm)
{
    const std::lock_guard lock(stateLock_);
    bpm_ = songTempo::usableBpm(bpm);
}

void Metronome::setTimeSignatures(juce::Array<MidiHandler::TimeSignatureEvent> timeSignatures)
{
    const std::lock_guard lock(stateLock_);
    timeSignatures_ = std::move(timeSignatures);
}

void Metronome::setSongDuration(double seconds)
{
    const std::lock_guard lock(stateLock_);
    songDuration_ = juce::jmax(0, wholeSeconds(seconds));
}

void Metronome::createMetronomeTimestamps()
{
    const std::lock_guard lock(stateLock_);
    if (scheduler_.getClicks().empty())
        scheduler_.setClicks(MetronomeScheduler::buildClicks(bpm_, timeSignatures_, songDuration_));
}

void Metronome::startMetronome()
{
    ensureThreadRunning();
    {
        const std::lock_guard lock(stateLock_);
        const auto now = Clock::now();
        takeReportedPosition(now);
        scheduler_.start(now);
    }
    wake();
}

void Metronome::pauseMetronome()
{
    {
        const std::lock_guard lock(stateLock_);
        scheduler_.pause();
    }
    wake();
}

void Metronome::stopMetronome()
{
    {
        const std::lock_guard lock(stateLock_);
        scheduler_.stop();
    }
    wake();
}

void Metronome::setPosition(double seconds)
{
    {
        const std::lock_guard lock(stateLock_);
        latestPosition_ = seconds;
        // Reports made before this move describe where the song was.
        takenSequence_ = reportSequence_.load(std::memory_order_acquire) & ~1u;
        scheduler_.moveTo(seconds, Clock::now());
    }
    wake();
}

void Metronome::setSectionPosition(double seconds)
{
    {
        const std::lock_guard lock(stateLock_);
        sectionStart_ = wholeSeconds(seconds);
        scheduler_.setSection(sectionStart_, sectionDuration_);
    }
    setPosition(seconds);
}

void Metronome::setSectionDuration(double seconds)
{
    {
        const std::lock_guard lock(stateLock_);
        sectionDuration_ = wholeSeconds(seconds);
        scheduler_.setSection(sectionStart_, sectionDuration_);
    }
    wake();
}

void Metronome::removeSection()
{
    {
        const std::lock_guard lock(stateLock_);
        sectionStart_ = sectionDuration_ = 0;
        scheduler_.setSection(0, 0);
    }
    wake();
}

void Metronome::setUserResamplingRatio(double ratio)
{
    const std::lock_guard lock(stateLock_);
    scheduler_.setSpeedRatio(ratio);
}

void Metronome::addListener(MetronomeListener* listener)
{
    if (listener != nullptr)
        listeners_.add(listener);
}

void Metronome::removeListener(MetronomeListener* listener)
{
    if (listener != nullptr)
        listeners_.remove(listener);
}

std::vector<Metronome::MetronomeTimestamp> Metronome::getMetronomeTimestamps() const
{
    const std::lock_guard lock(stateLock_);
    return scheduler_.getClicks();
}

void Metronome::timestampUpdated(double seconds)
{
    const double previous = latestPosition_.exchange(seconds);
    // The song time of one block; unknown right after a jump.
    const double advanced = seconds - previous;
    const double blockSeconds = advanced > 0.0 && advanced < backwardJumpSeconds ? advanced : 0.0;

    const auto sequence = reportSequence_.load(std::memory_order_relaxed);
    reportSequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    reportedPosition_.store(seconds, std::memory_order_relaxed);
    reportedBlockSeconds_.store(blockSeconds, std::memory_order_relaxed);
    reportedAt_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    reportSequence_.store(sequence + 2, std::memory_order_release);

    if (-advanced > backwardJumpSeconds) {
        jumpedBack_ = true;
        wake();
    } else if (seconds + blockSeconds > waitingClickTime_.load(std::memory_order_relaxed)) {
        // The waiting click falls within the next block (or nearly: the metronome's thread
        // decides): it must reach the sampler before that block is rendered.
        wake();
    }
}

// Called with the state lock held.
void Metronome::takeReportedPosition(MetronomeScheduler::TimePoint now)
{
    for (;;) {
        const auto before = reportSequence_.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        if (before == takenSequence_)
            break;
        const double position = reportedPosition_.load(std::memory_order_relaxed);
        const double blockSeconds = reportedBlockSeconds_.load(std::memory_order_relaxed);
        const auto at = reportedAt_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (reportSequence_.load(std::memory_order_relaxed) != before)
            continue;
        takenSequence_ = before;
        scheduler_.setPosition(position, MetronomeScheduler::TimePoint(Clock::duration(at)), blockSeconds);
        break;
    }
    if (jumpedBack_.exchange(false))
        scheduler_.positionJumpedBack(now);
}

void Metronome::run()
{
    while (!threadShouldExit()) {
        std::optional<MetronomeScheduler::TimePoint> deadline;
        {
            const std::lock_guard lock(stateLock_);
            const auto now = Clock::now();
            takeReportedPosition(now);
            deadline = scheduler_.getDeadline();
            if (scheduler_.isClickDueWithNextBlock() || (deadline && *deadline <= now)) {
                scheduler_.timerFired(now);
                continue;
            }
            // Tells the audio thread which click to watch for.
            waitingClickTime_.store(scheduler_.getWaitingClickTime().value_or(std::numeric_limits<double>::infinity()),
                                    std::memory_order_relaxed);
        }
        waitUntil(deadline);
    }
}

void Metronome::playClick(bool accent)
{
    const int note = accent ? accentedBeatNote : beatNote;
    listeners_.call([note](MetronomeListener& listener) { listener.noteOn(clickChannel, note, clickVelocity); });
}

// The thread starts with the first run of the metronome and lives as long as the metronome, so
// no thread is ever started, stopped or joined while a song plays. A click must reach the
// sampler within one audio block of its report, so the thread asks for real-time scheduling;
// where the system refuses it (no real-time rights), it runs at an ordinary priority.
void Metronome::ensureThreadRunning()
{
    if (!isThreadRunning() && !startRealtimeThread(juce::Thread::RealtimeOptions { 6, 0 }))
        startThread(juce::Thread::Priority::high);
}

// A semaphore post takes no lock, so the audio thread may call it.
void Metronome::wake()
{
    sem_post(&wakeUp_);
}

void Metronome::waitUntil(std::optional<MetronomeScheduler::TimePoint> deadline)
{
    if (deadline) {
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline->time_since_epoch()).count();
        timespec until {};
        until.tv_sec = static_cast<time_t>(sinceEpoch / 1000000000);
        until.tv_nsec = static_cast<long>(sinceEpoch % 1000000000);
        // The steady clock is the monotonic clock.
        sem_clockwait(&wakeUp_, CLOCK_MONOTONIC, &until);
    } else {
        sem_wait(&wakeUp_);
    }
    // Several wake-ups may have piled up; one pass over the state answers them all.
    while (sem_trywait(&wakeUp_) == 0) {
    }
}
