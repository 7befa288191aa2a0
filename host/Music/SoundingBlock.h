#pragma once
// What a track player's listeners hear at this moment: the block the audio thread rendered last,
// where it lies in the track and when its first sample began to play. The audio thread publishes
// it after each block; another thread reads it without a lock and interpolates to the moment it
// asks. A sequence counter tells a reader that caught a block half written to read again.
// Writers take turns (the player's callback lock); readers need no lock.

#include <atomic>
#include <cstdint>
#include <optional>

class SoundingBlock {
public:
    struct Block {
        double trackStart = 0.0;  // seconds of track that the block's first sample plays
        double trackSecondsPerFrame = 0.0;
        int frames = 0;
        double framesPerSecond = 0.0;  // the device's rate
        std::int64_t startedAtNanos = 0;  // monotonic time the first sample began to play
        // A looped section, in seconds of track: a block that runs past its end goes on at its
        // start. Both 0 without a section.
        double loopStart = 0.0;
        double loopEnd = 0.0;
    };

    // Nanoseconds on the monotonic clock that every block's time is measured on.
    static std::int64_t monotonicNanos();

    void publish(const Block& block);
    // No block sounds any more (stopped, paused, moved, or the device stopped).
    void clear();

    bool isSounding() const { return sounding_.load(std::memory_order_acquire); }

    // A track time and the monotonic moment it plays.
    struct Heard {
        double position = 0.0;
        std::int64_t atNanos = 0;
    };

    // The track time playing at `nanos`: the block's start plus the device samples played since,
    // held within the block (the next block is not known yet). None when no block sounds.
    std::optional<double> positionAt(std::int64_t nanos) const;
    // The same, with the moment that track time plays: `nanos`, or the end of the block when the
    // next block is late (the time was held there), so that the pair is exact either way.
    std::optional<Heard> heardAt(std::int64_t nanos) const;

private:
    std::atomic<std::uint64_t> sequence_{0};
    std::atomic<bool> sounding_{false};
    std::atomic<double> trackStart_{0.0};
    std::atomic<double> trackSecondsPerFrame_{0.0};
    std::atomic<int> frames_{0};
    std::atomic<double> framesPerSecond_{0.0};
    std::atomic<std::int64_t> startedAtNanos_{0};
    std::atomic<double> loopStart_{0.0};
    std::atomic<double> loopEnd_{0.0};
};
