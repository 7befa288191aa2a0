#include "Music/Metronome.h"

#include "Music/SongTempo.h"

#include <algorithm>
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

// While the audio reports, the thread waits this long for the audio to take a click at the
// position before it sounds the click itself.
constexpr auto clickAtPositionStandIn = std::chrono::milliseconds(100);
// The audio takes a click this many of its blocks ahead, and one up to a block late.
constexpr int blocksTakenAhead = 2;

// An offered click in one word: the song time in microseconds, the accent and a serial number
// that makes every offer distinct, so that a click taken back and offered again is never
// mistaken for the earlier offer.
constexpr int accentBit = 47;
constexpr int serialShift = 48;
constexpr juce::uint64 timeMask = (juce::uint64{1} << accentBit) - 1;

juce::uint64 packClick(double time, bool accent, juce::uint16 serial)
{
    const auto micros = static_cast<juce::uint64>(std::llround(juce::jlimit(0.0, 1.0e8, time) * 1.0e6)) & timeMask;
    return (juce::uint64{serial} << serialShift) | (accent ? juce::uint64{1} << accentBit : 0) | micros;
}

double clickTime(juce::uint64 packed)
{
    return static_cast<double>(packed & timeMask) * 1.0e-6;
}

bool clickAccent(juce::uint64 packed)
{
    return ((packed >> accentBit) & 1) != 0;
}

bool isOfferOf(juce::uint64 offered, double time, bool accent)
{
    return offered != 0 && (offered & timeMask) == (packClick(time, false, 0) & timeMask) && clickAccent(offered) == accent;
}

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
        syncWithAudio(now);
        scheduler_.start(now);
        offerClicks(now);
    }
    wake();
}

void Metronome::pauseMetronome()
{
    {
        const std::lock_guard lock(stateLock_);
        const auto now = Clock::now();
        syncWithAudio(now);
        scheduler_.pause();
        clickAtPosition_.reset();
        offerClicks(now);
    }
    wake();
}

void Metronome::stopMetronome()
{
    {
        const std::lock_guard lock(stateLock_);
        const auto now = Clock::now();
        syncWithAudio(now);
        scheduler_.stop();
        clickAtPosition_.reset();
        offerClicks(now);
    }
    wake();
}

void Metronome::setPosition(double seconds)
{
    {
        const std::lock_guard lock(stateLock_);
        const auto now = Clock::now();
        absorbTakenClicks(now);
        latestPosition_ = seconds;
        // Reports made before this move describe where the song was.
        takenSequence_ = reportSequence_.load(std::memory_order_acquire) & ~1u;
        scheduler_.moveTo(seconds, now);
        offerClicks(now);
    }
    wake();
}

void Metronome::setSectionPosition(double seconds)
{
    {
        const std::lock_guard lock(stateLock_);
        const auto now = Clock::now();
        syncWithAudio(now);
        sectionStart_ = wholeSeconds(seconds);
        scheduler_.setSection(sectionStart_, sectionDuration_);
        offerClicks(now);
    }
    setPosition(seconds);
}

void Metronome::setSectionDuration(double seconds)
{
    {
        const std::lock_guard lock(stateLock_);
        const auto now = Clock::now();
        syncWithAudio(now);
        sectionDuration_ = wholeSeconds(seconds);
        scheduler_.setSection(sectionStart_, sectionDuration_);
        offerClicks(now);
    }
    wake();
}

void Metronome::removeSection()
{
    {
        const std::lock_guard lock(stateLock_);
        const auto now = Clock::now();
        syncWithAudio(now);
        sectionStart_ = sectionDuration_ = 0;
        scheduler_.setSection(0, 0);
        offerClicks(now);
    }
    wake();
}

void Metronome::setUserResamplingRatio(double ratio)
{
    const std::lock_guard lock(stateLock_);
    const auto now = Clock::now();
    syncWithAudio(now);
    scheduler_.setSpeedRatio(ratio);
    offerClicks(now);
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

void Metronome::playbackTimingUpdated(const KelvantoAudioPlayer::PlaybackTiming& timing)
{
    const double perSample = timing.secondsPerSample;
    if (!(perSample > 0.0) || timing.blockSize <= 0)
        return;
    const double block = timing.blockSize * perSample;
    const double earliest = timing.nextBlockStart - block;
    const double latest = timing.nextBlockStart + blocksTakenAhead * block;

    bool took = false;
    for (auto* slot : {&offeredAtPosition_, &offeredWaiting_}) {
        auto offered = slot->load();
        if (offered == 0)
            continue;
        const double time = clickTime(offered);
        if (time < earliest || time >= latest || !slot->compare_exchange_strong(offered, 0))
            continue;
        const int samples =
            time <= timing.nextBlockStart ? 0 : static_cast<int>(std::llround((time - timing.nextBlockStart) / perSample));
        const int note = clickAccent(offered) ? accentedBeatNote : beatNote;
        listeners_.call([=](MetronomeListener& listener) { listener.noteOnAt(clickChannel, note, clickVelocity, samples); });
        took = true;
    }
    if (took)
        wake();  // the metronome's thread moves on to the next click
}

// Called with the state lock held.
void Metronome::syncWithAudio(MetronomeScheduler::TimePoint now)
{
    absorbTakenClicks(now);
    takeReportedPosition(now);
}

// Called with the state lock held.
void Metronome::absorbTakenClicks(MetronomeScheduler::TimePoint now)
{
    if (madeAtPosition_ != 0 && offeredAtPosition_.load() != madeAtPosition_) {
        madeAtPosition_ = 0;
        clickAtPosition_.reset();
    }
    if (madeWaiting_ != 0 && offeredWaiting_.load() != madeWaiting_) {
        madeWaiting_ = 0;
        scheduler_.waitingClickTaken(now);
    }
}

// Called with the state lock held. An offer is replaced only while it is still there: one the
// audio took meanwhile is absorbed first, so that no click sounds twice.
void Metronome::offerClicks(MetronomeScheduler::TimePoint now)
{
    for (;;) {
        const auto waiting = scheduler_.getWaitingClick();
        // An offer still standing for the same click stays, so that the audio can take it.
        const auto offer = [this](juce::uint64 made, double time, bool accent) {
            if (isOfferOf(made, time, accent))
                return made;
            if (++offerSerial_ == 0)
                ++offerSerial_;
            return packClick(time, accent, offerSerial_);
        };
        const juce::uint64 atPosition =
            clickAtPosition_ ? offer(madeAtPosition_, clickAtPosition_->time, clickAtPosition_->accent) : 0;
        const juce::uint64 next = waiting ? offer(madeWaiting_, waiting->time, waiting->accent) : 0;
        auto expectedAtPosition = madeAtPosition_;
        auto expectedWaiting = madeWaiting_;
        if (offeredAtPosition_.compare_exchange_strong(expectedAtPosition, atPosition))
            madeAtPosition_ = atPosition;
        else {
            absorbTakenClicks(now);
            continue;
        }
        if (offeredWaiting_.compare_exchange_strong(expectedWaiting, next))
            madeWaiting_ = next;
        else {
            absorbTakenClicks(now);
            continue;
        }
        return;
    }
}

// Called with the state lock held.
bool Metronome::withdraw(std::atomic<juce::uint64>& slot, juce::uint64& offered)
{
    auto expected = offered;
    if (offered == 0 || !slot.compare_exchange_strong(expected, 0))
        return false;
    offered = 0;
    return true;
}

std::optional<MetronomeScheduler::TimePoint> Metronome::standInDeadline() const
{
    auto deadline = scheduler_.getDeadline();
    if (clickAtPosition_) {
        const auto atPosition = clickAtPosition_->offeredAt + clickAtPositionStandIn;
        deadline = deadline ? std::min(*deadline, atPosition) : atPosition;
    }
    return deadline;
}

void Metronome::run()
{
    while (!threadShouldExit()) {
        std::optional<MetronomeScheduler::TimePoint> deadline;
        {
            const std::lock_guard lock(stateLock_);
            const auto now = Clock::now();
            syncWithAudio(now);
            // A click at the position that the audio has not taken in time sounds from here.
            if (clickAtPosition_ && clickAtPosition_->offeredAt + clickAtPositionStandIn <= now) {
                if (withdraw(offeredAtPosition_, madeAtPosition_))
                    sendClickNow(clickAtPosition_->accent);
                clickAtPosition_.reset();
            }
            const auto waitingDeadline = scheduler_.getDeadline();
            if (scheduler_.isClickDueWithNextBlock() || (waitingDeadline && *waitingDeadline <= now)) {
                if (withdraw(offeredWaiting_, madeWaiting_)) {
                    standingIn_ = true;
                    scheduler_.timerFired(now);
                    standingIn_ = false;
                }
                offerClicks(now);
                continue;
            }
            offerClicks(now);
            deadline = standInDeadline();
            // Tells the audio thread which click to watch for.
            waitingClickTime_.store(scheduler_.getWaitingClickTime().value_or(std::numeric_limits<double>::infinity()),
                                    std::memory_order_relaxed);
        }
        waitUntil(deadline);
    }
}

// The scheduler sounds a click: a click at the song position itself is offered to the audio,
// which starts it where the track plays that position; a click the audio did not take in time
// sounds at once.
void Metronome::playClick(bool accent)
{
    if (standingIn_) {
        sendClickNow(accent);
        return;
    }
    clickAtPosition_ = ClickAtPosition{scheduler_.getPosition(), accent, Clock::now()};
}

void Metronome::sendClickNow(bool accent)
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
    if (!isThreadRunning() && !startRealtimeThread(juce::Thread::RealtimeOptions{6, 0}))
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
        timespec until{};
        until.tv_sec = static_cast<time_t>(sinceEpoch / 1000000000);
        until.tv_nsec = static_cast<long>(sinceEpoch % 1000000000);
        // The steady clock is the monotonic clock.
        sem_clockwait(&wakeUp_, CLOCK_MONOTONIC, &until);
    } else {
        sem_wait(&wakeUp_);
    }
    // Several wake-ups may have piled up; one pass over the state answers them all.
    while (sem_trywait(&wakeUp_) == 0) {}
}
