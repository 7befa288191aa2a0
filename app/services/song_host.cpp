/*
 * Forwards song playback calls to the host: transport, volume, speed and warm-up go to free
 * interop functions, while the paused and resumed notices go through the method channel as tasks.
 * The object holds no state of its own.
 */
#include "services/song_host.h"

#include "services/kelvanto_interop.h"
#include "services/kelvanto_method_channel.h"

namespace kelvanto {
namespace {

class InteropSongHost final : public SongHost {
public:
    void playSong() override { interop::playSong(); }
    void pauseSong() override { interop::pauseSong(); }
    void setSongPosition(double seconds) override { interop::setSongPosition(seconds); }
    void setSongSection(double start, double duration) override { interop::setSongSection(start, duration); }
    void setVolume(int32_t type, double gain) override { interop::setVolume(type, gain); }
    void setPlaybackSpeed(double ratio) override { interop::setPlaybackSpeed(ratio); }
    void warmup() override { interop::warmup(); }
    void endWarmup() override { interop::endWarmup(); }
    // The returned tasks run on without us; a failure is logged by the task itself.
    void pausedSong() override { (void)kelvantoMethodChannel().pausedSong(); }
    void resumedSong() override { (void)kelvantoMethodChannel().resumedSong(); }
};

}  // namespace

// The one instance is built on the first call and lives until the program exits, so callers may
// keep the reference.
SongHost& interopSongHost()
{
    static InteropSongHost host;
    return host;
}

}  // namespace kelvanto
