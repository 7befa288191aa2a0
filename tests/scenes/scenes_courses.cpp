// The Courses tab and the course page: the catalogue, an empty catalogue, a card downloading its
// course, the chapter map with a locked chapter and with every chapter open, and covers that failed.
#include "scenes_courses.h"

#include "scene_registry.h"
#include "screens/courses/course_card.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/courses_screen.h"
#include "utils/styles/theme.h"
#include "widgets/cover_art_image.h"

namespace kelvanto::scenes {

namespace {

juce::Image drawnCover(int seed, int width, int height)
{
    juce::Image picture(juce::Image::RGB, width, height, true);
    juce::Graphics g(picture);
    const float hue = static_cast<float>(seed % 7) / 7.0f;
    g.setGradientFill(juce::ColourGradient(juce::Colour::fromHSV(hue, 0.7f, 0.95f, 1.0f), 0.0f, 0.0f,
                                           juce::Colour::fromHSV(hue + 0.12f, 0.8f, 0.55f, 1.0f), static_cast<float>(width),
                                           static_cast<float>(height), false));
    // Without an argument fillAll paints with the current fill, so the gradient has to be set
    // first; the setColour below then replaces it for the rings.
    g.fillAll();
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    for (int ring = 1; ring <= 4; ++ring) {
        // Each ring is 18 % of the height wider in radius than the last. For a 360 pixel high
        // cover the radii are 64.8, 129.6, 194.4 and 259.2, so the outer two pass the half height
        // of 180 and are clipped at the top and bottom.
        const float r = static_cast<float>(height) * 0.18f * static_cast<float>(ring);
        g.drawEllipse(static_cast<float>(width) * 0.72f - r, static_cast<float>(height) * 0.5f - r, 2.0f * r, 2.0f * r, 3.0f);
    }
    return picture;
}

// Stands in for the lookup of a course's stored chapters and finishes with an empty list, whatever
// course is asked for.
runtime::Task<std::vector<Chapter>> noStoredChapters(std::int64_t)
{
    co_return std::vector<Chapter>{};
}

}  // namespace

// The header's members are already built here, in their declared order: the clock is installed as
// task scheduler before the web client exists. Only images is still null, and both remember
// methods dereference it, so it must be set before the constructor returns.
CoursesWorld::CoursesWorld()
{
    User player;
    player.id = 1;
    player.name = "Alex Drummer";
    player.email = "drummer@example.com";
    player.verified = 1;
    user.setUser(player);
    // The in-memory credential store answers at once, so the headers are built when this returns.
    static_cast<void>(api.client().getTokenHeaders());
    // Finishes whatever the sign-in and the header request left queued, so a scene starts from an
    // idle clock.
    clock.runUntilIdle();
    NetworkImageCache::Settings settings;
    // The folder lies inside this world's temporary platform, so the pictures of one scene don't
    // reach another. images is declared after platform and is therefore destroyed before it.
    settings.folder = std::filesystem::path(platform.folder().getFullPathName().toStdString()) / "images";
    settings.trustedOrigin = [] { return std::string(unansweredBaseUrl); };
    images = std::make_unique<ScopedNetworkImageCache>(settings);
}

// Members go in reverse order of declaration, so the scoped scheduler and the web client are gone
// before the clock they ran on.
CoursesWorld::~CoursesWorld() = default;

// Returns a fresh list on each call, so a scene may change its own copy. Scenes pick courses by
// index and covers are keyed by id, so keep the order and the ids. Designated initialisers must
// also follow the order of Course's fields.
std::vector<Course> CoursesWorld::threeCourses()
{
    return {
        {.id = 1,
         .level = 1,
         .title = "Drumming Basics",
         .description = "",
         .summary = "Hold the sticks, keep a steady beat and play your first grooves along with real songs.",
         .chapterCount = 2,
         .earnedTensionRods = 7,
         .earnedDrumHeads = 1,
         .earnedDrumKeys = 1},
        {.id = 2,
         .level = 2,
         .title = "Rock Grooves",
         .description = "",
         .summary = "Eighth-note rock beats, fills around the toms and crash accents on the one.",
         .chapterCount = 5,
         .earnedTensionRods = 0,
         .earnedDrumHeads = 0,
         .earnedDrumKeys = 0},
        {.id = 3,
         .level = 3,
         .title = "Funk and Ghost Notes",
         .description = "",
         .summary = "Syncopated sixteenths, quiet ghost notes on the snare and open hi-hats that make a groove breathe.",
         .chapterCount = 3,
         .earnedTensionRods = 12,
         .earnedDrumHeads = 2,
         .earnedDrumKeys = 3},
    };
}

std::vector<Chapter> CoursesWorld::threeChapters(bool openAll)
{
    // The three arrays below are read with the same index as this vector; a larger count needs an
    // entry in each, or the loop reads past their ends.
    std::vector<Chapter> chapters(3);
    const char* songs[] = {"Steady Ground", "Night Drive", "Paper Lanterns"};
    const char* titles[] = {"Quarter notes on the hi-hat with the kick on one and three", "Eighth notes and your first fill",
                            "Open hi-hat accents"};
    const char* artists[] = {"The Metronomes", "Lowlands", "Kite Season"};
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        auto& chapter = chapters[i];
        // Gives ids 11, 12 and 13 with levels 1, 2 and 3, all in course 1. rememberAlbumArt takes
        // its colours from these ids.
        chapter.id = static_cast<std::int64_t>(11 + i);
        chapter.level = static_cast<std::int64_t>(i + 1);
        chapter.courseId = 1;
        chapter.songTitle = songs[i];
        chapter.title = titles[i];
        chapter.artist = artists[i];
        chapter.hasAlbumArt = 1;
    }
    // The rods of one chapter decide whether the next is open. With 4 Basic and 4 Moderate rods in
    // the first, the probe expects the second in colour; with 4 and 2, in the other branch, it
    // expects it grey. Counts not set here keep Chapter's defaults.
    if (openAll) {
        chapters[0].earnedBasicTensionRods = 4;
        chapters[0].earnedModerateTensionRods = 4;
        chapters[0].earnedDrumHead = 1;
        chapters[1].earnedBasicTensionRods = 3;
        chapters[1].earnedModerateTensionRods = 3;
        chapters[2].earnedBasicTensionRods = 2;
    } else {
        chapters[0].earnedBasicTensionRods = 4;
        chapters[0].earnedModerateTensionRods = 2;
    }
    return chapters;
}

void CoursesWorld::rememberCovers(const std::vector<Course>& catalogue)
{
    // The key is written out by hand, for example the base followed by /courses/2/image, and has
    // to match the address a course card asks for. On a mismatch the card would turn to an address
    // that nothing answers.
    for (const auto& course : catalogue)
        images->cache().remember(std::string(unansweredBaseUrl) + "/courses/" + std::to_string(course.id) + "/image",
                                 drawnCover(static_cast<int>(course.id), 640, 360));
}

void CoursesWorld::rememberAlbumArt(const std::vector<Chapter>& chapters)
{
    // Adding 3 to ids 11 to 13 gives seeds 14 to 16, hence hue steps 0, 1 and 2: three covers that
    // can be told apart.
    for (const auto& chapter : chapters)
        images->cache().remember(chapter.coverArt(unansweredBaseUrl), drawnCover(static_cast<int>(chapter.id) + 3, 256, 256));
}

// The end time is taken before the due work runs, so it counts from the call. With an elapsed time
// of zero only the due work runs, without a frame.
void CoursesWorld::runFor(runtime::Milliseconds elapsed)
{
    const auto until = clock.now() + elapsed;
    clock.runUntilIdle();
    while (clock.now() < until) {
        // The last step is cut short so that the clock stops exactly at the end time: 20 ms become
        // steps of 16 and 4. Each step is followed by its frame, so animations see the
        // intermediate times.
        clock.advance(std::min(runtime::Milliseconds(16), until - clock.now()));
        clock.frame();
    }
}

namespace {

class CoursesTabScene : public juce::Component {
public:
    enum class Kind { catalogue, empty, downloading };

    explicit CoursesTabScene(Kind kind)
    {
        const auto catalogue = CoursesWorld::threeCourses();
        world_.rememberCovers(catalogue);
        // The empty kind differs only in this: its covers are cached, but the model never receives
        // a course.
        if (kind != Kind::empty)
            world_.courses.updateCourses(catalogue);
        // Starts from the app's services and replaces the two that fetch data, before the screen
        // takes them over.
        auto services = CourseCardServices::forApp(world_.courses);
        services.getChapters = noStoredChapters;
        // Nothing completes never_, so a download that waits on this task stays unfinished and the
        // card remains busy for the picture.
        services.getCourse = [this](std::int64_t) { return never_.task(); };
        screen_ = std::make_unique<CoursesScreen>(world_.user, world_.courses, std::move(services));
        addAndMakeVisible(*screen_);
        screen_->setBounds(0, 0, 375, 751);
        // Opens the second card, the one the probe examines. The index is valid because this kind
        // fills the catalogue. The returned task is dropped, as the scene has no result to wait
        // for.
        if (kind == Kind::downloading)
            static_cast<void>(screen_->cards()[1]->open());
        world_.clock.runUntilIdle();
    }
    void resized() override { screen_->setBounds(getLocalBounds()); }

private:
    CoursesWorld world_;
    // Has to outlive the screen, whose services reach it through this; being declared before
    // screen_, it is destroyed after it.
    runtime::Completer<void> never_;
    std::unique_ptr<CoursesScreen> screen_;
};

class CourseMapScene : public juce::Component {
public:
    explicit CourseMapScene(bool openAll)
    {
        const auto catalogue = CoursesWorld::threeCourses();
        auto course = catalogue[0];
        // Raised from the catalogue's 2 to match the three chapters; the probe looks for the "3
        // Chapters" line.
        course.chapterCount = 3;
        course.description =
            "Start here: four songs that teach you to hold the sticks, count the beat and play your first grooves.";
        world_.courses.updateCourses({course});
        const auto chapters = CoursesWorld::threeChapters(openAll);
        world_.rememberAlbumArt(chapters);
        world_.courses.updateChapters(chapters);
        // Built once the course, its chapters and their covers are in place. The hooks stay empty
        // because this scene only shows the map and taps nothing.
        page_ = std::make_unique<CourseDetailScreen>(course, world_.courses, CourseDetailScreen::Hooks{}, world_.clock);
        addAndMakeVisible(*page_);
        page_->setBounds(0, 0, 375, 751);
        world_.clock.runUntilIdle();
    }
    void resized() override { page_->setBounds(getLocalBounds()); }

private:
    CoursesWorld world_;
    std::unique_ptr<CourseDetailScreen> page_;
};

// A card and a chapter cover whose pictures failed: both keep their plain grey.
class CoverFailedScene : public juce::Component {
public:
    CoverFailedScene()
    {
        // No cover is put into the cache in this scene, so neither picture can be found there and
        // the base address gives no answer.
        auto course = CoursesWorld::threeCourses()[1];
        card_ = std::make_unique<CourseCard>(course, world_.courses, CourseCardServices::forApp(world_.courses));
        addAndMakeVisible(*card_);
        cover_ = std::make_unique<CoverArtImage>(std::string(unansweredBaseUrl) + "/courses/2/chapters/21/album-art");
        addAndMakeVisible(*cover_);
        world_.clock.runUntilIdle();
    }
    void resized() override
    {
        // The card goes first because the cover hangs 24 pixels below its bottom edge. At a width
        // of 375 the card gets 343, and its height is asked for at that same width.
        card_->setBounds(16, 16, getWidth() - 32, card_->preferredHeight(getWidth() - 32));
        cover_->setBounds(16, card_->getBottom() + 24, 120, 120);
    }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    CoursesWorld world_;
    std::unique_ptr<CourseCard> card_;
    std::unique_ptr<CoverArtImage> cover_;
};

const SceneRegistrar coursesTab({"courses-tab", 375, 751,
                                 [] { return std::make_unique<CoursesTabScene>(CoursesTabScene::Kind::catalogue); }});
// The constructor lays the screen out 751 high; resized then fits it to the 400 registered here.
const SceneRegistrar coursesTabEmpty({"courses-tab-empty", 375, 400,
                                      [] { return std::make_unique<CoursesTabScene>(CoursesTabScene::Kind::empty); }});
const SceneRegistrar courseCardDownloading({"course-card-downloading", 375, 751, [] {
                                                return std::make_unique<CoursesTabScene>(CoursesTabScene::Kind::downloading);
                                            }});
// One scene class serves both maps; the flag passed to threeChapters is all that differs.
const SceneRegistrar courseMap({"course-map", 375, 751, [] { return std::make_unique<CourseMapScene>(false); }});
const SceneRegistrar courseMapAllOpen({"course-map-all-open", 375, 751, [] { return std::make_unique<CourseMapScene>(true); }});
const SceneRegistrar coverFailed({"cover-failed", 375, 400, [] { return std::make_unique<CoverFailedScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
