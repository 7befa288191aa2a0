#pragma once
// The host commands and shell calls that a running song sends: transport, position, loop, gains,
// tempo and the player warm-up, plus the song menu's "pausedSong" and "resumedSong". The song's
// holders talk to the host only through this, so tests record the calls and a benchmark can
// drive the engine directly.

#include "runtime/HostContract.h"

#include <cstdint>

namespace kelvanto {

class SongHost {
public:
    virtual ~SongHost() = default;
    virtual void playSong() = 0;
    virtual void pauseSong() = 0;
    virtual void setSongPosition(double seconds) = 0;
    // 0 and 0 end the loop.
    virtual void setSongSection(double start, double duration) = 0;
    // gain 0 to 2.
    virtual void setVolume(contract::VolumeTrack track, double gain) = 0;
    // 1 plays the file at its own tempo.
    virtual void setPlaybackSpeed(double ratio) = 0;
    virtual void warmup() = 0;
    virtual void endWarmup() = 0;
    // Channel calls to the host shell; nobody waits for their answers.
    virtual void pausedSong() = 0;
    virtual void resumedSong() = 0;
};

// The program's host: the engine's commands through its exported functions, the shell calls
// through the method channel.
class InteropSongHost : public SongHost {
public:
    void playSong() override;
    void pauseSong() override;
    void setSongPosition(double seconds) override;
    void setSongSection(double start, double duration) override;
    void setVolume(contract::VolumeTrack track, double gain) override;
    void setPlaybackSpeed(double ratio) override;
    void warmup() override;
    void endWarmup() override;
    // Nobody waits for the answer; a failure is logged by the call itself.
    void pausedSong() override;
    void resumedSong() override;
};

SongHost& interopSongHost();

}  // namespace kelvanto
