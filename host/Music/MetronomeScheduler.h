#pragma once
// Decides when each metronome click sounds: the click list of a song, the click that comes next
// and the moment it is due. Song positions come stamped with the moment they were current and
// the caller passes the clock, so the same rules run in tests and on the metronome's thread.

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
        double time = 0.0;    // seconds from the song start
        bool accent = false;  // the first beat of a bar
    };

    // Sounds one click.
    using ClickPlayer = std::function<void(bool accent)>;

    explicit MetronomeScheduler(ClickPlayer playClick);

    // A click on every beat of the tempo, from 0 while below the song's duration in whole
    // seconds, accented on the first beat of each bar. The beats per bar come from the time
    // signatures that have started, 4 before any has; an unusable tempo counts as 120 bpm.
    static std::vector<MetronomeTimestamp> buildClicks(double bpm,
                                                       const juce::Array<MidiHandler::TimeSignatureEvent>& timeSignatures,
                                                       int songDurationSeconds);

    void setClicks(std::vector<MetronomeTimestamp> clicks);
    const std::vector<MetronomeTimestamp>& getClicks() const { return clicks_; }

    // A position reported while the song plays, with the moment it was current. It does not
    // reschedule: the next click's moment is measured from it when the click is scheduled.
    void setPosition(double seconds, TimePoint observedAt);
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

    // When timerFired is due; nothing when no click is waiting.
    std::optional<TimePoint> getDeadline() const { return deadline_; }
    // Sounds the waiting click and schedules the one after it.
    void timerFired(TimePoint now);

private:
    void scheduleFromPosition(TimePoint now);
    void waitFor(int clickIndex, TimePoint now);
    void sound(bool accent);

    ClickPlayer playClick_;
    std::vector<MetronomeTimestamp> clicks_;
    int nextClick_ = -1;
    double position_ = 0.0;
    std::optional<TimePoint> positionObservedAt_;
    double speed_ = 1.0;
    int sectionStart_ = 0;
    int sectionDuration_ = 0;
    double lastClickPosition_ = -1.0;
    bool running_ = false;
    std::optional<TimePoint> deadline_;
};
