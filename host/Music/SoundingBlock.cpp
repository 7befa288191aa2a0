/*
 * Passes the timing of the block now playing from one writer to readers on other threads, and
 * turns a clock time into a track time. The writer brackets its stores with two steps of the
 * sequence number, and heardAt copies the fields until the number is even and unchanged around the
 * copy. It then interpolates on that private copy, and positionAt drops the moment from its
 * result. Two writers at once would break the odd and even count, so publish and clear must not
 * overlap.
 */
#include "Music/SoundingBlock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

std::int64_t SoundingBlock::monotonicNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An odd sequence number marks a write in progress; each finished write moves it on by two.
void SoundingBlock::publish(const Block& block)
{
    const auto sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    // Pairs with the acquire fence in heardAt: a reader that picked up a field stored below also
    // finds the sequence number changed, and reads again.
    std::atomic_thread_fence(std::memory_order_release);
    trackStart_.store(block.trackStart, std::memory_order_relaxed);
    trackSecondsPerFrame_.store(block.trackSecondsPerFrame, std::memory_order_relaxed);
    frames_.store(block.frames, std::memory_order_relaxed);
    framesPerSecond_.store(block.framesPerSecond, std::memory_order_relaxed);
    startedAtNanos_.store(block.startedAtNanos, std::memory_order_relaxed);
    loopStart_.store(block.loopStart, std::memory_order_relaxed);
    loopEnd_.store(block.loopEnd, std::memory_order_relaxed);
    sounding_.store(true, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
}

// Lowers only the flag and leaves the old numbers in place; the sequence steps keep a reader from
// pairing the flag with another block's fields.
void SoundingBlock::clear()
{
    const auto sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    sounding_.store(false, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
}

std::optional<double> SoundingBlock::positionAt(std::int64_t nanos) const
{
    if (const auto heard = heardAt(nanos))
        return heard->position;
    return std::nullopt;
}

std::optional<SoundingBlock::Heard> SoundingBlock::heardAt(std::int64_t nanos) const
{
    Block block;
    bool sounding = false;
    for (;;) {
        const auto before = sequence_.load(std::memory_order_acquire);
        if ((before & 1u) != 0) {
            std::this_thread::yield();
            continue;
        }
        sounding = sounding_.load(std::memory_order_relaxed);
        block.trackStart = trackStart_.load(std::memory_order_relaxed);
        block.trackSecondsPerFrame = trackSecondsPerFrame_.load(std::memory_order_relaxed);
        block.frames = frames_.load(std::memory_order_relaxed);
        block.framesPerSecond = framesPerSecond_.load(std::memory_order_relaxed);
        block.startedAtNanos = startedAtNanos_.load(std::memory_order_relaxed);
        block.loopStart = loopStart_.load(std::memory_order_relaxed);
        block.loopEnd = loopEnd_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == before)
            break;
    }
    if (!sounding)
        return std::nullopt;

    // Without a usable rate (zero, negative or NaN) no time can be interpolated, so the block's
    // start is given.
    if (!(block.framesPerSecond > 0.0))
        return Heard{block.trackStart, block.startedAtNanos};
    const double elapsedFrames = static_cast<double>(nanos - block.startedAtNanos) * 1.0e-9 * block.framesPerSecond;
    // With 480 frames at 48000 a second, 5 ms gives 240 frames and 20 ms is held at 480; a time
    // before the start gives 0.
    const double played = std::clamp(elapsedFrames, 0.0, static_cast<double>(block.frames));
    double position = block.trackStart + played * block.trackSecondsPerFrame;
    // With a section from 8.0 to 10.0, position 10.25 becomes 8.25.
    if (block.loopEnd > block.loopStart && position >= block.loopEnd)
        position -= block.loopEnd - block.loopStart;
    // When the clamp changed the count, the moment is worked back from the held frame: 480 frames
    // at 48000 is 10 ms after the start.
    const auto at = played == elapsedFrames
        ? nanos
        : block.startedAtNanos + static_cast<std::int64_t>(std::llround(played / block.framesPerSecond * 1.0e9));
    return Heard{position, at};
}
