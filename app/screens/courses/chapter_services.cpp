/*
 * Fills the set of callbacks through which the chapter screens reach the navigator, the drum kits,
 * the web service, the course database and some borrowed views. The holders are looked up at the
 * application root when a callback runs, not when the set is built, so each callback copes with a
 * missing root or holder. The song start is handed in by the caller; `appSongStart` supplies the
 * play-along's one.
 */
#include "screens/courses/chapter_services.h"

#include "runtime/AppScope.h"
#include "screens/playalong/highway_presenter.h"
#include "screens/results/activity_summary_cards.h"
#include "utils/images/animated_image_model.h"
#include "widgets/results/chapter_tension_rods_widget.h"
#include "screens/app/navigator_keys.h"
#include "services/api/activity_api_service.h"
#include "screens/courses/chapter_level_widget.h"
#include "services/api/api_client.h"
#include "services/database/courses_database_service.h"
#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/song_kit_switch.h"
#include "state/song_menu_host.h"
#include "state/user_model.h"

namespace kelvanto {

namespace {

// Takes the course and the chapter by value so that the coroutine's frame owns them while it
// waits. `context` stays a reference and must outlive the task.
runtime::Task<std::unique_ptr<juce::Component>> startPlayAlong(juce::Component& context, NoteHighwayMode mode, Course course,
                                                               Chapter chapter, ChapterLevel level)
{
    std::unique_ptr<juce::Component> screen =
        co_await HighwayPresenter::startSong(context, mode, std::move(course), std::move(chapter), level);
    co_return screen;
}

}  // namespace

ChapterServices::StartSong ChapterServices::appSongStart()
{
    // A plain lambda, not a coroutine: it copies both records into the task at the call, so the
    // caller's references need not last until the song has started.
    return [](juce::Component& context, NoteHighwayMode mode, const Course& course, const Chapter& chapter, ChapterLevel level) {
        return startPlayAlong(context, mode, course, chapter, level);
    };
}

ChapterServices ChapterServices::forApp(StartSong startSong)
{
    ChapterServices services;
    services.startSong = std::move(startSong);
    services.rootNavigator = [] { return kelvanto_app::currentNavigator(kelvanto_app::applicationKey()); };
    services.stopPlayingSong = [] { songMenuHost().stoppedSong(); };
    // Finds the selected kit by id, since the result is a position: with ids 7, 12, 30 and kit 30
    // selected it returns 2. A missing holder, no selection and an id absent from the list all
    // give 0, the same value as the first kit.
    services.selectedPresetIndex = [] {
        auto* root = runtime::AppScope::root();
        auto* kits = root != nullptr ? root->find<DrumKitModel>() : nullptr;
        if (kits == nullptr)
            return 0;
        const auto selected = kits->selectedDrumKit();
        if (!selected)
            return 0;
        const auto& list = kits->drumKits();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].id == selected->id)
                return static_cast<int>(i);
        return 0;
    };
    services.restorePreset = [](int presetIndex) {
        auto* root = runtime::AppScope::root();
        if (root == nullptr)
            return;
        auto* kits = root->find<DrumKitModel>();
        auto* user = root->find<UserModel>();
        auto* notes = root->find<NotesModel>();
        // Giving the kit back needs all three holders; with one missing, the kit stays as it is.
        if (kits == nullptr || user == nullptr || notes == nullptr)
            return;
        // The kit remembered before the song's was selected, else the one at `presetIndex`. Not
        // waited for; a failure is logged by the task.
        static_cast<void>(SongKitSwitch::restorePlayersKit(*kits, *user, *notes, presetIndex));
    };
    services.fetchChapterTracking = [](std::int64_t chapterId) { return ActivityApiService::fetchChapterTracking(chapterId); };
    services.coverArtUrl = [](const Chapter& chapter) { return chapter.coverArt(ApiClient::instance().baseUrl()); };
    services.storeChapter = [](const Chapter& chapter) { static_cast<void>(CoursesDatabaseService::updateChapter(chapter)); };
    // The gauge is made even without a root; it then gets a null image model.
    services.tensionRodsGauge = [](std::int64_t rods) -> std::unique_ptr<juce::Component> {
        auto* root = runtime::AppScope::root();
        return std::make_unique<ChapterTensionRodsWidget>(
            static_cast<int>(rods), false, ChapterTensionRodsWidget::defaultInactiveColor, ChapterLevelWidget::rodWidth,
            ChapterLevelWidget::rodHeight, root != nullptr ? root->find<AnimatedImageModel>() : nullptr,
            runtime::taskScheduler());
    };
    // The score cards in their always-open form, as the Activity tab's day view shows them.
    const auto cards = withSummaryCards({});
    services.timingCard = cards.dayTimingCard;
    services.dynamicsCard = cards.dayConsistencyCard;
    return services;
}

}  // namespace kelvanto
