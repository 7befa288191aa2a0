/*
 * Plays back what a song earned as one coroutine. drawAchievements() takes the pending rewards
 * from the course model, starts a refresh beside them and then awaits the dialogs one by one; the
 * order on screen comes purely from those awaits. Afterwards it gives the refresh a limited time,
 * replaces the model's chapters with the stored ones and selects the current chapter again.
 * Downloads, storage and the navigator are reached through the functions in
 * RewardPresentationServices, so the sequence itself names no concrete service.
 */
#include "screens/courses/reward_presentation.h"

#include "screens/app/navigator_keys.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/earned_achievement_screen.h"
#include "services/api/api_client.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "state/course_model.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

#include <juce_core/juce_core.h>

namespace kelvanto {

namespace {

// The refresh of step 4: never fails; a failure leaves the stored rows as they were.
runtime::Task<void> refreshCourse(RewardPresentationServices services, CourseModel& model, std::int64_t courseId)
{
    // The two downloads run in order, and a failure of the first skips the second. The services
    // are taken by value, so the coroutine works on its own copy across its suspensions; the model
    // is a reference and has to outlive them.
    try {
        co_await services.getCourses(model);
        co_await services.getCourse(courseId);
    } catch (...) {
        juce::Logger::writeToLog("Course " + juce::String(courseId) + " not refreshed after a song: " +
                                 juce::String(runtime::describeFailure(std::current_exception())));
    }
}

// Waits for `work` to end, but no longer than `limit`.
runtime::Task<void> awaitAtMost(runtime::Task<void> work, runtime::Milliseconds limit)
{
    // Both the timer and the end of the work complete the same completer, and the first one
    // resumes the wait. Cancelling both afterwards drops the one that has not fired. Passing the
    // limit ends the waiting, while nothing here cancels the work.
    runtime::Completer<void> done;
    auto timer = runtime::taskScheduler().postAfter(limit, [done] { done.complete(); });
    auto watch = work.onDone([done](const runtime::Task<void>&) { done.complete(); });
    co_await done.task();
    timer.cancel();
    watch.cancel();
}

// Shows one reward dialog on the window's navigator; ends when it has been closed.
runtime::Task<void> showDialog(const RewardPresentationServices& services, std::unique_ptr<EarnedAchievementScreen> dialog)
{
    // Asked again for each dialog, since the window may have gone while an earlier one was open.
    // Without a navigator the dialog is dropped and the sequence moves on.
    Navigator* root = services.rootNavigator ? services.rootNavigator() : nullptr;
    if (root == nullptr)
        co_return;
    // The builder refers to the parameter in this coroutine's frame, which lives until the push
    // has ended. It moves the dialog out, so it can deliver it once.
    auto route = std::make_unique<HeroDialogRoute>(
        *root, [&dialog](juce::Component&) { return std::unique_ptr<juce::Component>(std::move(dialog)); });
    co_await root->push(std::move(route));
}

}  // namespace

RewardPresentationServices RewardPresentationServices::forApp()
{
    // The navigator and the base address are looked up when a function is called, not when the
    // services are put together.
    RewardPresentationServices services;
    services.rootNavigator = [] { return kelvanto_app::currentNavigator(kelvanto_app::applicationKey()); };
    services.getCourses = [](CourseModel& model) { return CoursesApiService::getCourses(model); };
    services.getCourse = [](std::int64_t id) { return CoursesApiService::getCourse(id); };
    services.getChapters = [](std::int64_t id) { return CoursesDatabaseService::getChapters(id); };
    services.coverArtUrl = [](const Chapter& chapter) { return chapter.coverArt(ApiClient::instance().baseUrl()); };
    return services;
}

RewardPresentation::RewardPresentation(std::int64_t courseDrumKeys, RewardPresentationServices services)
    : services_(std::move(services)),
      keys_(courseDrumKeys)
{
}

runtime::Task<void> RewardPresentation::drawAchievements(CourseDetailScreen& page, CourseModel& model)
{
    // Checked before the model is asked to begin, so that without a window the rewards stay
    // pending.
    const bool hasRoot = services_.rootNavigator && services_.rootNavigator() != nullptr;
    if (!hasRoot)
        co_return;
    const auto start = model.beginRewardPresentation();
    if (!start)
        co_return;
    // Shared ownership keeps this record alive through the dialogs, even if the model's list is
    // replaced meanwhile.
    const std::shared_ptr<Chapter> chapter = start->chapter;
    const ChapterLevel level = start->level;
    const std::size_t index = start->chapterIndex;
    const auto& rewards = start->rewards;
    using PendingReward = CourseModel::PendingReward;

    // The page may be deleted while a dialog is open. Its id is read now, and after the first
    // suspension the page is reached through pageAlive alone.
    const std::int64_t courseId = page.course().id;
    juce::Component::SafePointer<CourseDetailScreen> pageAlive(&page);

    page.hidePopover();
    const auto refresh = refreshCourse(services_, model, courseId);

    const auto cover = services_.coverArtUrl ? services_.coverArtUrl(*chapter) : std::string();
    if (rewards.tensionRods) {
        model.clearPendingReward(PendingReward::tensionRods);
        // The chapter is raised after the dialog has closed, because the dialog needs the old
        // total and the addition apart. With 4 basic rods and 2 added it gets 4 and 2, and the
        // record then becomes 6.
        const auto added = addedTensionRods(level, *rewards.tensionRods, *chapter);
        if (added > 0) {
            co_await showDialog(services_,
                                std::make_unique<EarnedAchievementScreen>(*chapter, keys_.keys(), index, cover, added));
            // The map's own record of the chapter (the holder's list shares it).
            if (level == ChapterLevel::basic)
                chapter->earnedBasicTensionRods += added;
            else if (level == ChapterLevel::moderate)
                chapter->earnedModerateTensionRods += added;
        }
    }
    if (rewards.drumHead) {
        model.clearPendingReward(PendingReward::drumHead);
        // Passing no counts selects the drum head picture. The chapter copied here already
        // includes rods added above.
        co_await showDialog(services_, std::make_unique<EarnedAchievementScreen>(*chapter, keys_.keys(), index, cover));
    }
    if (rewards.drumKeys) {
        model.clearPendingReward(PendingReward::drumKeys);
        // Read before newKeys() is called, so the dialog receives the count without the new keys:
        // a baseline of 5 and 2 added arrive as 5 and 2. An empty result shows no dialog.
        const auto before = keys_.keys();
        if (const auto added = keys_.newKeys(*rewards.drumKeys))
            co_await showDialog(services_,
                                std::make_unique<EarnedAchievementScreen>(*chapter, before, index, cover, std::nullopt, *added));
    }
    if (rewards.chapterOpened) {
        model.clearPendingReward(PendingReward::chapterOpened);
        // With no chapter to unlock, or with the page gone, the pause for the animation is skipped
        // too.
        if (const auto unlock = chapterToUnlock(model.chapters()); unlock && pageAlive != nullptr) {
            pageAlive->setUnlockIndex(*unlock);
            co_await runtime::delay(unlockWait);
        }
    }

    // The limit counts from here, not from the start of the download. A refresh needing 5 seconds,
    // with dialogs open for 4, is waited for about 1 second more.
    co_await awaitAtMost(refresh, refreshWait);
    // The read happens even when the refresh ran out of time. If it throws, the update is skipped
    // and the sequence still reaches the selection below.
    try {
        model.updateChapters(co_await services_.getChapters(courseId));
    } catch (...) {
        juce::Logger::writeToLog("Chapters of course " + juce::String(courseId) +
                                 " not read after a song: " + juce::String(runtime::describeFailure(std::current_exception())));
    }
    // The chapter stays current for the popover, as the record the map now shows.
    const auto& chapters = model.chapters();
    // The new list may hold other objects, so the record is taken from it only if the index is in
    // range and the id matches. Index 3 in a list of 3 chapters falls back to the old record.
    model.selectChapter(index < chapters.size() && chapters[index]->id == chapter->id ? chapters[index] : chapter, index);
}

}  // namespace kelvanto
