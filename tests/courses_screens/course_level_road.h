#pragma once
// The road of a course level from the course page in one process: signed in against the test web
// service, the course page of "First Beats" opens, its first chapter's popover starts a level with
// "Perform", the program's own engine on the headless JACK device plays the song (a minute long)
// while a simulated sensor strikes every note as it reaches the hit line, or strikes nothing; the
// results screen arrives once, and leaving it presents what the run earned. Time is the message
// thread's own, as in the program. Each road is its own test program, so that CTest runs them side
// by side.
#include "support/signed_in_engine_test.h"

#include "screens/courses/chapter_item_widget.h"
#include "screens/courses/chapter_level_widget.h"
#include "screens/courses/chapter_popover_widget.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/course_page_hooks.h"
#include "screens/courses/earned_achievement_screen.h"
#include "screens/playalong/play_along_app_views.h"
#include "screens/playalong/play_along_screen.h"
#include "screens/playalong/results_page_factory.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "state/course_model.h"
#include "state/note_highway_model.h"
#include "state/playback_model.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "widgets/kelvanto_button.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/rewards/drum_head_widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvanto::testing {

class CourseLevelRoad : public SignedInEngineTest {
protected:
    static constexpr int songTimeoutMs = 180000;  // a minute of song, its count-in and its downloads

    // What one run showed.
    struct Run {
        int resultsPages = 0;
        bool passed = false;  // "Passed!" on the results screen
        int promisedRods = 0;  // the rods of the results screen's gauge
        std::size_t notes = 0;  // the song's drum notes
        std::size_t struck = 0;
        std::vector<std::string> dialogs;  // the reward dialogs' sentences, in order
    };

    void TearDown() override
    {
        resultsPageFactory() = makeResultsScreen;
        if (window != nullptr)
            window->popToFirst();
        pumpMessagesFor(200);
        window.reset();
        SignedInEngineTest::TearDown();
    }

    // The course page of course 1 in the window, its chapters as the course card stores them.
    void openFirstCourse()
    {
        auto download = CoursesApiService::getCourse(1);
        ASSERT_TRUE(await(download, 10000));
        auto stored = CoursesDatabaseService::getChapters(1);
        ASSERT_TRUE(await(stored, 10000));
        courses->updateChapters(stored.result());
        ASSERT_FALSE(courses->chapters().empty());
        ASSERT_EQ(courses->chapters()[0]->id, 11);
        Course course;
        for (const auto& listed : courses->courses())
            if (listed.id == 1)
                course = listed;
        ASSERT_EQ(course.id, 1);

        window = std::make_unique<Navigator>();
        window->setBounds(0, 0, 831, 751);
        auto chapterServices = ChapterServices::forApp(ChapterServices::appSongStart());
        chapterServices.rootNavigator = [this] { return window.get(); };
        auto rewardServices = RewardPresentationServices::forApp();
        rewardServices.rootNavigator = [this] { return window.get(); };
        auto page =
            std::make_unique<CourseDetailScreen>(course, *courses, coursePageHooks(course, chapterServices, rewardServices));
        coursePage = page.get();
        window->setInitialRoute(std::make_unique<ApplePageRoute>(std::move(page), false));
    }

    // Chapter 11's level (0 Basic, 1 Moderate, 2 Challenging) from the popover to the end of its
    // reward dialogs.
    Run playFirstChapter(int level, bool strikeEveryNote)
    {
        Run run;
        juce::Component::SafePointer<juce::Component> resultsPage;
        ResultsPageActions resultsActions;
        resultsPageFactory() = [&](const NoteHighwaySummary& summary, ResultsPageActions actions) {
            ++run.resultsPages;
            run.passed = summary.passed();
            run.promisedRods = summary.tensionRods();
            resultsActions = actions;
            auto page = makeResultsScreen(summary, std::move(actions));
            resultsPage = page.get();
            return page;
        };

        coursePage->chapterTapped(0);
        if (!pumpMessagesUntil([&] { return coursePage->isPopoverShown() && coursePage->popoverContent() != nullptr; }, 5000)) {
            ADD_FAILURE() << "the chapter's popover opens";
            return run;
        }
        auto& popover = dynamic_cast<ChapterPopoverWidget&>(*coursePage->popoverContent());
        popover.selectLevel(level);
        auto* levelPage = dynamic_cast<ChapterLevelWidget*>(&popover.page(level));
        if (levelPage == nullptr) {
            ADD_FAILURE() << "the level is open";
            return run;
        }
        levelPage->performButton().options().onPressed();
        juce::Component::SafePointer<PlayAlongScreen> screen;
        if (!pumpMessagesUntil(
                [&] {
                    if (auto* top = window->topRoute())
                        screen = dynamic_cast<PlayAlongScreen*>(&top->page());
                    return screen != nullptr;
                },
                30000)) {
            ADD_FAILURE() << "the level's song starts on the play-along over the whole window";
            return run;
        }

        std::vector<Midi> toPlay;
        for (const auto& midi : screen->highway().midis())
            if (midi.isDrum())
                toPlay.push_back(midi);
        run.notes = toPlay.size();
        const bool ended = pumpMessagesUntil(
            [&] {
                if (screen == nullptr)
                    return run.resultsPages > 0;
                const double now = screen->clock().highwayTimeNow();
                // Every note that has come due, chords included, in the same turn.
                while (strikeEveryNote && run.struck < toPlay.size() && now >= toPlay[run.struck].start - 0.002 &&
                       screen->playback().state() == PlaybackType::playing)
                    sensor->strike(toPlay[run.struck++].note, 100);
                return false;
            },
            songTimeoutMs);
        if (!ended) {
            ADD_FAILURE() << "the performance ends and its results arrive";
            return run;
        }
        pumpMessagesFor(1000);
        EXPECT_EQ(run.resultsPages, 1);
        if (resultsPage == nullptr) {
            ADD_FAILURE() << "the results screen is shown";
            return run;
        }

        // Leaving the results: the rewards, each once.
        resultsActions.leave(*resultsPage);
        for (int i = 0; i < 4; ++i) {
            EarnedAchievementScreen* dialog = nullptr;
            if (!pumpMessagesUntil(
                    [&] {
                        if (auto* top = window->topRoute())
                            dialog = dynamic_cast<EarnedAchievementScreen*>(&top->page());
                        return dialog != nullptr;
                    },
                    3000))
                break;
            run.dialogs.push_back(dialog->descriptionText().toStdString());
            dialog->nextButton().options().onPressed();
            pumpMessagesUntil([&] { return window->topRoute() == nullptr || &window->topRoute()->page() != dialog; }, 3000);
        }
        return run;
    }

    // The song sessions the service received.
    std::vector<nlohmann::json> songUploads()
    {
        std::vector<nlohmann::json> sessions;
        service.withContent([&](ServiceContent& content) { sessions = content.trackingSessions; });
        std::erase_if(sessions, [](const auto& session) { return session.value("playMode", "") == "FreePlay"; });
        return sessions;
    }

    ScopedAppLookAndFeel lookAndFeel;
    std::unique_ptr<Navigator> window;
    CourseDetailScreen* coursePage = nullptr;
};

}  // namespace kelvanto::testing
