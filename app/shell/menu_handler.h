#pragma once
// MenuHandler: runs the host menu's commands ("menuInvoked") on the song's holders, the host and
// the app's navigators. One instance lives for the app's life.
//
// The drum keys, the section jumps and the metronome toggle run at once; every other command is
// dropped when it comes 500 ms or less after the end of the previous command of any kind (a
// dropped command still counts as one). Time comes from the scheduler's monotonic clock, so a
// change of the wall clock never drops or lets through a command.
//
// A command that moves or changes the song (play or pause, restart, a section jump, the tempo,
// volume and section views, the exit question) first closes the dialogs and sheets open over the
// song, so none of them stands over a song in another state than it shows.

#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "shell/menu_actions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvanto {

class DurationModel;
class NoteHighwayModel;
class NotesModel;
class PlaybackModel;

class MenuHandler : public runtime::TaskOwner {
public:
    // The stamp starts at the clock's time now, the app's start.
    MenuHandler(runtime::Scheduler& clock, MenuActions& actions);

    // Runs one command on the holders given (each absent when it does not exist). Completes when
    // the command's handling has ended: for "stop" in practice once its dialog has closed.
    runtime::Task<void> handleClick(std::string command, std::optional<std::string> value, NoteHighwayModel* highway,
                                    PlaybackModel* playback, DurationModel* duration, NotesModel* notes);

    bool exitPracticeDialogVisible() const { return exitPracticeDialogVisible_; }
    runtime::Milliseconds lastKeyboardTimestamp() const { return lastKeyboardTimestamp_; }

    static constexpr runtime::Milliseconds debounce{500};

    struct DrumKey {
        const char* value;
        int32_t midiNote;
        int padNumber;
    };
    // The typed text of each drum key, its General MIDI note and the pad number of its drum, as
    // the kit picture numbers the pads (DrumKitModel::getPadId).
    static const std::vector<DrumKey>& drumKeys();

    // The section to jump to from `time` among starts sorted ascending: the one after (or before)
    // the section that contains the time. None before the first section's start for "previous",
    // and none past the last section for "next".
    static std::optional<size_t> nextSection(const std::vector<double>& sortedStarts, double time);
    static std::optional<size_t> previousSection(const std::vector<double>& sortedStarts, double time);

private:
    void playDrumKey(const std::optional<std::string>& value, NotesModel* notes);
    void jumpSection(bool forward, NoteHighwayModel* highway, PlaybackModel* playback, DurationModel* duration);
    runtime::Task<void> stop(NoteHighwayModel& highway, PlaybackModel& playback, DurationModel& duration);
    void openSheet(bool tempo, NoteHighwayModel* highway, PlaybackModel* playback);
    void restart(NoteHighwayModel& highway, PlaybackModel& playback, DurationModel& duration);
    static void pauseIfPlaying(PlaybackModel& playback);

    runtime::Scheduler& clock_;
    MenuActions& actions_;
    bool exitPracticeDialogVisible_ = false;
    runtime::Milliseconds lastKeyboardTimestamp_;
};

}  // namespace kelvanto
