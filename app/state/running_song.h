#pragma once
// A running song: its three holders, as the song start creates them, and the app-wide holders
// and program commands that the play-along keeps while it runs.

#include "models/highway/note_highway_summary.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "state/note_highway_clock.h"

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

class CourseModel;
class DrumKitModel;
class DurationModel;
class HoverModel;
class NoteHighwayModel;
class NotesModel;
class PlaybackModel;
class SensorsModel;

struct SongHolders {
    std::unique_ptr<NoteHighwayModel> highway;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<DurationModel> duration;
};

struct RunningSongServices {
    NotesModel& notes;
    CourseModel& courses;
    DrumKitModel& drumKits;
    HoverModel& hover;
    SensorsModel* sensors = nullptr;
    runtime::Scheduler& scheduler;
    // The host command that ends the song's playback.
    std::function<void()> stopSong;
    // The monotonic clock strokes are stamped with; the scheduler's when empty.
    NoteHighwayClock::WallClock wallClock = {};
    // The upload of the run's play session with its rewards; CourseModel's when empty.
    std::function<runtime::Task<void>(NoteHighwayModel& highway, std::optional<NoteHighwaySummary> summary)>
        calculateAchievements = {};
};

}  // namespace kelvanto
