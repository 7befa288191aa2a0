#pragma once
// An ear on a JACK server: a client that listens to everything the other clients play (the
// engine's output ports) and notes the moment each sound starts: its first sample at or above a
// threshold, once the last sound started long enough ago to have died away. The moment is the JACK cycle's start plus the
// sample's offset in the block, on the monotonic clock: when that sample is played.
//
//     JackOnsetEar ear(0.4f);
//     ASSERT_EQ(ear.start("test-ear"), "");      // after the engine's device is open
//     ... play ...
//     for (int i = 0; i < ear.onsetsHeard(); ++i) ear.onsetAt(i);
//
// Onsets are noted on JACK's thread without locks or allocation; any thread may read them.
//
// Asked before start() (keepRecording), the ear also keeps what it hears, block by block with
// the moment each block is played, so that a caller can look at the sound itself: where it
// really starts, how late each cycle reached the ear.

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace kelvanto::testing {

// Milliseconds on the monotonic clock (CLOCK_MONOTONIC), the clock the ear's moments are on.
double monotonicMilliseconds();

class JackOnsetEar {
public:
    static constexpr size_t capacity = 8192;

    // A sound starts at a sample of at least `threshold` (absolute) that comes at least
    // `refractorySeconds` after the start of the last one.
    explicit JackOnsetEar(float threshold, double refractorySeconds = 0.03);
    ~JackOnsetEar();
    JackOnsetEar(const JackOnsetEar&) = delete;
    JackOnsetEar& operator=(const JackOnsetEar&) = delete;

    // Opens the client and connects it to every output port of the other clients. Empty on
    // success, else why not.
    std::string start(const char* clientName);
    void stop();

    int onsetsHeard() const { return count_.load(std::memory_order_acquire); }
    // Cycles the server reported late (xruns: audio dropped) since start(), and when each was
    // reported (monotonic ms), for index below dropouts() (the first `capacity` of them).
    int dropouts() const { return xruns_.load(std::memory_order_acquire); }
    double dropoutAt(int index) const { return xrunTimes_[static_cast<size_t>(index)]; }
    // Monotonic milliseconds of the index-th onset, for index below onsetsHeard().
    double onsetAt(int index) const { return onsets_[static_cast<size_t>(index)]; }

    // One block of the recording.
    struct HeardBlock {
        long long firstFrame = 0;  // where the block starts in recording()
        int frames = 0;
        double playedAt = 0.0;  // monotonic ms of its first frame: the JACK cycle's start
        double reachedEarMs = 0.0;  // how long after the cycle's start the ear's callback ran
    };
    // Before start(): keep the first `seconds` of what is heard (the sum of every port listened
    // to). Room is made in start(), off JACK's thread; what does not fit is not kept.
    void keepRecording(double seconds) { recordingSeconds_ = seconds; }
    double sampleRate() const { return sampleRate_; }
    // The blocks kept so far, each complete; the samples of those blocks are in recording().
    int recordedBlocks() const { return recordedBlocks_.load(std::memory_order_acquire); }
    const HeardBlock& recordedBlock(int index) const { return blocks_[static_cast<size_t>(index)]; }
    const float* recording() const { return samples_.data(); }

private:
    static int process(jack_nframes_t frames, void* self);
    static int xrun(void* self);
    void listen(jack_nframes_t frames);
    void record(const float* samples, jack_nframes_t frames, double cycleStart, double reachedEarMs);

    float threshold_;
    double refractorySeconds_;
    double sampleRate_ = 0.0;
    jack_client_t* client_ = nullptr;
    jack_port_t* input_ = nullptr;
    std::array<double, capacity> onsets_{};
    std::atomic<int> count_{0};
    std::array<double, capacity> xrunTimes_{};
    std::atomic<int> xruns_{0};
    long long samplesSinceOnset_ = 1'000'000'000;
    double recordingSeconds_ = 0.0;
    std::vector<float> samples_;
    std::vector<HeardBlock> blocks_;
    long long recordedFrames_ = 0;  // JACK's thread only
    std::atomic<int> recordedBlocks_{0};
};

}  // namespace kelvanto::testing
