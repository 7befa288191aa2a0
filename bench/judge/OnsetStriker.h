#pragma once
// A drummer with perfect ears: listens to everything the engine plays (a JACK client, see
// JackOnsetEar) and, for every click it hears, strikes the note that click belongs to on a
// simulated sensor at the moment that click's first loud sample is played. Which note a click
// belongs to is asked of the caller by the moment it is heard (the song's own note times), so a
// click lost to a dropout costs that note only, never the pairing of the clicks after it. Strikes
// run on a thread of their own, as a MIDI input would.

#include "support/jack_onset_ear.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvanto::bench {

using testing::monotonicMilliseconds;

class OnsetStriker {
public:
    // `noteHeardAt(moment)` names the note whose click is heard at that moment (monotonic ms),
    // or none; `strike(note)` plays that note's stroke. Both are called on the striker's thread.
    OnsetStriker(float threshold, std::function<std::optional<size_t>(double heardAt)> noteHeardAt,
                 std::function<void(size_t note)> strike);
    ~OnsetStriker();

    // Starts listening to the engine's output ports. Empty on success, else why not.
    std::string start();
    void stop();

    struct Stroke {
        size_t note;
        double at;  // monotonic ms the stroke was played
        double heardAt;  // monotonic ms its click was heard: when it was meant to be played
    };
    // Read after stop().
    const std::vector<Stroke>& strokes() const { return strokes_; }
    // Sounds heard that belong to no note, or to a note already struck.
    int unpairedSounds() const { return unpaired_; }
    int onsetsHeard() const { return ear_.onsetsHeard(); }
    int dropouts() const { return ear_.dropouts(); }
    // When the dropouts were reported (monotonic ms); the first JackOnsetEar::capacity of them.
    std::vector<double> dropoutTimes() const
    {
        std::vector<double> times;
        for (int i = 0; i < std::min<int>(ear_.dropouts(), static_cast<int>(testing::JackOnsetEar::capacity)); ++i)
            times.push_back(ear_.dropoutAt(i));
        return times;
    }

private:
    void strikeLoop();

    testing::JackOnsetEar ear_;
    std::function<std::optional<size_t>(double)> noteHeardAt_;
    std::function<void(size_t)> strike_;
    std::atomic<bool> running_{false};
    std::thread striker_;
    std::vector<Stroke> strokes_;
    std::vector<bool> struck_;
    int unpaired_ = 0;
};

}  // namespace kelvanto::bench
