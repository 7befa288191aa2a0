#pragma once
// The host's song engine as the app sees it, on the manual clock: it records the commands, plays
// a virtual audio track whose position moves at the playback speed, and sends what the host sends
// through the app's real dispatcher: the song's data, a position report on every play, seek and
// section change and every 200 ms while playing (the position stops at the end), and scripted
// strokes as "handleNoteOn" when the track reaches them. Time passes in steps of one millisecond:
// the test moves the manual clock on, then calls advanceOneMillisecond().

#include "recording_song_host.h"

#include "services/native_messaging.h"
#include "support/NotesRootHolders.h"
#include "support/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>

namespace kelvanto::testing {

class SimulatedSongEngine final : public RecordingSongHost {
public:
    HostMessageReferences references;
    NotesRootHolders root;
    double total = 0.0;
    double position = 0.0;
    double speed = 1.0;
    bool playing = false;
    double sectionStart = 0.0;
    double sectionDuration = 0.0;
    // Strokes still to come, in song time; each is played once the track reaches it.
    std::vector<ScriptedStroke> strokes;
    int reportCount = 0;

    void send(const runtime::PortMessage& message) { routeNativeMessage(message, references, &root); }

    void streamSong(const TestSong& song)
    {
        for (const auto& message : song.asHostMessages())
            send(message);
    }

    // The track loaded: its length is reported once.
    void loadTrack(double seconds)
    {
        total = seconds;
        report();
    }

    void report()
    {
        using runtime::PortValue;
        ++reportCount;
        send({PortValue(std::string("musicTimeUpdated")), PortValue(std::min(position, total)), PortValue(total), PortValue(sectionStart),
              PortValue(sectionDuration)});
    }

    void strike(int note, double velocity, double time = 0.0)
    {
        using runtime::PortValue;
        send({PortValue(std::string("handleNoteOn")), PortValue(std::string("AA:BB")), PortValue(int32_t{10}), PortValue(int32_t(note)),
              PortValue(velocity), PortValue(time)});
    }

    // One millisecond of audio.
    void advanceOneMillisecond()
    {
        if (startedThisMillisecond_) {
            startedThisMillisecond_ = false;  // the track starts from where it was
            return;
        }
        if (!playing || position >= total)
            return;
        position += 0.001 * speed;
        if (sectionDuration > 0.0 && position >= sectionStart + sectionDuration)
            position = sectionStart + (position - sectionStart - sectionDuration);
        while (!strokes.empty() && strokes.front().songTime <= position + 1e-9) {
            const ScriptedStroke stroke = strokes.front();
            strokes.erase(strokes.begin());
            strike(stroke.note, stroke.velocity, stroke.songTime);
        }
        if (++millisecondsSinceReport_ >= 200 || position >= total) {
            millisecondsSinceReport_ = 0;
            report();
        }
    }

    void playSong() override
    {
        RecordingSongHost::playSong();
        playing = true;
        startedThisMillisecond_ = true;
        millisecondsSinceReport_ = 0;
        report();
    }
    void pauseSong() override
    {
        RecordingSongHost::pauseSong();
        playing = false;
    }
    void setSongPosition(double seconds) override
    {
        RecordingSongHost::setSongPosition(seconds);
        position = seconds;
        report();
    }
    void setSongSection(double start, double duration) override
    {
        RecordingSongHost::setSongSection(start, duration);
        sectionStart = start;
        sectionDuration = duration;
        report();
    }
    void setPlaybackSpeed(double ratio) override
    {
        RecordingSongHost::setPlaybackSpeed(ratio);
        speed = ratio;
    }

private:
    int millisecondsSinceReport_ = 0;
    bool startedThisMillisecond_ = false;
};

}  // namespace kelvanto::testing
