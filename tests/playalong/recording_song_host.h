/*
 * Each override turns its name and arguments into one space-separated line and passes it to add(),
 * which appends it to calls. Tests compare these lines with literal strings, so a change of
 * spelling, argument order or number format breaks them.
 */
#pragma once
// Records the song's host commands and shell calls as text lines, in call order.

#include "state/song_host.h"

#include <sstream>
#include <string>
#include <vector>

namespace kelvanto::testing {

class RecordingSongHost : public SongHost {
public:
    std::vector<std::string> calls;

    void playSong() override { add("playSong"); }
    void pauseSong() override { add("pauseSong"); }
    void setSongPosition(double seconds) override { add("setSongPosition " + number(seconds)); }
    void setSongSection(double start, double duration) override
    {
        add("setSongSection " + number(start) + " " + number(duration));
    }
    void setVolume(kelvanto::contract::VolumeTrack track, double gain) override
    {
        // The track is logged as the integer value of its enumerator.
        add("setVolume " + std::to_string(static_cast<int32_t>(track)) + " " + number(gain));
    }
    void setPlaybackSpeed(double ratio) override { add("setPlaybackSpeed " + number(ratio)); }
    void warmup() override { add("warmup"); }
    void endWarmup() override { add("endWarmup"); }
    void pausedSong() override { add("pausedSong"); }
    void resumedSong() override { add("resumedSong"); }

    // Default stream formatting keeps at most six significant digits and drops trailing zeros, so
    // 10.0 becomes "10" and 0.5 stays "0.5".
    static std::string number(double value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }

protected:
    virtual void add(std::string line) { calls.push_back(std::move(line)); }
};

}  // namespace kelvanto::testing
