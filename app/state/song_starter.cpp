/*
 * Starts a song as one long coroutine and undoes the start when it fails. Control runs from level
 * row to kit, downloads and holders. The holders are then registered for the program's messages,
 * and only afterwards are the files sent, because the streamed answer has to find them. Failures
 * before the try block reach the caller as exceptions, while standard exceptions inside it end in
 * a toast and an empty result.
 */
#include "state/song_starter.h"

#include "services/analytics/analytics_controller.h"
#include "services/native_messaging.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "utils/platform/media_query_extension.h"

#include <juce_core/juce_core.h>

namespace kelvanto {
namespace {

// Counted from 0, so at least 5 kits must be stored before this position exists.
constexpr int jazzKitPosition = 4;

bool usesAdjustedJazzKit(std::int64_t courseId)
{
    return courseId == 6 || courseId == 8;
}

int levelIndex(ChapterLevel level)
{
    switch (level) {
    case ChapterLevel::basic:
        return 0;
    case ChapterLevel::moderate:
        return 1;
    case ChapterLevel::challenging:
        return 2;
    }
    // Reached only by a value outside the three enumerators, which then counts as basic.
    return 0;
}

void log(const juce::String& line)
{
    juce::Logger::writeToLog("Song start: " + line);
}

// Sends the song's files to the program and waits until it has streamed the whole song back to
// `highway` and reported a length above 0 to `duration`; false when that does not happen within
// the time limit.
runtime::Task<bool> sendSongAndAwaitItsData(NoteHighwayModel& highway, DurationModel& duration, const SongStartServices& services,
                                            const std::optional<FileBytes>& vocals, const FileBytes& instrumentals,
                                            const FileBytes& midi)
{
    runtime::Completer<bool> arrived;
    // Runs on a notification from either model and tests both conditions each time, so the end of
    // the notes and the length may arrive in either order.
    const auto check = [&highway, &duration, arrived] {
        if (highway.allMidiSent() && duration.totalTime() > 0.0)
            arrived.complete(true);
    };
    // Listening begins before anything is sent, so that an early answer is not missed.
    const auto highwayListener = highway.addListener(check);
    const auto durationListener = duration.addListener(check);
    auto timeout = services.screen.scheduler.postAfter(services.songDataTimeout, [arrived] { arrived.complete(false); });
    services.sendMusicFiles(vocals, instrumentals);
    services.sendMidiFile(midi);
    const bool done = co_await arrived.task();
    // Needed after a success, where the timeout is still pending and would try to complete a
    // finished wait.
    timeout.cancel();
    co_return done;
}

}  // namespace

// For course 6 with 5 kits this gives position 4 with the adjustment; with 4 kits, 4 >= 4 holds
// and it gives position 0 without it. For other courses kitCount is not looked at, so the caller
// must make sure that position 0 exists.
SongStarter::KitChoice SongStarter::kitFor(std::int64_t courseId, int kitCount)
{
    KitChoice choice;
    if (usesAdjustedJazzKit(courseId)) {
        choice = {jazzKitPosition, true};
        if (jazzKitPosition >= kitCount) {
            log("the course's kit position " + juce::String(jazzKitPosition) + " is past the " + juce::String(kitCount) +
                " kits stored; the first kit plays instead");
            choice = {0, false};
        }
    }
    return choice;
}

// All parameters but `context` are taken by value, so the coroutine owns them while it is
// suspended.
runtime::Task<std::optional<SongHolders>> SongStarter::start(juce::Component& context, NoteHighwayMode mode, Course course,
                                                             Chapter chapter, ChapterLevel level, std::optional<Midi> section,
                                                             SongStartServices services)
{
    // The page that asked may go while the start waits: the toast then has nowhere to show.
    juce::Component::SafePointer<juce::Component> where(&context);
    // The reason goes to the log only; the player sees the fixed failureMessage. The reference
    // captures hold because the lambda stays within this coroutine.
    const auto fail = [&](const juce::String& reason) {
        log(reason);
        if (services.showToast)
            services.showToast(where.getComponent(), failureMessage);
    };

    // Without a sound output nothing would be heard and the song's clock would never move: the
    // player is told at once, before anything is changed or downloaded.
    if (services.soundOutputMissing && services.soundOutputMissing()) {
        log("there is no sound output");
        if (services.showToast)
            services.showToast(where.getComponent(), noSoundOutputMessage);
        co_return std::nullopt;
    }

    // The level's row, downloaded with its chapter when it is not stored yet.
    std::optional<Difficulty> difficulty = co_await services.getChapterDifficulty(chapter.id, level);
    if (!difficulty) {
        co_await services.downloadChapter(chapter.courseId, chapter.id);
        difficulty = co_await services.getChapterDifficulty(chapter.id, level);
    }
    // Tested again because a finished download does not prove that the chapter has this level.
    if (!difficulty) {
        fail("chapter " + juce::String(chapter.id) + " has no " + juce::String(std::string(chapterLevelLabel(level))) + " level");
        co_return std::nullopt;
    }

    // With no kit stored even the fallback position 0 would point at nothing, so the change is
    // skipped.
    const int kits = services.kitCount();
    if (kits > 0) {
        const KitChoice kit = kitFor(chapter.courseId, kits);
        co_await services.setDrumKitPreset(kit.position, kit.adjustedJazzKit);
    } else {
        log("no kit is stored; the song plays on the kit loaded now");
    }

    SongHolders holders;
    // Stays false while files download and holders are built, so a failure there neither touches
    // the routing nor stops a song.
    bool registered = false;
    try {
        const std::string path = "/courses/" + std::to_string(chapter.courseId) + "/chapters/" + std::to_string(chapter.id);
        // Only the MIDI file depends on the level; both sound tracks are asked for by the
        // chapter's path alone.
        const FileBytes midi = co_await services.getMidiFile(path, levelIndex(level));
        const FileBytes instrumentals = co_await services.getInstrumentalsFile(path);
        std::optional<FileBytes> vocals;
        if (chapter.hasVocals == 1)
            vocals = co_await services.getVocalsFile(path);

        holders.highway = std::make_unique<NoteHighwayModel>(mode, course, chapter, *difficulty, services.songHost);
        holders.duration = std::make_unique<DurationModel>(mode, services.songHost, services.screen.scheduler);
        holders.playback = std::make_unique<PlaybackModel>(mode, services.songHost, services.screen.scheduler);
        const double pixelRatio = MediaQueryExtension::devicePixelRatio(where.getComponent());
        holders.playback->setupImage(pixelRatio);
        holders.highway->setupImages(pixelRatio);

        // The holders sit behind unique_ptrs, so moving SongHolders to the caller later leaves the
        // registered objects at the same addresses.
        registerSongHolders(*holders.highway, *holders.playback, *holders.duration);
        registered = true;
        // A timeout is turned into an exception so that it takes the same clean-up path as a
        // failed download.
        if (!co_await sendSongAndAwaitItsData(*holders.highway, *holders.duration, services, vocals, instrumentals, midi))
            throw runtime::Error(runtime::ErrorKind::other,
                                 "the program did not stream the song back within " +
                                     std::to_string(services.songDataTimeout.count()) + " ms");

        // Applied only once the whole song has arrived, so the section is cut from complete data.
        if (section)
            holders.highway->changeMidiSection(*section);
        services.screen.courses.selectLevel(difficulty->level());
        services.announceMode(mode);

        // The free play before is closed; an upload that fails keeps its session for a later
        // try and does not hold the song up.
        try {
            // Awaited before startSongTracking, so the old session is dealt with before the new
            // one opens.
            co_await services.endFreePlay();
        } catch (const std::exception& error) {
            log(juce::String("the free play before could not be uploaded, it is kept for later: ") + error.what());
        }
        // Every mode other than performance is tracked as practice, and the analytics call below
        // splits the same way.
        const auto trackingMode =
            mode == NoteHighwayMode::performance ? TrackingPlayMode::performance : TrackingPlayMode::practiceSong;
        services.startSongTracking(trackingMode, difficulty->id, holders.highway->drumNoteCount());

        auto& analytics = analytics::AnalyticsController::instance();
        if (mode == NoteHighwayMode::performance)
            analytics.performSong(course.title, chapter.level, difficulty->difficulty, chapter.songTitle);
        else
            analytics.practiceSong(course.title, chapter.level, difficulty->difficulty, chapter.songTitle);

        co_return std::move(holders);
    } catch (const std::exception& error) {
        // Host messages must not reach holders that go away with this frame.
        if (registered && holders.highway && clearSongHolders(*holders.highway) && services.screen.stopSong)
            services.screen.stopSong();
        fail(juce::String("the song could not start: ") + error.what());
    }
    co_return std::nullopt;
}

bool SongStarter::endRouting(const NoteHighwayModel& highway)
{
    // Clearing comes before the null test. If another highway is routed, nothing is cleared, the
    // pointer is not null and the result is false, which leaves that song's playback alone.
    const bool ours = clearSongHolders(highway);
    return ours || hostMessageReferences().noteHighwayModel == nullptr;
}

}  // namespace kelvanto
