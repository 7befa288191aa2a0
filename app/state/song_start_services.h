#pragma once
// What a song start needs of the app and the program: the app-wide holders, the local course
// rows and their download, the kit change, the song files, the program's song commands and the
// play-session tracker. The app's own are made by forApp(); tests give recording ones, so the
// order of the program's calls and each failure can be checked.

#include "models/database/chapter_level.h"
#include "models/database/difficulty.h"
#include "models/highway/midi.h"
#include "runtime/Scheduler.h"
#include "runtime/Task.h"
#include "services/songs/song_file_cache.h"
#include "state/activity_tracking_handler.h"
#include "state/running_song.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelvanto {

class SongHost;

namespace runtime {
class AppScope;
}

struct SongStartServices {
    // The app-wide holders, the scheduler, the program's song stop and the session upload: what
    // the start needs and the screen it hands back keeps.
    RunningSongServices screen;
    // The song's transport commands (the holders send them).
    SongHost& songHost;

    // Whether the program has no sound output: a song would play silently and its clock, which
    // follows the output, would never move.
    std::function<bool()> soundOutputMissing{};

    std::function<runtime::Task<std::optional<Difficulty>>(std::int64_t chapterId, ChapterLevel level)> getChapterDifficulty{};
    // Downloads the chapter with its levels into the local tables.
    std::function<runtime::Task<void>(std::int64_t courseId, std::int64_t chapterId)> downloadChapter{};
    // How many kit presets there are, and the change to one of them (loaded when it completes).
    std::function<int()> kitCount{};
    std::function<runtime::Task<void>(int presetIndex, bool adjustedJazzKit)> setDrumKitPreset{};

    std::function<runtime::Task<FileBytes>(std::string chapterPath, int level)> getMidiFile{};
    std::function<runtime::Task<FileBytes>(std::string chapterPath)> getInstrumentalsFile{};
    std::function<runtime::Task<FileBytes>(std::string chapterPath)> getVocalsFile{};

    // The program's song commands.
    std::function<void(const std::optional<FileBytes>& vocals, const FileBytes& instrumentals)> sendMusicFiles{};
    std::function<void(const FileBytes& midi)> sendMidiFile{};
    // Tells the program's shell the mode, for its song menu; nobody waits for the answer.
    std::function<void(NoteHighwayMode mode)> announceMode{};

    // Closes the free play that went before (uploading it when it has strokes).
    std::function<runtime::Task<void>()> endFreePlay{};
    std::function<void(TrackingPlayMode mode, std::int64_t difficultyId, std::int64_t drumNotes)> startSongTracking{};

    std::function<void(juce::Component* context, const juce::String& message)> showToast{};

    // How long the program may take to stream the song back and report its length.
    runtime::Milliseconds songDataTimeout{15000};

    // The running app's: the holders registered at `root`, the web service, the local database
    // and the program's exports; toasts show through `showToast`.
    using ShowToast = std::function<void(juce::Component* context, const juce::String& message)>;
    static SongStartServices forApp(runtime::AppScope& root, ShowToast showToast);
};

}  // namespace kelvanto
