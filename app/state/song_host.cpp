/*
 * Forwards song commands to the host and keeps no state: playback, position, loop, gain, speed and
 * warm-up go out as interop calls, the pause and resume notices over the method channel. Arguments
 * pass through unchanged, so callers must keep to the ranges that SongHost gives.
 */
#include "state/song_host.h"

#include "services/kelvanto_interop.h"
#include "services/kelvanto_method_channel.h"

namespace kelvanto {

void InteropSongHost::playSong()
{
    interop::playSong();
}
void InteropSongHost::pauseSong()
{
    interop::pauseSong();
}
void InteropSongHost::setSongPosition(double seconds)
{
    interop::setSongPosition(seconds);
}
void InteropSongHost::setSongSection(double start, double duration)
{
    interop::setSongSection(start, duration);
}
void InteropSongHost::setVolume(contract::VolumeTrack track, double gain)
{
    interop::setVolume(track, gain);
}
void InteropSongHost::setPlaybackSpeed(double ratio)
{
    interop::setPlaybackSpeed(ratio);
}
void InteropSongHost::warmup()
{
    interop::warmup();
}
void InteropSongHost::endWarmup()
{
    interop::endWarmup();
}
void InteropSongHost::pausedSong()
{
    (void)kelvantoMethodChannel().pausedSong();
}
void InteropSongHost::resumedSong()
{
    (void)kelvantoMethodChannel().resumedSong();
}

SongHost& interopSongHost()
{
    // Built on the first call and shared by every caller after that.
    static InteropSongHost host;
    return host;
}

}  // namespace kelvanto
