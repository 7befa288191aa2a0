#pragma once
// SongStarter::start: prepares one run of one chapter level and hands back the song's holders.
// It selects the course's kit, makes sure the level's row is stored, downloads the song's MIDI
// file and tracks, creates the song's holders and routes the program's song messages to them,
// sends the files to the program and waits, at most SongStartServices::songDataTimeout, until
// the program has streamed the song back and reported its length, then opens the song's play
// session.
//
// Results: the holders; none after the toast failureMessage (a missing level, a failed
// download, the program not answering in time, a failed session call), with the routing of this
// start undone and the song stopped; a failure (and no toast) when the row look-up, the chapter
// download or the kit change fails. A failed upload of the free play that went before is logged
// and kept for a later upload; the song starts all the same.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "models/highway/midi.h"
#include "runtime/Task.h"
#include "state/running_song.h"
#include "state/song_start_services.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

namespace kelvanto {

class NoteHighwayModel;

class SongStarter {
public:
    static constexpr const char* failureMessage = "Could not start song, please try again";
    static constexpr const char* noSoundOutputMessage =
        "Songs need a sound output: Kelvanto found no audio output it could open.";

    // `context` is where the toasts show (nowhere once it has gone).
    static runtime::Task<std::optional<SongHolders>> start(juce::Component& context, NoteHighwayMode mode, Course course,
                                                           Chapter chapter, ChapterLevel level, std::optional<Midi> section,
                                                           SongStartServices services);

    // Ends the routing of the program's song messages to `highway`'s song when it is still the
    // routed one: a newer song's routing stays. True when the song's playback should stop: it was
    // the routed song, or none is routed.
    static bool endRouting(const NoteHighwayModel& highway);

    // The kit preset position a course asks for: 4 (with the adjusted jazz kit) for courses 6
    // and 8, else 0; a position past the kit list falls back to 0 without the adjustment.
    struct KitChoice {
        int position = 0;
        bool adjustedJazzKit = false;
    };
    static KitChoice kitFor(std::int64_t courseId, int kitCount);

    SongStarter() = delete;
};

}  // namespace kelvanto
