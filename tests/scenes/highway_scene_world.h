#pragma once
// A running song for the highway's scenes, probes and benchmark: the song's holders on a manual
// clock with a host that does nothing, the highway time held where the scene wants it, a hover
// holder with a kit whose pad 2 is the snare, and hits judged as a player would strike them.

#include "runtime/ManualScheduler.h"
#include "state/duration_model.h"
#include "state/hover_model.h"
#include "state/note_highway_clock.h"
#include "state/note_highway_model.h"
#include "widgets/highway/note_highway_area.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace kelvanto::scenes {

class SilentSongHost : public SongHost {
public:
    void playSong() override {}
    void pauseSong() override {}
    void setSongPosition(double) override {}
    void setSongSection(double, double) override {}
    void setVolume(kelvanto::contract::VolumeTrack, double) override {}
    void setPlaybackSpeed(double) override {}
    void warmup() override {}
    void endWarmup() override {}
    void pausedSong() override {}
    void resumedSong() override {}
};

// Pad numbers to notes: pad 1 crash, 2 snare, 3 kick, 4 closed hi-hat.
class FixedPadKit : public PadNoteLookup {
public:
    std::optional<int> getMidiNoteFromPadId(int padNumber) const override
    {
        static const std::map<int, int> notes{{1, 49}, {2, 38}, {3, 36}, {4, 42}};
        const auto found = notes.find(padNumber);
        return found == notes.end() ? std::nullopt : std::optional<int>(found->second);
    }
};

struct SongNote {
    double start;
    int note;
    int velocity = 96;
};

class HighwayWorld {
public:
    // A song of the given drum notes and section markers (the marker's velocity field holds its
    // length in seconds) at a tempo, `length` seconds long (bars are laid out for it).
    HighwayWorld(const std::vector<SongNote>& notes, double bpm = 120.0, double length = 120.0,
                 const std::vector<SongNote>& markers = {}, Chapter chapter = {})
        : highway(NoteHighwayMode::practice, Course{}, std::move(chapter), Difficulty{}, host),
          duration(NoteHighwayMode::practice, host, clock),
          hover(clock)
    {
        highway.startSendingMidi();
        int id = 0;
        for (const auto& note : notes)
            highway.addMidiData(payload(id++, note.start, 0.125, note.note, note.velocity));
        for (const auto& marker : markers)
            highway.addMidiData(payload(id++, marker.start, static_cast<double>(marker.velocity), marker.note, 100));
        highway.startSendingTimeSignatures();
        highway.addTimeSignature({runtime::PortValue(0.0), runtime::PortValue(int32_t(4)), runtime::PortValue(int32_t(4))});
        highway.notifyObservers();
        highway.sendBpmTempo(bpm);
        highway.sentAllMidi();
        duration.timeUpdated({0.0, length, 0.0, 0.0}, &highway);
        highway.createBarTimestamps(duration);
    }

    // The highway at `highwayTime` with the song at `songTime` (they differ during the count-in).
    void showAt(double highwayTime, std::optional<double> songTime = std::nullopt,
                std::optional<int> countdownTick = std::nullopt)
    {
        duration.timeUpdated({songTime.value_or(std::max(0.0, highwayTime)), duration.totalTime(), 0.0, 0.0}, &highway);
        duration.updateCountdown(countdownTick);
        time = highwayTime;
    }

    // A stroke of `note` judged at highway time `at`; its flash starts now (see passTime).
    void strike(int note, double at, double velocity = 96.0)
    {
        auto animation = std::make_shared<runtime::AnimationController>(clock, NoteHighwayClock::hitFlashLength);
        highway.checkIfNoteHit(Note{"AA:BB", note, velocity, 0.0}, at, animation);
        animation->forward();
    }
    // The song note of `note` at `start` declared missed at highway time `at`.
    void miss(int note, double start, double at)
    {
        for (const auto& midi : highway.midis())
            if (midi.note == note && midi.start == start) {
                auto animation = std::make_shared<runtime::AnimationController>(clock, NoteHighwayClock::hitFlashLength);
                highway.addMissedNote(midi, animation, at);
                animation->forward();
                return;
            }
    }
    // Frames of 16 ms for `milliseconds`: the flashes run on.
    void passTime(int milliseconds)
    {
        clock.frame();
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 16) {
            clock.advance(runtime::Milliseconds(std::min(16, milliseconds - elapsed)));
            clock.frame();
        }
    }

    // A hover over pad `pad` by one sensor, applied after the debounce.
    void hoverPad(int pad)
    {
        hover.handleHoverStateChanged(
            {runtime::PortValue(std::string("AA:BB")), runtime::PortValue(int32_t(0)), runtime::PortValue(int32_t(pad))});
        clock.advance(HoverModel::debounce);
    }

    NoteHighwayArea::Holders holders()
    {
        return {highway, duration, [this] { return time; }, hover, kit, nullptr, clock};
    }

    runtime::ManualScheduler clock;
    SilentSongHost host;
    NoteHighwayModel highway;
    DurationModel duration;
    HoverModel hover;
    FixedPadKit kit;
    double time = 0.0;

private:
    static PortPayload payload(int32_t id, double start, double length, int32_t note, int32_t velocity)
    {
        using runtime::PortValue;
        return {PortValue(id), PortValue(start), PortValue(length), PortValue(note), PortValue(velocity)};
    }
};

}  // namespace kelvanto::scenes
