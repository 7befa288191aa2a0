// The road of a course level from the course page in one process: signed in against the test web
// service, the course page opens, its first chapter's popover starts the Basic level with
// "Perform", the program's own engine on the headless JACK device plays the song while a
// simulated sensor strikes every note, the results page arrives once, and leaving it presents the
// reward once: the chapter's rods then grow on the map from the web service's count. Time is the
// message thread's own, as in the program.
#include "support/results_stand_in_page.h"
#include "support/signed_in_engine_test.h"

#include "screens/courses/chapter_item_widget.h"
#include "screens/courses/chapter_level_widget.h"
#include "screens/courses/chapter_popover_widget.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/course_page_hooks.h"
#include "screens/courses/earned_achievement_screen.h"
#include "screens/playalong/play_along_screen.h"
#include "screens/playalong/results_page_factory.h"
#include "services/api/api_client.h"
#include "services/api/courses_api_service.h"
#include "services/api/security_api_service.h"
#include "services/database/courses_database_service.h"
#include "services/native_messaging.h"
#include "shell/app_holders.h"
#include "shell/app_startup.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "state/user_model.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "widgets/kelvanto_button.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/rewards/drum_head_widget.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

using CourseLevelRoad = SignedInEngineTest;

TEST_F(CourseLevelRoad, ALevelStartedFromThePopoverIsPlayedJudgedAndRewardedOnce)
{
    auto& courses = *this->courses;
    auto& sensor = *this->sensor;

    // The results page, kept to be left as the player leaves it.
    int resultsPages = 0;
    juce::Component::SafePointer<juce::Component> resultsPage;
    ResultsPageActions resultsActions;
    resultsPageFactory() = [&](const NoteHighwaySummary& summary, ResultsPageActions actions) {
        ++resultsPages;
        resultsActions = actions;
        auto page = testing_support::makeStandInResultsPage(summary, std::move(actions));
        resultsPage = page.get();
        return page;
    };

    // The course as the course card opens it: its chapters stored and handed to the holder.
    auto download = CoursesApiService::getCourse(1);
    ASSERT_TRUE(await(download, 10000));
    auto stored = CoursesDatabaseService::getChapters(1);
    ASSERT_TRUE(await(stored, 10000));
    courses.updateChapters(stored.result());
    ASSERT_FALSE(courses.chapters().empty());
    ASSERT_EQ(courses.chapters()[0]->id, 11);
    ASSERT_EQ(courses.chapters()[0]->earnedBasicTensionRods, 0);
    Course course;
    for (const auto& listed : courses.courses())
        if (listed.id == 1)
            course = listed;
    ASSERT_EQ(course.id, 1);

    // The window with the course page; the play-along and the dialogs go on the window.
    ScopedAppLookAndFeel lookAndFeel;
    Navigator window;
    window.setBounds(0, 0, 831, 751);
    auto chapterServices = ChapterServices::forApp(ChapterServices::appSongStart());
    chapterServices.rootNavigator = [&window] { return &window; };
    auto rewardServices = RewardPresentationServices::forApp();
    rewardServices.rootNavigator = [&window] { return &window; };
    auto page = std::make_unique<CourseDetailScreen>(course, courses, coursePageHooks(course, chapterServices, rewardServices));
    auto* coursePage = page.get();
    window.setInitialRoute(std::make_unique<ApplePageRoute>(std::move(page), false));

    coursePage->chapterTapped(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return coursePage->isPopoverShown() && coursePage->popoverContent() != nullptr; }, 5000));
    auto& popover = dynamic_cast<ChapterPopoverWidget&>(*coursePage->popoverContent());
    auto& basic = dynamic_cast<ChapterLevelWidget&>(popover.page(0));
    basic.performButton().options().onPressed();
    juce::Component::SafePointer<PlayAlongScreen> screen;
    ASSERT_TRUE(pumpMessagesUntil([&] {
        if (auto* top = window.topRoute())
            screen = dynamic_cast<PlayAlongScreen*>(&top->page());
        return screen != nullptr;
    }, 30000)) << "the level's song starts on the play-along over the whole window";
    EXPECT_FALSE(basic.isLoading());

    auto& highway = screen->highway();
    const double total = screen->duration().totalTime();
    std::vector<Midi> toPlay;
    for (const auto& midi : highway.midis())
        if (midi.isDrum() && midi.start < total - 0.1)
            toPlay.push_back(midi);
    ASSERT_GE(toPlay.size(), 4u);
    size_t next = 0;
    ASSERT_TRUE(pumpMessagesUntil([&] {
        if (screen == nullptr)
            return resultsPages > 0;
        const double now = screen->clock().highwayTimeNow();
        if (next < toPlay.size() && now >= toPlay[next].start - 0.002 && screen->playback().state() == PlaybackType::playing)
            sensor.strike(toPlay[next++].note, 100);
        return false;
    }, 30000)) << "the performance ends and its results arrive";
    pumpMessagesFor(1000);
    EXPECT_EQ(resultsPages, 1);
    ASSERT_NE(resultsPage, nullptr);

    // Leaving the results: the reward, once.
    resultsActions.leave(*resultsPage);
    std::vector<std::string> dialogs;
    for (int i = 0; i < 3; ++i) {
        EarnedAchievementScreen* dialog = nullptr;
        if (!pumpMessagesUntil([&] {
                if (auto* top = window.topRoute())
                    dialog = dynamic_cast<EarnedAchievementScreen*>(&top->page());
                return dialog != nullptr;
            }, 3000))
            break;
        dialogs.push_back(dialog->descriptionText().toStdString());
        dialog->nextButton().options().onPressed();
        pumpMessagesUntil([&] { return window.topRoute() == nullptr || &window.topRoute()->page() != dialog; }, 3000);
    }
    EXPECT_EQ(dialogs, (std::vector<std::string>{"You've earned 1 tension rod."}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return courses.chapters()[0]->earnedBasicTensionRods == 1; }, 10000))
        << "the chapter's rods grow from the web service's count";
    EXPECT_EQ(coursePage->items()[0]->drumHead().values().earnedRods, 1);

    std::vector<nlohmann::json> sessions;
    service.withContent([&](ServiceContent& content) { sessions = content.trackingSessions; });
    const auto songSessions = std::count_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.value("playMode", "") != "FreePlay"; });
    EXPECT_EQ(songSessions, 1) << "the play session is uploaded once";

    resultsPageFactory() = testing_support::makeStandInResultsPage;
    window.popToFirst();
    pumpMessagesFor(200);
}

}  // namespace
}  // namespace kelvanto::testing
