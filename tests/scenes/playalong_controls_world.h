#pragma once
// A practice song for the play-along controls' scenes and probes: the highway holder of
// HighwayWorld with the transport holder beside it, five sections (Intro, Verse, Chorus, Verse,
// Outro, 20 s each) and a transition, on the manual clock.

#include "highway_scene_world.h"

#include "state/drum_kit_model.h"
#include "state/playback_model.h"
#include "widgets/scrubbers/small_scrubber_widget.h"

namespace kelvanto::scenes {

// Markers: the velocity field holds the section's length in seconds.
inline std::vector<SongNote> fiveSections()
{
    return {{0.0, 1, 20}, {20.0, 4, 20}, {40.0, 10, 20}, {60.0, 4, 20}, {80.0, 22, 20}, {38.0, 25, 2}};
}

class ControlsWorld : public HighwayWorld {
public:
    explicit ControlsWorld(std::vector<SongNote> markers = fiveSections(), double length = 100.0, Chapter chapter = songChapter())
        : HighwayWorld({{1.0, 38}, {21.0, 36}}, 120.0, length, markers, std::move(chapter)),
          playback(NoteHighwayMode::practice, host, clock)
    {
    }

    static Chapter songChapter()
    {
        Chapter chapter;
        chapter.songTitle = "Backbeat Boulevard";
        return chapter;
    }

    ScrubberHolders holders() { return {playback, duration, highway, &kit}; }

    // Frames of 16 ms for `milliseconds`: the animations run on.
    void runFrames(int milliseconds) { passTime(milliseconds); }

    PlaybackModel playback;
    DrumKitModel kit{{}, {}, std::nullopt};
};

}  // namespace kelvanto::scenes
