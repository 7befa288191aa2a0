#pragma once
// Clicks along with a song: a click on every beat of the song's tempo, accented on the first beat
// of each bar, timed by the instrumental track's position and sent as notes to its listeners
// (the drum sampler). Its own thread decides which click comes next and hands it to the audio
// thread, which puts it on the very output sample where the track plays its beat; the thread
// sends a click itself only when the audio does not take it (no track playing).
// The audio thread never starts, stops or waits for the metronome's thread.

#include "Music/KelvantoAudioPlayer.h"
#include "Music/MetronomeScheduler.h"
#include "Music/MidiHandler.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <semaphore.h>
#include <vector>

class Metronome : public KelvantoAudioPlayer::AudioPlayerListener, private juce::Thread {
public:
    using MetronomeTimestamp = MetronomeScheduler::MetronomeTimestamp;

    // Receives the clicks.
    class MetronomeListener {
    public:
        virtual ~MetronomeListener() = default;
        // On the metronome's thread: a click to sound as soon as possible.
        virtual void noteOn(int channel, int note, float velocity) = 0;
        // On the audio thread, between two device blocks: a click to start `samplesFromNextBlock`
        // output samples after the start of the next block. It must neither block nor allocate.
        virtual void noteOnAt(int channel, int note, float velocity, int samplesFromNextBlock)
        {
            juce::ignoreUnused(samplesFromNextBlock);
            noteOn(channel, note, velocity);
        }
    };

    static constexpr int clickChannel = 10;
    static constexpr int beatNote = 75;
    static constexpr int accentedBeatNote = 76;
    static constexpr float clickVelocity = 1.0f;

    Metronome();
    ~Metronome() override;

    // A tempo of zero or less, not finite, or beyond any music's counts as 120 bpm.
    void setBpm(double bpm);
    void setTimeSignatures(juce::Array<MidiHandler::TimeSignatureEvent> timeSignatures);
    void setSongDuration(double seconds);
    // Builds the click list from the tempo, time signatures and duration unless it holds clicks.
    void createMetronomeTimestamps();
    void startMetronome();
    void pauseMetronome();
    // Pauses, empties the click list and sets the speed back to normal.
    void stopMetronome();
    // Where the song is; while the metronome runs, the clicks continue from there.
    void setPosition(double seconds);
    void setSectionPosition(double seconds);
    void setSectionDuration(double seconds);
    void removeSection();
    void setUserResamplingRatio(double ratio);

    void addListener(MetronomeListener* listener);
    void removeListener(MetronomeListener* listener);

    // Audio thread, after each block of the instrumental track: stores the position without
    // waiting for any lock, and wakes the metronome's thread when the waiting click falls within
    // the next block or the position went back.
    void timestampUpdated(double seconds) override;
    // Audio thread, just before timestampUpdated: takes the clicks that fall within the next two
    // blocks and hands each to the listeners with its sample in the output.
    void playbackTimingUpdated(const KelvantoAudioPlayer::PlaybackTiming& timing) override;

    std::vector<MetronomeTimestamp> getMetronomeTimestamps() const;

private:
    void run() override;
    void ensureThreadRunning();
    void wake();
    void waitUntil(std::optional<MetronomeScheduler::TimePoint> deadline);
    void takeReportedPosition(MetronomeScheduler::TimePoint now);
    void playClick(bool accent);
    void sendClickNow(bool accent);
    // Brings the schedule up to date with the audio: its latest position and the clicks it took.
    // Called first whenever the state lock is taken.
    void syncWithAudio(MetronomeScheduler::TimePoint now);
    void absorbTakenClicks(MetronomeScheduler::TimePoint now);
    // Offers the clicks that wait to the audio thread. Called last before the state lock is let go.
    void offerClicks(MetronomeScheduler::TimePoint now);
    // Takes an offered click back for the metronome's own thread; false when the audio took it.
    bool withdraw(std::atomic<juce::uint64>& slot, juce::uint64& offered);
    std::optional<MetronomeScheduler::TimePoint> standInDeadline() const;

    // A click at the song position itself, waiting for the audio to place it where the track
    // plays that position, or for the metronome's thread to stand in.
    struct ClickAtPosition {
        double time;
        bool accent;
        MetronomeScheduler::TimePoint offeredAt;
    };

    mutable std::mutex stateLock_;
    MetronomeScheduler scheduler_;
    double bpm_;
    juce::Array<MidiHandler::TimeSignatureEvent> timeSignatures_;
    int songDuration_ = 0;
    int sectionStart_ = 0;
    int sectionDuration_ = 0;

    // The latest position of either source, to tell a jump back.
    std::atomic<double> latestPosition_{0.0};
    // The latest position reported by the audio thread, with the moment it was current,
    // written under a sequence counter (odd while being written) so that the metronome's
    // thread reads the pair whole without a lock.
    std::atomic<juce::uint32> reportSequence_{0};
    std::atomic<double> reportedPosition_{0.0};
    std::atomic<double> reportedBlockSeconds_{0.0};
    std::atomic<MetronomeScheduler::Clock::rep> reportedAt_{0};
    std::atomic<bool> jumpedBack_{false};
    // The song time of the click the metronome waits for (infinite when none), for the audio
    // thread to wake the metronome when the click falls within the next block.
    std::atomic<double> waitingClickTime_{std::numeric_limits<double>::infinity()};
    juce::uint32 takenSequence_ = 0;

    // Clicks offered to the audio thread, as a song time, an accent and a serial number packed
    // into one word (0 for none); whoever swaps a word to 0 sounds its click. The click at the
    // position comes before the waiting one.
    std::atomic<juce::uint64> offeredAtPosition_{0};
    std::atomic<juce::uint64> offeredWaiting_{0};
    // What the metronome last offered, under the state lock.
    juce::uint64 madeAtPosition_ = 0;
    juce::uint64 madeWaiting_ = 0;
    juce::uint16 offerSerial_ = 0;
    std::optional<ClickAtPosition> clickAtPosition_;
    // Set while the metronome's own thread sounds a click the audio did not take.
    bool standingIn_ = false;

    sem_t wakeUp_;

    juce::ListenerList<MetronomeListener, juce::Array<MetronomeListener*, juce::CriticalSection>> listeners_;

    JUCE_DECLARE_NON_COPYABLE(Metronome)
};
