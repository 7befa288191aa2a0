#pragma once
// NoteHighwayClock: the note highway's song time and what it sets off. The clock runs smoothly
// between the host's position reports (one every 200 ms while playing) at the chosen tempo's
// rate and is set onto every report, run on from the moment the report says its position was
// heard (or from its arrival, for a report that says none); it wraps at a looped section's end
// itself, as the host does, rather than running past it until the next report. It runs the
// four-second count-in, judges every new stroke at the highway time of the moment the MIDI input
// received it (or of its arrival, when the stroke carries no such time), declares missed notes on
// every frame, and has the summary built once when a performance ends. It draws nothing: the highway's painter reads
// highwayTime() on each frame.

#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "runtime/Scheduler.h"
#include "utils/lifetime/alive_token.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvanto {

class NoteHighwayClock {
public:
    // Monotonic milliseconds; the clock's runs and the arrival of strokes are measured with it.
    // It must be the clock the host stamps strokes with (the system's monotonic clock).
    using WallClock = std::function<double()>;

    // Computes the bar lines, sends the song's gains, and after the first frame presses play,
    // which starts the count-in. Without a wall clock the scheduler's clock is used, with its
    // fractions of a millisecond: a stroke is judged finer than that. Everything given must
    // outlive the highway clock.
    NoteHighwayClock(DurationModel& duration, PlaybackModel& playback, NoteHighwayModel& highway, NotesModel& notes,
                     runtime::Scheduler& scheduler, WallClock wallClock = {});
    ~NoteHighwayClock();
    NoteHighwayClock(const NoteHighwayClock&) = delete;
    NoteHighwayClock& operator=(const NoteHighwayClock&) = delete;

    // The time the painter shows, as of the last frame or report; negative during the count-in.
    double highwayTime() const { return highwayTime_; }
    // The highway time at this moment: the last report plus the time run since.
    double highwayTimeNow() const;
    // The highway time at a moment of the wall clock (a stroke's receipt), within the loop.
    double highwayTimeAtWall(double wallMilliseconds) const;
    void updateSeconds(double seconds) { highwayTime_ = seconds; }
    bool isRunning() const { return run_ != Run::stopped; }
    // The clock's position 0 to 1 in the song.
    double clockValue() const;

    // Called whenever the highway should be drawn again.
    std::function<void()> onRepaint;

    static constexpr runtime::Milliseconds countInPeriod{1000};
    static constexpr runtime::Milliseconds hitFlashLength{500};
    static constexpr double glideMillisecondsPerSong = 4000.0;
    // A stroke received longer ago than this (or stamped on another clock) is judged at arrival.
    static constexpr double longestStrokeDelayMilliseconds = 2000.0;
    // A position report heard longer ago than this, or further ahead, is taken as heard at its
    // arrival (a moment on another clock).
    static constexpr double longestReportDelayMilliseconds = 2000.0;
    static constexpr double longestReportLeadMilliseconds = 500.0;

private:
    enum class Run { stopped, forward, glide };

    void durationChanged();
    void playbackChanged();
    void notesChanged();
    void frame();
    void onCountInTick(int tick);
    void scheduleCountInTick(int tick);

    // The section the host loops while the song plays, as [start, end).
    struct Loop {
        double start;
        double end;
    };
    std::optional<Loop> playingLoop() const;
    // A song time past the loop's end, folded back into the loop.
    static double foldIntoLoop(double songTime, const Loop& loop);
    // Wraps the clock at the loop's end when it got there: the pass's unplayed notes are missed
    // and a new pass begins at the loop's start.
    void followLoop(double nowMilliseconds);
    // Closes the pass at the loop's end: its unplayed notes are missed; the next pass begins.
    void beginNextPass(const Loop& loop);
    void declareMissed(const std::vector<Midi>& notes, double highwayTime);

    // The moment the last reported position was heard, on the wall clock: the report's own
    // moment, or during the count-in its current beat's, or else now (its arrival).
    double reportMoment(double nowMilliseconds) const;
    // Seconds the highway runs behind the song during the count-in (0 outside it).
    double countInOffset() const;
    // The highway time for a clock position: the count-in offset applies while it leaves the
    // time negative.
    double highwayTimeAt(double clockValue) const;
    double valueAt(double nowMilliseconds) const;
    void runForward(double from, double nowMilliseconds);
    void glideTo(double target, double nowMilliseconds);
    void stopAt(double nowMilliseconds);
    HitAnimation startHitAnimation();
    bool anyFlashRunning() const;
    void repaint();

    DurationModel& duration_;
    PlaybackModel& playback_;
    NoteHighwayModel& highway_;
    NotesModel& notes_;
    runtime::Scheduler& scheduler_;
    WallClock wallClock_;

    double highwayTime_ = 0.0;
    Run run_ = Run::stopped;
    double value_ = 0.0;  // the clock's position when the run started (or where it stopped)
    double runTarget_ = 0.0;
    double runStart_ = 0.0;  // wall milliseconds
    double runLength_ = 0.0;  // milliseconds of the glide
    double forwardDuration_ = 0.0;  // milliseconds for the whole song at the chosen tempo

    // Where and when (scheduler milliseconds) the count-in ended and the song was to play on,
    // until a report says its own moment.
    struct PlayStart {
        double position;
        double at;
    };
    std::optional<PlayStart> playStart_;
    // A report within this of the play's start position is the host's report at play.
    static constexpr double playStartPositionTolerance = 0.001;

    bool countInRunning_ = false;
    double countInStart_ = 0.0;  // scheduler milliseconds at tick 0; every tick is due from it
    double barsForTotal_ = 0.0;  // the song length the bar lines were computed for
    // A stroke just before the loop's end, early for the loop's first note, began the next pass
    // before the clock wrapped; the wrap then only moves the time.
    bool passBegunEarly_ = false;
    uint64_t judgedNoteSequence_ = 0;

    runtime::Subscription durationSubscription_;
    runtime::Subscription playbackSubscription_;
    runtime::Subscription notesSubscription_;
    runtime::ScheduledWork frames_;
    runtime::ScheduledWork pendingTick_;
    AliveToken alive_;
};

}  // namespace kelvanto
