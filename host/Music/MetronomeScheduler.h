#pragma once
// Decides when each metronome click sounds: the click list of a song, the click that comes next
// and when it is due. While the song plays, a click is due with the audio block it falls in;
// the clock, passed in by the caller, only stands in when no position is reported. The same
// rules thus run in tests and on the metronome's thread.

#include "Music/MidiHandler.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class MetronomeScheduler {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    struct MetronomeTimestamp {
        double time = 0.0;  // seconds from the song start
        bool accent = false;  // the first beat of a bar
    };

    // Sounds one click.
    using ClickPlayer = std::function<void(bool accent)>;

    explicit MetronomeScheduler(ClickPlayer playClick);

    // A click on every beat of the tempo, from 0 while below the song's duration in whole
    // seconds, accented on the first beat of each bar. The beats per bar come from the time
    // signatures that have started, 4 before any has; an unusable tempo counts as 120 bpm.
    static std::vector<MetronomeTimestamp>
    buildClicks(double bpm, const juce::Array<MidiHandler::TimeSignatureEvent>& timeSignatures, int songDurationSeconds);

    void setClicks(std::vector<MetronomeTimestamp> clicks);
    const std::vector<MetronomeTimestamp>& getClicks() const { return clicks_; }

    // A position reported by the audio after a block, with the moment it was current and the
    // song time one block covers. The waiting click stays; the clock's moment for it follows.
    void setPosition(double seconds, TimePoint observedAt, double blockSeconds);
    // The song handler moved the song: a position that stands still until the audio reports
    // again. While running, the clicks continue from it; a click at it may sound again.
    void moveTo(double seconds, TimePoint now);
    double getPosition() const { return position_; }
    // The reported position went back by more than a second (the section looped, or the song
    // was moved back): while running, the clicks continue from it.
    void positionJumpedBack(TimePoint now);

    // Song seconds per real second; a speed of zero or less stops the clicks until the next
    // start.
    void setSpeedRatio(double ratio) { speed_ = ratio; }
    double getSpeedRatio() const { return speed_; }
    // Whole seconds; a duration of zero or less means no section.
    void setSection(int startSeconds, int durationSeconds);

    void start(TimePoint now);
    void pause();
    // Pauses, empties the click list and sets the speed back to normal.
    void stop();
    bool isRunning() const { return running_; }

    // While the audio reports positions, the waiting click is due as soon as it falls within the
    // next block: sent then, it starts with that block.
    bool isClickDueWithNextBlock() const;
    // The song time of the click that waits; nothing when none does.
    std::optional<double> getWaitingClickTime() const;
    // The click that waits, with its accent; nothing when none does.
    std::optional<MetronomeTimestamp> getWaitingClick() const;
    // When the clock says the waiting click is due, if the audio has not said so first; nothing
    // when no click waits.
    std::optional<TimePoint> getDeadline() const { return deadline_; }
    // Sounds the waiting click and schedules the one after it.
    void timerFired(TimePoint now);
    // The waiting click was sounded by someone else (the audio thread, on its very sample):
    // schedules the one after it, as if it had sounded here.
    void waitingClickTaken(TimePoint now);

private:
    void scheduleAfterWaitingClick(TimePoint now);
    void scheduleFromPosition(TimePoint now);
    void waitFor(int clickIndex, TimePoint now);
    void sound(bool accent);

    ClickPlayer playClick_;
    std::vector<MetronomeTimestamp> clicks_;
    int nextClick_ = -1;
    double position_ = 0.0;
    std::optional<TimePoint> positionObservedAt_;
    double blockSeconds_ = 0.0;
    double speed_ = 1.0;
    int sectionStart_ = 0;
    int sectionDuration_ = 0;
    double lastClickPosition_ = -1.0;
    bool running_ = false;
    std::optional<TimePoint> deadline_;
};
