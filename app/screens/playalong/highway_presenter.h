#pragma once
// HighwayPresenter::startSong: asks SongStarter (state/song_starter.h) to prepare one run of one
// chapter level and hands back its screen to show (the caller pushes it); none when the start
// did not give the song's holders.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "models/highway/midi.h"
#include "runtime/Task.h"
#include "screens/playalong/play_along_screen.h"
#include "state/song_start_services.h"
#include "state/song_starter.h"

#include <memory>
#include <optional>

namespace kelvanto {

class HighwayPresenter {
public:
    static constexpr const char* failureMessage = SongStarter::failureMessage;
    static constexpr const char* noSoundOutputMessage = SongStarter::noSoundOutputMessage;

    // With the running app's services (the root's holders); fails when the app has no root.
    static runtime::Task<std::unique_ptr<PlayAlongScreen>> startSong(juce::Component& context, NoteHighwayMode mode,
                                                                     Course course, Chapter chapter, ChapterLevel level,
                                                                     std::optional<Midi> section = std::nullopt);
    static runtime::Task<std::unique_ptr<PlayAlongScreen>> startSong(juce::Component& context, NoteHighwayMode mode,
                                                                     Course course, Chapter chapter, ChapterLevel level,
                                                                     std::optional<Midi> section, SongStartServices services);

    // The results page's replay: starts the same level again from `page` and shows it (a
    // performance replaces the page, a practice of a section is pushed over it). Nothing changes
    // when the start fails.
    static runtime::Task<void> playAgain(juce::Component& page, Course course, Chapter chapter, ChapterLevel level,
                                         std::optional<Midi> section);

    HighwayPresenter() = delete;
};

}  // namespace kelvanto
