#include "state/note_highway_clock.h"

#include "runtime/Curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kelvanto {

NoteHighwayClock::NoteHighwayClock(DurationModel& duration, PlaybackModel& playback, NoteHighwayModel& highway, NotesModel& notes,
                                   runtime::Scheduler& scheduler, WallClock wallClock)
    : duration_(duration),
      playback_(playback),
      highway_(highway),
      notes_(notes),
      scheduler_(scheduler),
      wallClock_(std::move(wallClock))
{
    if (!wallClock_)
        wallClock_ = [&scheduler] { return scheduler.nowMilliseconds(); };
    // A stroke played before the highway existed is not judged.
    judgedNoteSequence_ = notes_.noteSequence();

    durationSubscription_ = duration_.addListener([this] { durationChanged(); });
    playbackSubscription_ = playback_.addListener([this] { playbackChanged(); });
    notesSubscription_ = notes_.addListener([this] { notesChanged(); });
    frames_ = scheduler_.onEveryFrame([this](runtime::Milliseconds) { frame(); });

    highway_.createBarTimestamps(duration_);
    barsForTotal_ = duration_.totalTime();
    // The host starts with the gains the sliders show (the metronome muted).
    playback_.sendAllGains();
    scheduler_.postAfterNextFrame(alive_.guard([this] { playback_.playPressed(highway_); }));
}

NoteHighwayClock::~NoteHighwayClock()
{
    frames_.cancel();
    pendingTick_.cancel();
}

double NoteHighwayClock::countInOffset() const
{
    return 4.0 - duration_.countdownTick().value_or(4);
}

double NoteHighwayClock::highwayTimeAt(double clockValue) const
{
    const double songTime = clockValue * duration_.totalTime();
    const double behind = songTime - countInOffset();
    return behind < 0.0 ? behind : songTime;
}

double NoteHighwayClock::valueAt(double now) const
{
    switch (run_) {
    case Run::stopped:
        return value_;
    case Run::forward:
        if (!(forwardDuration_ > 0.0))
            return value_;
        return std::min(1.0, value_ + (now - runStart_) / forwardDuration_);
    case Run::glide: {
        const double progress = runLength_ > 0.0 ? std::clamp((now - runStart_) / runLength_, 0.0, 1.0) : 1.0;
        return value_ + (runTarget_ - value_) * runtime::Curves::easeInOutExpo.transform(progress);
    }
    }
    return value_;
}

double NoteHighwayClock::clockValue() const
{
    return valueAt(wallClock_());
}

double NoteHighwayClock::highwayTimeNow() const
{
    return highwayTimeAtWall(wallClock_());
}

double NoteHighwayClock::highwayTimeAtWall(double wallMilliseconds) const
{
    if (run_ != Run::forward)
        return highwayTime_;
    const double time = highwayTimeAt(valueAt(wallMilliseconds));
    const auto loop = playingLoop();
    return loop.has_value() ? foldIntoLoop(time, *loop) : time;
}

std::optional<NoteHighwayClock::Loop> NoteHighwayClock::playingLoop() const
{
    const auto& start = duration_.sectionStart();
    const auto& length = duration_.sectionDuration();
    if (playback_.state() != PlaybackType::playing || !start.has_value() || !length.has_value() || !(*length > 0.0))
        return std::nullopt;
    return Loop{*start, *start + *length};
}

double NoteHighwayClock::foldIntoLoop(double songTime, const Loop& loop)
{
    if (songTime < loop.end)
        return songTime;
    return loop.start + std::fmod(songTime - loop.start, loop.end - loop.start);
}

void NoteHighwayClock::followLoop(double now)
{
    const auto loop = playingLoop();
    if (!loop.has_value() || run_ != Run::forward)
        return;
    const double time = highwayTimeAt(valueAt(now));
    if (time < loop->end)
        return;
    if (!std::exchange(passBegunEarly_, false)) {
        // A clock that stood beyond the end already (a loop chosen behind the playing position)
        // has no pass to close.
        if (highwayTime_ < loop->end)
            beginNextPass(*loop);
        else
            highway_.beginLoopPass(loop->start);
    }
    const double wrapped = foldIntoLoop(time, *loop);
    runForward(wrapped / duration_.totalTime(), now);
    highwayTime_ = wrapped;
}

void NoteHighwayClock::beginNextPass(const Loop& loop)
{
    declareMissed(highway_.notesLeftInPass(loop.end), loop.end);
    highway_.beginLoopPass(loop.start);
}

void NoteHighwayClock::declareMissed(const std::vector<Midi>& notes, double time)
{
    for (const Midi& missed : notes) {
        HitAnimation animation = startHitAnimation();
        highway_.addMissedNote(missed, animation, time);
        animation->forward();
    }
}

void NoteHighwayClock::runForward(double from, double now)
{
    value_ = from;
    runStart_ = now;
    run_ = Run::forward;
}

void NoteHighwayClock::glideTo(double target, double now)
{
    runTarget_ = target;
    runLength_ = glideMillisecondsPerSong * std::abs(target - value_);
    runStart_ = now;
    run_ = Run::glide;
}

void NoteHighwayClock::stopAt(double now)
{
    value_ = valueAt(now);
    run_ = Run::stopped;
}

void NoteHighwayClock::durationChanged()
{
    const double now = wallClock_();
    const double total = duration_.totalTime();
    if (total > 0.0 && total != barsForTotal_) {
        // The length arrived after the highway was made: the bar lines span the song now.
        highway_.createBarTimestamps(duration_);
        barsForTotal_ = total;
    }
    const PlaybackType state = playback_.state();
    // Once a report says its own moment, or the song has moved on from where it started (a
    // report of the same place later is a loop's or a seek's), the play's start dates no report.
    if (playStart_.has_value() &&
        (duration_.heardAt().has_value() || duration_.isSeeking() || state == PlaybackType::paused ||
         (state == PlaybackType::playing &&
          !(std::abs(duration_.currentTime() - playStart_->position) < playStartPositionTolerance))))
        playStart_.reset();
    if (state == PlaybackType::countdown || state == PlaybackType::playing) {
        // The song length is read at every report: it may arrive after the highway was created.
        const double duration = std::trunc(total * 1000.0 * highway_.songBpm() / highway_.currentBpm());
        if (run_ == Run::forward && duration != forwardDuration_)
            runForward(valueAt(now), now);  // the rate changes from here on
        forwardDuration_ = duration;
        // The clock runs on from the moment the reported position was heard, so that a report
        // that waited for the message thread sets it where the audio is, not where it was;
        // `target` is where that puts it now.
        const double moment = reportMoment(now);
        double reported = duration_.currentTime() - countInOffset();
        double target = reported;
        if (duration > 0.0)
            target += (now - moment) * total / duration;
        const auto loop = playingLoop();
        if (loop.has_value() && run_ == Run::forward) {
            // The clock and the report on two passes of the loop: the clock wrapped at the loop's
            // end a moment before the host did (a report from just before the end belongs behind
            // the loop's start), or the report, run on to now, went past the end that the clock
            // has wrapped at already.
            const double clockTime = highwayTimeAt(valueAt(now));
            const double length = loop->end - loop->start;
            if (target >= loop->start && target - clockTime > length / 2.0) {
                target -= length;
                reported -= length;
            }
        }
        if (!loop.has_value() || target < loop->end - 3.0 * highway_.hitWindow())
            passBegunEarly_ = false;  // pulled back into the pass: the clock's own wrap closes it
        if (highwayTime_ != target || std::isnan(highwayTime_) || std::isnan(target)) {
            // Before the song's start (the count-in) the clock stands at 0 and the count-in's
            // offset makes the time negative: from the report's moment, it runs on from there.
            const double fraction = total == 0.0 ? 0.0 : std::min(reported / total, 1.0);
            runForward(std::isnan(fraction) ? 0.0 : std::max(fraction, 0.0), std::isnan(reported) ? now : moment);
            if (loop.has_value() && target >= loop->end)
                followLoop(now);  // the audio has wrapped since the report: the clock wraps too
            else
                highwayTime_ = std::isnan(target) ? target : highwayTimeAt(valueAt(now));
            repaint();
        }
        return;
    }
    if (run_ == Run::stopped || duration_.isSeeking()) {
        if (run_ != Run::stopped) {
            stopAt(now);
            highwayTime_ = value_ * total;
        }
        const double target = total == 0.0 ? 0.0 : std::clamp(duration_.currentTime() / total, 0.0, 1.0);
        glideTo(std::isnan(target) ? 0.0 : target, now);
    }
}

double NoteHighwayClock::reportMoment(double now) const
{
    if (const auto& heardAt = duration_.heardAt(); heardAt.has_value() && *heardAt <= now + longestReportLeadMilliseconds &&
        now - *heardAt <= longestReportDelayMilliseconds)
        return *heardAt;
    // A report of no moment during the count-in describes the count-in's current beat, which
    // fell due on the scheduler's clock a whole number of beats after its start; the host's
    // report at play, made before its track is heard, the count-in's end.
    if (const auto& tick = duration_.countdownTick(); tick.has_value() && countInRunning_)
        return std::min(now, countInStart_ + static_cast<double>(*tick * countInPeriod.count()));
    if (playStart_.has_value() && playback_.state() == PlaybackType::playing &&
        std::abs(duration_.currentTime() - playStart_->position) < playStartPositionTolerance)
        return std::min(now, playStart_->at);
    return now;
}

void NoteHighwayClock::playbackChanged()
{
    const PlaybackType state = playback_.state();
    if (state != PlaybackType::playing)
        passBegunEarly_ = false;
    if (state == PlaybackType::paused)
        playStart_.reset();
    if (state == PlaybackType::countdown && !countInRunning_) {
        countInRunning_ = true;
        countInStart_ = scheduler_.nowMilliseconds();
        duration_.updateCountdown(0);
        if (duration_.currentTime() < 4.0)
            duration_.updateProgress(0.0);
        // The player plays from where the song resumes; what scrolls by before is not missed.
        highway_.setPassStart(duration_.currentTime());
        scheduleCountInTick(1);
        return;
    }
    if (state == PlaybackType::countdown) {
        // Play pressed again before the paused count-in's next beat: that count-in goes on, and
        // the highway runs on with it from where it stood.
        highway_.setPassStart(duration_.currentTime());
        if (run_ != Run::forward) {
            const double now = wallClock_();
            runForward(valueAt(now), now);
        }
        return;
    }
    if (state == PlaybackType::paused && run_ == Run::forward) {
        // The audio stands still, so the notes do too (a seek then glides).
        stopAt(wallClock_());
        highwayTime_ = highwayTimeAt(value_);
        repaint();
    }
    if (playback_.isFinished() && !highway_.summary().has_value())
        highway_.calculateSummary();
}

void NoteHighwayClock::onCountInTick(int tick)
{
    if (playback_.state() == PlaybackType::paused) {
        countInRunning_ = false;  // abandoned; the next play starts a new count-in
        return;
    }
    duration_.updateCountdown(tick);
    if (tick < 4) {
        scheduleCountInTick(tick + 1);
        return;
    }
    countInRunning_ = false;
    playStart_ = PlayStart{duration_.currentTime(), countInStart_ + static_cast<double>(tick * countInPeriod.count())};
    duration_.updateCountdown(std::nullopt);
    playback_.startPlaying();
}

void NoteHighwayClock::scheduleCountInTick(int tick)
{
    // Each beat is due a whole number of periods after the first, so a late timer never delays
    // the beats after it.
    const double due = countInStart_ + static_cast<double>(tick * countInPeriod.count());
    const double wait = std::max(0.0, std::ceil(due - scheduler_.nowMilliseconds()));
    pendingTick_ = scheduler_.postAfter(runtime::Milliseconds(static_cast<int64_t>(wait)),
                                        alive_.guard([this, tick] { onCountInTick(tick); }));
}

void NoteHighwayClock::notesChanged()
{
    // Judge each stroke once: a notification without a new stroke (a device-list update) is not
    // a stroke.
    if (notes_.noteSequence() == judgedNoteSequence_)
        return;
    judgedNoteSequence_ = notes_.noteSequence();
    const auto& note = notes_.lastNote();
    if (!note.has_value())
        return;
    const PlaybackType state = playback_.state();
    // Nothing is judged while paused, also when a count-in was abandoned on its last beat.
    const bool lastCountInBeat = state == PlaybackType::countdown && duration_.countdownTick() == 3;
    if (state != PlaybackType::playing && !lastCountInBeat)
        return;
    const double now = wallClock_();
    followLoop(now);
    // Judged at the moment the MIDI input received the stroke, so time spent waiting for the
    // message thread (a long paint, a layout) moves no judgement.
    double receivedAt = now;
    if (note->receivedAt.has_value() && std::isfinite(*note->receivedAt) && *note->receivedAt <= now &&
        now - *note->receivedAt <= longestStrokeDelayMilliseconds)
        receivedAt = *note->receivedAt;
    double time = highwayTimeAtWall(receivedAt);
    double notesBefore = std::numeric_limits<double>::infinity();
    if (const auto loop = playingLoop()) {
        notesBefore = loop->end;
        // Just before the loop's end, a stroke that takes nothing in this pass but is early for
        // one of the loop's first notes, which sound next, begins the next pass.
        const double closing = loop->end - 3.0 * highway_.hitWindow();
        const double nextPassTime = time - (loop->end - loop->start);
        if (!passBegunEarly_ && time >= closing && !highway_.canTakeInPass(*note, time, loop->end) &&
            highway_.hasNoteNear(*note, nextPassTime, loop->start, loop->end)) {
            beginNextPass(*loop);
            passBegunEarly_ = true;
        }
        if (passBegunEarly_ && time >= closing)
            time = nextPassTime;
    }
    HitAnimation animation = startHitAnimation();
    highway_.checkIfNoteHit(*note, time, animation, notesBefore);
    animation->forward();
}

HitAnimation NoteHighwayClock::startHitAnimation()
{
    return std::make_shared<runtime::AnimationController>(scheduler_, hitFlashLength);
}

bool NoteHighwayClock::anyFlashRunning() const
{
    const auto& hits = highway_.activeNoteHits();
    return std::any_of(hits.rbegin(), hits.rend(),
                       [](const NoteHit& hit) { return hit.controller && hit.controller->isAnimating(); });
}

void NoteHighwayClock::frame()
{
    if (run_ == Run::stopped) {
        // The flashes of the last strokes go on while the highway stands still.
        if (onRepaint && anyFlashRunning())
            repaint();
        return;
    }
    const double now = wallClock_();
    followLoop(now);
    if (playback_.state() == PlaybackType::playing) {
        // With the previous frame's time, as the notes were drawn.
        declareMissed(highway_.checkIfNoteMissed(highwayTime_), highwayTime_);
    }
    const double value = valueAt(now);
    const bool finished = (run_ == Run::forward && value >= 1.0) || (run_ == Run::glide && now - runStart_ >= runLength_);
    if (finished) {
        value_ = value;
        run_ = Run::stopped;
    }
    highwayTime_ = highwayTimeAt(value);
    repaint();
}

void NoteHighwayClock::repaint()
{
    if (onRepaint)
        onRepaint();
}

}  // namespace kelvanto
