#pragma once
// NoteHighwayClock: the note highway's song time and what it sets off. The clock runs smoothly
// between the host's position reports (one every 200 ms while playing) at the chosen tempo's
// rate and is pulled back onto every report; it runs the four-second count-in, judges every new
// stroke at the highway time of the stroke's arrival, declares missed notes on every frame, and
// has the summary built once when a performance ends. It draws nothing: the highway's painter
// reads highwayTime() on each frame.

#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "runtime/Scheduler.h"
#include "utils/lifetime/alive_token.h"

#include <cstdint>
#include <functional>

namespace kelvanto {

class NoteHighwayClock {
public:
    // Monotonic milliseconds; the clock's runs and the arrival of strokes are measured with it.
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
    void updateSeconds(double seconds) { highwayTime_ = seconds; }
    bool isRunning() const { return run_ != Run::stopped; }
    // The clock's position 0 to 1 in the song.
    double clockValue() const;

    // Called whenever the highway should be drawn again.
    std::function<void()> onRepaint;

    static constexpr runtime::Milliseconds countInPeriod{1000};
    static constexpr runtime::Milliseconds hitFlashLength{500};
    static constexpr double glideMillisecondsPerSong = 4000.0;

private:
    enum class Run { stopped, forward, glide };

    void durationChanged();
    void playbackChanged();
    void notesChanged();
    void frame();
    void onCountInTick(int tick);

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
    double value_ = 0.0;           // the clock's position when the run started (or where it stopped)
    double runTarget_ = 0.0;
    double runStart_ = 0.0;        // wall milliseconds
    double runLength_ = 0.0;       // milliseconds of the glide
    double forwardDuration_ = 0.0; // milliseconds for the whole song at the chosen tempo

    bool countInRunning_ = false;
    uint64_t judgedNoteSequence_ = 0;

    runtime::Subscription durationSubscription_;
    runtime::Subscription playbackSubscription_;
    runtime::Subscription notesSubscription_;
    runtime::ScheduledWork frames_;
    runtime::ScheduledWork pendingTick_;
    AliveToken alive_;
};

}  // namespace kelvanto
