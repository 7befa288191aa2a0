#pragma once
// A drummer with perfect ears: a JACK client that listens to everything the engine plays and, for
// every click it hears, strikes the next note of its list on a simulated sensor at the moment that
// click's first loud sample is played (the start of the JACK cycle plus the sample's offset in
// the block). Strikes run on a thread of their own, as a MIDI input would.

#include <jack/jack.h>

#include <atomic>
#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kelvanto::bench {

// Milliseconds on the monotonic clock (CLOCK_MONOTONIC), shared by the striker and the app.
double monotonicMilliseconds();

class OnsetStriker {
public:
    // `strike(index)` plays the index-th stroke; it is called on the striker's thread.
    OnsetStriker(double sampleRate, float threshold, std::function<void(size_t index)> strike);
    ~OnsetStriker();

    // Opens the JACK client and connects it to every output port of other clients (the
    // engine's). Empty on success, else why not.
    std::string start();
    void stop();

    // When each stroke was played (monotonic ms); read after stop().
    const std::vector<double>& strikeTimes() const { return strikeTimes_; }
    int onsetsHeard() const { return onsetCount_.load(); }

private:
    static int process(jack_nframes_t frames, void* self);
    void listen(jack_nframes_t frames);
    void strikeLoop();

    double sampleRate_;
    float threshold_;
    std::function<void(size_t)> strike_;
    jack_client_t* client_ = nullptr;
    jack_port_t* input_ = nullptr;

    // Heard onsets (the moment to strike), from the audio thread to the striker thread.
    std::array<double, 8192> onsets_{};
    std::atomic<int> onsetCount_{0};
    long long samplesSinceOnset_ = 1'000'000;
    std::atomic<bool> running_{false};
    std::thread striker_;
    std::vector<double> strikeTimes_;
};

}  // namespace kelvanto::bench
