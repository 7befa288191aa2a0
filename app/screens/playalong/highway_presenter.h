#pragma once
// HighwayPresenter::startSong: prepares one run of one chapter level and hands back the screen
// to show (the caller pushes it). It selects the course's kit, makes sure the level's row is
// stored, downloads the song's MIDI file and tracks, creates the song's holders and registers
// them with the dispatcher, sends the files to the program and waits, at most
// SongStartServices::songDataTimeout, until the program has streamed the song back and reported
// its length, then opens the song's play session.
//
// Results: the screen; none after the toast "Could not start song, please try again" (a missing
// level, a failed download, the program not answering in time, a failed session call), with
// every registration of this start undone and the song stopped; a failure (and no toast) when
// the row look-up, the chapter download or the kit change fails. A failed upload of the free
// play that went before is logged and kept for a later upload; the song starts all the same.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "models/highway/midi.h"
#include "runtime/Task.h"
#include "screens/playalong/play_along_screen.h"
#include "screens/playalong/song_start_services.h"

#include <memory>
#include <optional>

namespace kelvanto {

class HighwayPresenter {
public:
    static constexpr const char* failureMessage = "Could not start song, please try again";
    static constexpr const char* noSoundOutputMessage = "Songs need a sound output: Kelvanto found no audio output it could open.";

    // With the running app's services (the root's holders); fails when the app has no root.
    static runtime::Task<std::unique_ptr<PlayAlongScreen>> startSong(juce::Component& context, NoteHighwayMode mode, Course course,
                                                                     Chapter chapter, ChapterLevel level,
                                                                     std::optional<Midi> section = std::nullopt);
    static runtime::Task<std::unique_ptr<PlayAlongScreen>> startSong(juce::Component& context, NoteHighwayMode mode, Course course,
                                                                     Chapter chapter, ChapterLevel level, std::optional<Midi> section,
                                                                     SongStartServices services);

    // The kit preset position a course asks for: 4 (with the adjusted jazz kit) for courses 6
    // and 8, else 0; a position past the kit list falls back to 0 without the adjustment.
    struct KitChoice {
        int position = 0;
        bool adjustedJazzKit = false;
    };
    static KitChoice kitFor(std::int64_t courseId, int kitCount);

    // The results page's replay: starts the same level again from `page` and shows it (a
    // performance replaces the page, a practice of a section is pushed over it). Nothing changes
    // when the start fails.
    static runtime::Task<void> playAgain(juce::Component& page, Course course, Chapter chapter, ChapterLevel level,
                                         std::optional<Midi> section);

    HighwayPresenter() = delete;
};

}  // namespace kelvanto
