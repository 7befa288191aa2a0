/*
 * Connects the functions a song start calls to the running app's holders, the web service, the
 * local database and the host's commands. Apart from looking up the holders, it does no work
 * itself: files are fetched and commands sent when the start calls the function concerned. Several
 * functions refer to the holders found at root, so the returned services must not outlive them.
 */
#include "state/song_start_services.h"

#include "runtime/AppScope.h"
#include "services/api/courses_api_service.h"
#include "services/audio_output_notice.h"
#include "services/database/courses_database_service.h"
#include "services/kelvanto_interop.h"
#include "services/songs/song_api_service.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/sensors_model.h"
#include "state/song_host.h"
#include "state/song_kit_switch.h"
#include "state/song_menu_host.h"
#include "state/user_model.h"

namespace kelvanto {

SongStartServices SongStartServices::forApp(runtime::AppScope& root, ShowToast showToast)
{
    // Capturing these references by reference binds the functions to the holders themselves, not
    // to these local names, so they stay valid after forApp returns.
    auto& notes = root.get<NotesModel>();
    auto& drumKits = root.get<DrumKitModel>();
    auto& user = root.get<UserModel>();
    // The values follow the declaration order: the inner braces fill screen, the last value binds
    // songHost, which is a reference and can't be set later. The other members keep their defaults
    // until assigned; songDataTimeout stays at 15000 ms.
    SongStartServices services{{notes, root.get<CourseModel>(), drumKits, root.get<HoverModel>(), root.find<SensorsModel>(),
                                runtime::taskScheduler(), [] { interop::stopSong(); }},
                               interopSongHost()};
    services.soundOutputMissing = [] { return AudioOutputNotice::shared().isUnavailable(); };
    services.getChapterDifficulty = [](std::int64_t chapterId, ChapterLevel level) {
        return CoursesDatabaseService::getChapterDifficulty(chapterId, level);
    };
    services.downloadChapter = [](std::int64_t courseId, std::int64_t chapterId) {
        return CoursesApiService::getChapter(courseId, chapterId);
    };
    // Counted at each call, so the answer follows changes to the kit list.
    services.kitCount = [&drumKits] { return static_cast<int>(drumKits.drumKits().size()); };
    // Goes through SongKitSwitch instead of straight to the kit model, so that the player's kit is
    // remembered before the song's replaces it.
    services.setDrumKitPreset = [&drumKits, &user, &notes](int presetIndex, bool adjustedJazzKit) {
        return SongKitSwitch::selectSongKit(drumKits, user, notes, presetIndex, adjustedJazzKit);
    };
    services.getMidiFile = [](std::string path, int level) { return SongApiService::getMidiFile(std::move(path), level); };
    services.getInstrumentalsFile = [](std::string path) { return SongApiService::getInstrumentalsFile(std::move(path)); };
    services.getVocalsFile = [](std::string path) { return SongApiService::getVocalsFile(std::move(path)); };
    services.sendMusicFiles = [](const std::optional<FileBytes>& vocals, const FileBytes& instrumentals) {
        // No vocal track goes as an empty buffer.
        interop::sendMusicFiles(vocals, instrumentals);
    };
    services.sendMidiFile = [](const FileBytes& midi) { interop::sendMidiFile(midi); };
    services.announceMode = [](NoteHighwayMode mode) { songMenuHost().startedSong(mode); };
    // Gives a task, unlike startSongTracking, so the start can wait until free play is closed
    // before it opens the song's session.
    services.endFreePlay = [&notes]() -> runtime::Task<void> { co_await notes.activityTrackingHandler().endActivityTracking(); };
    services.startSongTracking = [&notes](TrackingPlayMode mode, std::int64_t difficultyId, std::int64_t drumNotes) {
        notes.activityTrackingHandler().startSongActivityTracking(mode, difficultyId, drumNotes);
    };
    services.showToast = std::move(showToast);
    return services;
}

}  // namespace kelvanto
