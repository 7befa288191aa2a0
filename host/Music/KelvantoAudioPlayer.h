#pragma once
// Plays one song track from an audio reader at a variable speed, with a looped section and a
// muted warm-up run. Its own AudioSourcePlayer is the audio device callback of the track.

#include "Music/SoundingBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <limits>
#include <vector>

class KelvantoAudioPlayer : public juce::PositionableAudioSource {
public:
    // Where the output's next block starts in the track, so that what follows the track can put
    // an event on the very output sample that plays a given track time.
    struct PlaybackTiming {
        double nextBlockStart = 0.0;  // seconds of track that the next block's first sample plays
        double secondsPerSample = 0.0;  // seconds of track each output sample moves on
        int blockSize = 0;  // output samples in the block just rendered
    };

    // Told the track position after every rendered block (not during a warm-up).
    class AudioPlayerListener {
    public:
        virtual ~AudioPlayerListener() = default;
        // Called on the audio thread: it must neither block nor allocate.
        virtual void timestampUpdated(double seconds) = 0;
        // Called on the audio thread just before each timestampUpdated, and after the silent block
        // that announces a start (playAnnounced); the same rules apply.
        virtual void playbackTimingUpdated(const PlaybackTiming&) {}
    };

    // The memory of the low-pass filter of one channel.
    struct FilterState {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    // A reader that is null or has no usable sample rate plays silence.
    KelvantoAudioPlayer(juce::AudioFormatReader* reader, bool ownsReader, int channels);
    ~KelvantoAudioPlayer() override;

    juce::AudioIODeviceCallback* getAudioCallback();

    void play();
    // Like play, but a stopped track first renders one silent block that only tells the listeners
    // where the track will start; it plays from the block after. Whatever the listeners start on
    // the next block (a metronome click) then starts on the track's first sample.
    void playAnnounced();
    void pause();
    // Stops and drops the samples read ahead; the position stays.
    void stop();
    // Plays muted from the current position for a tenth of a second of track, then returns
    // there, stopped.
    void warmup();
    // The speed of the next play, warm-up or device start; 1 is normal speed. A positive speed is
    // held between a quarter and four times normal speed.
    void setUserResamplingRatio(double ratio);
    void setGain(double gain);

    // Positions are in seconds of the track, whatever rate the device runs at.
    // The read position: where the next play continues (the samples read ahead aside).
    double getCurrentPosition() const;
    // The track time sounding at this moment while the track plays: the block rendered last
    // began to play when its callback came, and the track moves on through it with the device's
    // samples. Without such a block (stopped, paused, warming up, or started, moved or changed
    // since the last block) it is the current position. Takes no lock while the track plays;
    // not for the audio thread.
    double getSoundingPosition() const;
    // The sounding position with the moment it is heard, in milliseconds of the monotonic clock
    // (the one MIDI input and the app's scheduler read): the moment the audio thread's last block
    // puts it at. Without a block that sounds, the current position and no moment.
    struct HeardPosition {
        double seconds = 0.0;
        std::optional<double> heardAtMilliseconds;
    };
    HeardPosition getHeardPosition() const;
    // Whether the device plays a block of the track since the last change of the transport.
    bool isSounding() const { return soundingBlock_.isSounding(); }
    double getTotalDuration() const;
    void setPosition(double seconds);
    void setSectionPosition(double seconds);
    // A duration shorter than one track sample (zero, negative or not a number) sets no section.
    void setSectionDuration(double seconds);
    void removeSection();
    double getSectionPosition() const;
    double getSectionDuration() const;

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition(juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping(bool) override {}

    void flushBuffers();

    void addListener(AudioPlayerListener* listener);
    void removeListener(AudioPlayerListener* listener);

private:
    double activeRatioFor(double userRatio) const;
    void setRatio(double ratio);
    juce::int64 secondsToSamples(double seconds) const;
    void updateSectionBounds();
    bool hasSection() const { return sectionEndSample_ > sectionStartSample_; }
    void endWarmup(bool rewind);
    double playingPosition() const;
    void reportTiming(int blockSize, double ratio);
    void publishSoundingBlock(double blockStart, int blockSize, double ratio, std::int64_t calledAtNanos);
    void reserveRing(int samplesNeeded);
    void growRing(int newSize);
    void clearRing();
    void readTrack(int ringIndex, int count);
    void readTrackFrom(juce::int64 trackPosition, int ringIndex, int count);
    void createLowPass(double ratio);
    void applyFilter(float* samples, int count, FilterState& state) const;

    juce::ListenerList<AudioPlayerListener, juce::Array<AudioPlayerListener*, juce::CriticalSection>> listeners_;
    juce::AudioSourcePlayer sourcePlayer_;
    juce::OptionalScopedPointer<juce::AudioFormatReader> reader_;
    double warmupStart_ = -1.0;
    bool announceStart_ = false;
    juce::int64 warmupSamplesRead_ = 0;
    std::atomic<juce::int64> readPosition_{0};
    // Track samples read since reading last went on at the section's start (held at the largest
    // value instead of overflowing). While the ring holds more samples than that, its oldest ones
    // come from the section's end; otherwise they lie just behind the read position, also when
    // the track plays toward a section ahead of it.
    juce::int64 readSinceLoop_ = std::numeric_limits<juce::int64>::max();
    // Track samples per second: every conversion between seconds and samples uses the track's
    // own rate, so song time stays in track seconds on a device of another rate.
    double trackRate_ = 44100.0;
    // Track rate / device rate, multiplied into the speed.
    double rateFactor_ = 1.0;
    double deviceRate_ = 44100.0;
    // The block the device plays now, for the song position reports; cleared by every change
    // of the transport, so that a report never interpolates from a block of before the change.
    SoundingBlock soundingBlock_;
    double ratio_ = 0.0;
    double lastRatio_ = 0.0;
    double userRatio_ = 1.0;
    int expectedBlockSize_ = 0;
    juce::AudioBuffer<float> buffer_;
    int bufferPosition_ = 0;
    int samplesInBuffer_ = 0;
    double subSampleOffset_ = 0.0;
    double coefficients_[6]{};
    juce::SpinLock ratioLock_;
    juce::CriticalSection callbackLock_;
    int channels_;
    double sectionStart_ = 0.0;
    double sectionDuration_ = 0.0;
    juce::int64 sectionStartSample_ = 0;
    juce::int64 sectionEndSample_ = 0;
    std::vector<float*> destinationPointers_;
    std::vector<const float*> sourcePointers_;
    std::vector<FilterState> filterStates_;

    JUCE_DECLARE_NON_COPYABLE(KelvantoAudioPlayer)
};
