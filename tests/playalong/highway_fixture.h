/*
 * Builds a NoteHighwayModel that is ready to judge strokes: startSendingMidi comes first,
 * addMidiData delivers the events in list order, and sendBpmTempo sets the tempo that the timing
 * windows derive from. Section markers travel the same way as notes, as events in the list. The
 * host passed in must outlive the highway, which still calls it on reset.
 */
#pragma once
// A note highway holder filled through its host message handlers, for the judging, section and
// clock tests.

#include "recording_song_host.h"

#include "state/note_highway_model.h"

#include <memory>

namespace kelvanto::testing {

struct SongEvent {
    double start;
    int note;
    int velocity = 96;
    double duration = 0.125;
};

inline PortPayload midiPayload(int32_t id, double start, double duration, int32_t note, int32_t velocity)
{
    using runtime::PortValue;
    return {PortValue(id), PortValue(start), PortValue(duration), PortValue(note), PortValue(velocity)};
}

inline Difficulty difficultyAt(ChapterLevel level)
{
    Difficulty difficulty;
    difficulty.id = 7;
    difficulty.difficulty = level == ChapterLevel::basic ? "Basic" : level == ChapterLevel::moderate ? "Moderate" : "Challenging";
    return difficulty;
}

inline std::unique_ptr<NoteHighwayModel> makeHighway(SongHost& host, const std::vector<SongEvent>& events, double bpm = 120.0,
                                                     NoteHighwayMode mode = NoteHighwayMode::performance)
{
    Course course;
    course.title = "Rock Basics";
    Chapter chapter;
    chapter.level = 3;
    auto highway = std::make_unique<NoteHighwayModel>(mode, course, chapter, difficultyAt(ChapterLevel::moderate), host);
    highway->startSendingMidi();
    // Each payload carries id 0; the tests tell notes apart by arrival order, 0 for the first
    // event.
    for (const auto& event : events)
        highway->addMidiData(midiPayload(0, event.start, event.duration, event.note, event.velocity));
    highway->sendBpmTempo(bpm);
    return highway;
}

inline Note stroke(int note, double velocity = 96.0)
{
    return Note{"AA:BB", note, velocity, 0.0};
}

}  // namespace kelvanto::testing
