#pragma once
// A drummer with perfect ears: listens to everything the engine plays (a JACK client, see
// JackOnsetEar) and, for every click it hears, strikes the next note of its list on a simulated
// sensor at the moment that click's first loud sample is played. Strikes run on a thread of
// their own, as a MIDI input would.

#include "support/JackOnsetEar.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kelvanto::bench {

using testing::monotonicMilliseconds;

class OnsetStriker {
public:
    // `strike(index)` plays the index-th stroke; it is called on the striker's thread.
    OnsetStriker(float threshold, std::function<void(size_t index)> strike);
    ~OnsetStriker();

    // Starts listening to the engine's output ports. Empty on success, else why not.
    std::string start();
    void stop();

    // When each stroke was played (monotonic ms); read after stop().
    const std::vector<double>& strikeTimes() const { return strikeTimes_; }
    int onsetsHeard() const { return ear_.onsetsHeard(); }

private:
    void strikeLoop();

    testing::JackOnsetEar ear_;
    std::function<void(size_t)> strike_;
    std::atomic<bool> running_{false};
    std::thread striker_;
    std::vector<double> strikeTimes_;
};

}  // namespace kelvanto::bench
