// A chapter's popover over the course map (2 Basic rods: Basic open, the others locked), an open
// level page, the chapter's information sheet and its statistics sheet on "Best".
#include "scenes_courses.h"

#include "scene_registry.h"
#include "screens/courses/chapter_info_screen.h"
#include "screens/courses/chapter_level_widget.h"
#include "screens/courses/chapter_statistics_screen.h"
#include "screens/courses/course_page_hooks.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto::scenes {

namespace {

// Starts from an empty ChapterServices and copies three members across, so a scene that needs a
// further service must have it added here.
ChapterServices sceneServices()
{
    // The app's gauge and cards; nothing that reaches the program or the web service.
    const auto app = ChapterServices::forApp({});
    ChapterServices services;
    // Album art is found in the picture cache by its address, so this must build the same string
    // that rememberAlbumArt used as its key: the same coverArt call with the same base.
    services.coverArtUrl = [](const Chapter& chapter) { return chapter.coverArt(unansweredBaseUrl); };
    services.tensionRodsGauge = app.tensionRodsGauge;
    services.timingCard = app.timingCard;
    services.dynamicsCard = app.dynamicsCard;
    return services;
}

class PopoverScene : public juce::Component {
public:
    PopoverScene()
    {
        auto course = CoursesWorld::threeCourses()[0];
        // The catalogue's first course counts 2 chapters, while threeChapters gives 3; the count
        // is raised to agree with them.
        course.chapterCount = 3;
        course.description =
            "Start here: four songs that teach you to hold the sticks, count the beat and play your first grooves.";
        world_.courses.updateCourses({course});
        auto chapters = CoursesWorld::threeChapters(false);
        // Only the Basic count is replaced (4 becomes 2); the 2 Moderate rods set by
        // threeChapters(false) stay as they are.
        chapters[0].earnedBasicTensionRods = 2;
        world_.rememberAlbumArt(chapters);
        world_.courses.updateChapters(chapters);
        page_ = std::make_unique<CourseDetailScreen>(course, world_.courses, coursePageHooks(course, sceneServices(), {}),
                                                     world_.clock);
        addAndMakeVisible(*page_);
        // The scene itself has no size yet, so the page is given its bounds directly. It is thus
        // laid out and idle before the tap below opens the popover.
        page_->setBounds(0, 0, 375, 751);
        world_.clock.runUntilIdle();
        page_->chapterTapped(0);
        // Frames of 16 ms: 37 of them make 592 ms and a last one of 8 ms lands on 600.
        world_.runFor(runtime::Milliseconds(600));
    }
    // page_ is used without a null check, which holds because the scene is given a size only after
    // its constructor has made the page.
    void resized() override { page_->setBounds(getLocalBounds()); }

private:
    // Declared before page_, so it is destroyed after the page that was built on its course model
    // and clock.
    CoursesWorld world_;
    std::unique_ptr<CourseDetailScreen> page_;
};

class LevelPageScene : public juce::Component {
public:
    LevelPageScene()
    {
        // The second chapter has 3 Basic rods when all are open, so its page shows a partly filled
        // gauge.
        auto chapter = CoursesWorld::threeChapters(true)[1];
        page_ =
            std::make_unique<ChapterLevelWidget>(CoursesWorld::threeCourses()[0], chapter, ChapterLevel::basic, sceneServices());
        addAndMakeVisible(*page_);
        page_->setBounds(0, 0, 343, 280);
        world_.clock.runUntilIdle();
    }
    // Leaves a 10 pixel strip above the page: the registered height of 290 gives the page the same
    // 280 the constructor used.
    void resized() override { page_->setBounds(getLocalBounds().withTrimmedTop(10)); }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::cardBackground); }

private:
    CoursesWorld world_;
    std::unique_ptr<ChapterLevelWidget> page_;
};

class ChapterInfoScene : public juce::Component {
public:
    ChapterInfoScene()
    {
        auto chapter = CoursesWorld::threeChapters(true)[0];
        // threeChapters leaves the tempo, time signatures and description unset, so the sheet's
        // texts are supplied here.
        chapter.bpm = 92.7;
        chapter.timeSignatures = "4/4, 3/4";
        chapter.description = "Count four beats to the bar and keep the hi-hat steady while the kick lands on one and three. "
                              "Listen to the bass: it tells you where the kick goes.";
        world_.rememberAlbumArt({chapter});
        screen_ = std::make_unique<ChapterInfoScreen>(chapter, 0, chapter.coverArt(unansweredBaseUrl));
        addAndMakeVisible(*screen_);
        screen_->setBounds(0, 0, 540, 640);
        world_.clock.runUntilIdle();
    }
    void resized() override { screen_->setBounds(getLocalBounds()); }

private:
    CoursesWorld world_;
    std::unique_ptr<ChapterInfoScreen> screen_;
};

class StatisticsScene : public juce::Component {
public:
    StatisticsScene()
    {
        TrackingChapterResponse report;
        // The probe looks for 60 % on the timing card: 6 perfect notes out of 6 + 2 + 1 + 1 = 10,
        // with the 5 misplayed ones not counted in.
        report.best.details = TrackingDetailsResponse{
            .streakNotes = 12, .perfectNotes = 6, .earlyNotes = 2, .lateNotes = 1, .missedNotes = 1, .misplayedNotes = 5};
        // The mean of 0.7 and 0.4 is 0.55, the 55 % that the probe expects in red.
        report.best.overall.dynamicConsistencyHands = 0.7;
        report.best.overall.dynamicConsistencyFeet = 0.4;
        // Copied only once best is complete; an earlier copy would miss the figures set above.
        report.latest = report.best;
        screen_ = std::make_unique<ChapterStatisticsScreen>(report, sceneServices());
        addAndMakeVisible(*screen_);
        screen_->setBounds(0, 0, 540, 640);
        world_.runFor(runtime::Milliseconds(2500));
    }
    void resized() override { screen_->setBounds(getLocalBounds()); }

private:
    CoursesWorld world_;
    std::unique_ptr<ChapterStatisticsScreen> screen_;
};

// The names are the keys the probe tests pass to renderNamedScene, and the probes' pixel
// rectangles assume these sizes, so change them together.
const SceneRegistrar popoverBasic2({"popover-basic2", 375, 751, [] { return std::make_unique<PopoverScene>(); }});
const SceneRegistrar levelPage({"level-page", 343, 290, [] { return std::make_unique<LevelPageScene>(); }});
const SceneRegistrar chapterInfo({"chapter-info", 540, 640, [] { return std::make_unique<ChapterInfoScene>(); }});
const SceneRegistrar statsBest({"stats-best", 540, 640, [] { return std::make_unique<StatisticsScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
