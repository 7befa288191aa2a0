#pragma once
// When the song's notes are heard, for pairing each sound heard with the note it belongs to by
// the song's own note times rather than by counting sounds, so that the pairing holds however
// many sounds a dropout takes: song time 0 is first placed at the moment the engine was told to
// play (the track starts within a few blocks of it), then wherever the engine's audio thread says
// the track is heard (its position reports: a position and the moment it is heard). A dropout
// holds the audio back against the wall clock; those reports move with it.

#include <atomic>
#include <optional>
#include <vector>

namespace kelvanto::bench {

class SongTimeline {
public:
    // `noteStarts` in seconds of song time, ascending; a sound pairs with the nearest note no
    // further than `window` seconds from it.
    SongTimeline(std::vector<double> noteStarts, double window);

    // The engine was told to play from `songSeconds` at this moment (monotonic ms).
    void playCommanded(double at, double songSeconds = 0.0);
    // The engine heard `songSeconds` of the song at this moment (monotonic ms).
    void heard(double songSeconds, double at);
    // The note whose sound is heard at this moment (monotonic ms), or none. Any thread.
    std::optional<size_t> noteHeardAt(double heardAt);

private:
    std::vector<double> starts_;
    double window_;
    std::atomic<double> zeroAt_;  // monotonic ms song time 0 is heard; NaN before the play
};

}  // namespace kelvanto::bench
