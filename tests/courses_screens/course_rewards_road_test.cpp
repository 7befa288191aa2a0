// The road of a course song's rewards in one process, against the test web service over loopback
// and a real database: the catalogue and the course are downloaded, the course page opens, the
// chapter's popover starts the Basic level through the song start, the play session is uploaded
// with its judged notes, and the rewards come back: the dialog appears once, and the chapter's
// rods grow on the map from the web service's own counts; the same run again beats nothing and
// earns nothing new. (The song start here stands in for the play-along: it opens the session and
// returns no screen.)
#include "tracking/play_session_test.h"

#include "runtime/ManualScheduler.h"
#include "screens/courses/chapter_item_widget.h"
#include "screens/courses/chapter_level_widget.h"
#include "widgets/results/chapter_tension_rods_widget.h"
#include "screens/courses/chapter_popover_widget.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/course_page_hooks.h"
#include "screens/courses/earned_achievement_screen.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "state/course_model.h"
#include "widgets/kelvanto_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/rewards/drum_head_widget.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

constexpr std::int64_t chapterId = 11;
constexpr std::int64_t basicLevelOfChapter11 = 111;

class CourseRewardsRoadTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        PlaySessionTest::SetUp();
        root = std::make_unique<Navigator>(frames);
        root->setBounds(0, 0, 831, 751);
        root->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<juce::Component>()));
    }
    void TearDown() override
    {
        root.reset();
        PlaySessionTest::TearDown();
    }

    template <typename T> decltype(auto) awaitWithFrames(const runtime::Task<T>& task)
    {
        if (!pumpMessagesAndFramesUntil(
                frames, [&] { return task.isDone(); }, 10000))
            throw std::runtime_error("the operation did not complete");
        return task.result();
    }
    void runFrames(int count)
    {
        int left = count;
        pumpMessagesAndFramesUntil(
            frames, [&] { return --left <= 0; }, 10000);
    }
    bool runFramesUntil(const std::function<bool()>& done) { return pumpMessagesAndFramesUntil(frames, done, 10000); }

    EarnedAchievementScreen* shownDialog() const
    {
        auto* top = root->topRoute();
        return top != nullptr ? dynamic_cast<EarnedAchievementScreen*>(&top->page()) : nullptr;
    }

    // The play-along's part of a song: the song start records the level and opens the session;
    // the end uploads it through the course holder and leaves the song.
    ChapterServices services()
    {
        ChapterServices result;
        result.startSong = [this](juce::Component&, NoteHighwayMode mode, const Course&, const Chapter& chapter,
                                  ChapterLevel level) {
            starts.push_back(std::to_string(chapter.id) + " " + std::string(chapterLevelLabel(level)) +
                             (mode == NoteHighwayMode::performance ? " performance" : " practice"));
            model.selectLevel(level);
            tracking.startSongActivityTracking(TrackingPlayMode::performance, basicLevelOfChapter11, highway->drumNoteCount());
            runtime::Completer<std::unique_ptr<juce::Component>> none;
            none.complete(nullptr);
            return none.task();
        };
        result.rootNavigator = [this] { return root.get(); };
        result.stopPlayingSong = [this] { ++songStops; };
        result.selectedPresetIndex = [] { return 1; };
        result.restorePreset = [this](int index) { restoredPresets.push_back(index); };
        result.coverArtUrl = [](const Chapter&) { return std::string(); };
        result.tensionRodsGauge = ChapterServices::forApp({}).tensionRodsGauge;
        return result;
    }

    std::size_t chapterIndex() const
    {
        for (std::size_t i = 0; i < model.chapters().size(); ++i)
            if (model.chapters()[i]->id == chapterId)
                return i;
        throw std::runtime_error("chapter 11 is not in the course");
    }

    std::size_t songUploads() const
    {
        std::size_t count = 0;
        for (const auto& upload : uploads())
            count += upload["playMode"] != "FreePlay" ? 1 : 0;
        return count;
    }

    // Eight notes, every one struck on time and in its loudness class: grade 1.
    std::unique_ptr<NoteHighwayModel> perfectSong()
    {
        std::vector<SongEvent> songNotes;
        for (int beat = 0; beat < 8; ++beat)
            songNotes.push_back({1.0 + beat * 0.5, beat % 2 == 0 ? 36 : 38});
        auto song = makeHighway(host, songNotes);
        for (const auto& midi : std::vector<Midi>(song->midis()))
            song->checkIfNoteHit(Note{"AA:BB", midi.note, 96.0, midi.start}, midi.start + 0.005, nullptr);
        return song;
    }

    // One song of chapter 11's Basic level from its popover to the end of its rewards; gives the
    // texts of the dialogs shown.
    std::vector<std::string> playBasicLevel()
    {
        page->chapterTapped(chapterIndex());
        EXPECT_TRUE(runFramesUntil([&] { return page->popoverContent() != nullptr && page->isPopoverShown(); }));
        auto& popover = dynamic_cast<ChapterPopoverWidget&>(*page->popoverContent());
        popover.selectLevel(0);
        auto& level = dynamic_cast<ChapterLevelWidget&>(popover.page(0));
        highway = perfectSong();
        level.performButton().options().onPressed();
        EXPECT_TRUE(runFramesUntil([&] { return !restoredPresets.empty() && restoredPresets.size() == starts.size(); }));

        // The end of the performance, as the play-along ends it, then leaving the results.
        awaitWithFrames(model.calculateAchievements(notes, *highway));
        model.songEnded();
        std::vector<std::string> texts;
        for (int dialogs = 0; dialogs < 4; ++dialogs) {
            // A dialog, or the presentation's end (the chapter current again, the level no more).
            if (!runFramesUntil([&] {
                    return shownDialog() != nullptr ||
                        (!model.currentLevel() && model.currentChapter() && !page->isPopoverShown());
                }))
                break;
            auto* dialog = shownDialog();
            if (dialog == nullptr)
                break;
            texts.push_back(dialog->descriptionText().toStdString());
            dialog->nextButton().options().onPressed();
            runFramesUntil([&] { return shownDialog() != dialog; });
        }
        return texts;
    }

    runtime::ManualScheduler frames;
    runtime::ScopedTaskScheduler scopedFrames{frames};
    CourseModel model;
    std::unique_ptr<Navigator> root;
    CourseDetailScreen* page = nullptr;
    std::unique_ptr<NoteHighwayModel> highway;
    std::vector<std::string> starts;
    std::vector<int> restoredPresets;
    int songStops = 0;
};

TEST_F(CourseRewardsRoadTest, APerfectBasicLevelEarnsFourRodsOnceAndTheSameRunAgainNothingNew)
{
    // The Courses tab's download, the course card's download and reading of the chapters.
    awaitWithFrames(CoursesApiService::getCourses(model));
    ASSERT_FALSE(model.courses().empty());
    std::optional<Course> opened;
    for (const auto& candidate : model.courses()) {
        awaitWithFrames(CoursesApiService::getCourse(candidate.id));
        const auto chapters = awaitWithFrames(CoursesDatabaseService::getChapters(candidate.id));
        if (std::any_of(chapters.begin(), chapters.end(), [](const Chapter& c) { return c.id == chapterId; })) {
            model.updateChapters(chapters);
            opened = candidate;
            break;
        }
    }
    ASSERT_TRUE(opened);
    auto hooks = coursePageHooks(*opened, services(), [this] {
        auto rewards = RewardPresentationServices::forApp();
        rewards.rootNavigator = [this] { return root.get(); };
        return rewards;
    }());
    auto screen = std::make_unique<CourseDetailScreen>(*opened, model, std::move(hooks), frames);
    page = screen.get();
    static_cast<void>(root->push(std::make_unique<CrossDissolveRoute>(std::move(screen))));
    runFrames(30);
    EXPECT_EQ(model.chapters()[chapterIndex()]->earnedBasicTensionRods, 0);

    EXPECT_EQ(playBasicLevel(), (std::vector<std::string>{"You've earned 4 tension rods."}));
    EXPECT_EQ(starts, (std::vector<std::string>{"11 Basic performance"}));
    EXPECT_EQ(songStops, 1);
    EXPECT_EQ(restoredPresets, (std::vector<int>{1}));
    EXPECT_EQ(songUploads(), 1u);
    // The reload shows the web service's count: the rods grew on the map and in the header.
    ASSERT_TRUE(runFramesUntil([&] { return model.chapters()[chapterIndex()]->earnedBasicTensionRods == 4; }));
    EXPECT_EQ(page->items()[chapterIndex()]->drumHead().values().earnedRods, 4);
    EXPECT_EQ(page->headerCourse().earnedTensionRods, 4);
    EXPECT_EQ(model.currentChapter()->id, chapterId);

    // The same level again, as well played: the best stands, nothing new to announce.
    EXPECT_EQ(playBasicLevel(), std::vector<std::string>{});
    EXPECT_EQ(songUploads(), 2u);
    runFrames(30);
    EXPECT_EQ(model.chapters()[chapterIndex()]->earnedBasicTensionRods, 4);
    EXPECT_EQ(page->items()[chapterIndex()]->drumHead().values().earnedRods, 4);
    EXPECT_EQ(shownDialog(), nullptr);
}

}  // namespace
}  // namespace kelvanto::testing
