#pragma once
// What the play-along's views work on: the running song's three holders and the app-wide holders
// they read, with the scheduler whose frames and delays drive them.

#include "models/highway/note_highway_summary.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"

#include <functional>
#include <optional>

namespace kelvanto {

class CourseModel;
class DrumKitModel;
class DurationModel;
class HoverModel;
class NoteHighwayModel;
class NotesModel;
class PlaybackModel;

struct PlayAlongHolders {
    NoteHighwayModel& highway;
    PlaybackModel& playback;
    DurationModel& duration;
    NotesModel& notes;
    CourseModel& courses;
    DrumKitModel& drumKits;
    HoverModel& hover;
    runtime::Scheduler& scheduler;
    // Uploads the run's play session and records its rewards (CourseModel::calculateAchievements
    // with the notes and highway holders); never fails.
    std::function<runtime::Task<void>(std::optional<NoteHighwaySummary> summary)> calculateAchievements;
};

}  // namespace kelvanto
