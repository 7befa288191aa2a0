#pragma once
// Where a chapter's popover, its level pages and its sheets reach the rest of the app: the song
// start of the play-along, the window's navigator, the program's song mode, the drum kit preset,
// the chapter's results on the web service, and the views other areas own (the level's rod gauge,
// the two score cards). Tests hand in their own.

#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "models/highway/midi.h"
#include "models/responses/tracking_response.h"
#include "runtime/Task.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace kelvanto {

class Navigator;

struct ChapterServices {
    // Prepares the level's song (kit preset, song files, the play-along's holders) and returns the
    // play-along screen, or null when the song could not start (the start has told the player).
    using StartSong = std::function<runtime::Task<std::unique_ptr<juce::Component>>(
        juce::Component& context, NoteHighwayMode mode, const Course& course, const Chapter& chapter, ChapterLevel level)>;
    StartSong startSong;
    // The navigator of the whole window, null while there is none.
    std::function<Navigator*()> rootNavigator;
    // Tells the program the song is over (not waited for).
    std::function<void()> stopPlayingSong;
    // The selected kit's position in the kit list (0 without one), and giving the player's kit
    // back after a song: the one remembered before the song's kit was selected, else the preset at
    // the position given.
    std::function<int()> selectedPresetIndex;
    std::function<void(int presetIndex)> restorePreset;
    std::function<runtime::Task<TrackingChapterResponse>(std::int64_t chapterId)> fetchChapterTracking;
    std::function<std::string(const Chapter&)> coverArtUrl;
    // Stores a changed chapter row (not waited for).
    std::function<void(const Chapter&)> storeChapter;

    // Views of other areas; a maker left empty leaves its place empty.
    std::function<std::unique_ptr<juce::Component>(std::int64_t earnedRods)> tensionRodsGauge;  // 66 x 104
    std::function<std::unique_ptr<juce::Component>(const SummaryTimingAccuracy&, int width)> timingCard;
    std::function<std::unique_ptr<juce::Component>(const SummaryDynamicConsistency&, int width)> dynamicsCard;

    // The app's: the holders registered at the root, the program's channel, the web service.
    static ChapterServices forApp(StartSong startSong);
    // The play-along's song start, as the app wires it.
    static StartSong appSongStart();
};

}  // namespace kelvanto
