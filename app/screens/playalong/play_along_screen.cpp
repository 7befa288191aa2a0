/*
 * Connects one song's holders to the clock, the highway, the left pane and the score column, and
 * turns changes in those holders into changes on screen. Playback changes fade the column, while
 * highway changes are watched for a summary, which starts the achievements work and then swaps
 * this screen for the results page. A static pointer leads other code to the screen on show, and a
 * newly built screen takes it over. Setup and teardown follow who reads whom: the clock is made
 * before the highway area and goes after it.
 */
#include "screens/playalong/play_along_screen.h"

#include "screens/app/navigator_keys.h"
#include "screens/playalong/highway_left_widget.h"
#include "screens/playalong/highway_presenter.h"
#include "screens/playalong/play_along_bars.h"
#include "screens/playalong/play_along_sheets.h"
#include "screens/playalong/results_page_factory.h"
#include "screens/playalong/scoring_widget.h"
#include "state/song_starter.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "state/sensors_model.h"
#include "widgets/highway/note_highway_area.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/page_routes.h"

namespace kelvanto {
namespace {

// A safe pointer turns null once its component is deleted, so current() cannot hand out a dead
// screen.
juce::Component::SafePointer<PlayAlongScreen>& playAlongKey()
{
    static juce::Component::SafePointer<PlayAlongScreen> key;
    return key;
}

// The score column over the highway: the grade bar (performance) over the counters.
class ScoreColumn : public juce::Component {
public:
    // The column owns neither view: the screen does, and destroys the column before them. gradeBar
    // is null outside performance or when no bar factory is set, and then takes no height.
    ScoreColumn(juce::Component* gradeBar, juce::Component& counters)
        : gradeBar_(gradeBar),
          counters_(counters)
    {
        // Clicks over the column fall through to the highway beneath it.
        setInterceptsMouseClicks(false, false);
        if (gradeBar_ != nullptr)
            addAndMakeVisible(*gradeBar_);
        addAndMakeVisible(counters_);
    }
    int preferredHeight() const
    {
        return (gradeBar_ != nullptr ? PlayAlongScreen::gradeBarHeight : 0) + ScoringWidget::preferredHeight();
    }
    void resized() override
    {
        auto area = getLocalBounds();
        if (gradeBar_ != nullptr)
            gradeBar_->setBounds(area.removeFromTop(PlayAlongScreen::gradeBarHeight));
        counters_.setBounds(area.removeFromTop(ScoringWidget::preferredHeight()));
    }

private:
    juce::Component* gradeBar_;
    juce::Component& counters_;
};

}  // namespace

PlayAlongScreen* PlayAlongScreen::current()
{
    return playAlongKey().getComponent();
}

std::function<void()>& PlayAlongScreen::backNavigation()
{
    static std::function<void()> action;
    return action;
}

// viewHolders_ keeps references into what holders_ and services_ hold, and leftPane_ takes its
// scheduler from services_, so those two must stay declared first in the class. The achievements
// callback captures this and must not be called after the screen has gone.
PlayAlongScreen::PlayAlongScreen(SongHolders holders, Services services)
    : holders_(std::move(holders)),
      services_(std::move(services)),
      viewHolders_{*holders_.highway,
                   *holders_.playback,
                   *holders_.duration,
                   services_.notes,
                   services_.courses,
                   services_.drumKits,
                   services_.hover,
                   services_.scheduler,
                   [this](std::optional<NoteHighwaySummary> summary) { return calculateAchievements(std::move(summary)); }},
      leftPane_(services_.scheduler),
      columnOpacity_(services_.scheduler, columnFade, 1.0)
{
    setOpaque(true);
    playAlongKey() = this;
    if (services_.sensors != nullptr)
        services_.sensors->playAlong = true;

    // The clock moves before the area looks at each frame.
    clock_ = std::make_unique<NoteHighwayClock>(*holders_.duration, *holders_.playback, *holders_.highway, services_.notes,
                                                services_.scheduler, services_.wallClock);
    area_ = std::make_unique<NoteHighwayArea>(
        NoteHighwayArea::Holders{*holders_.highway, *holders_.duration, NoteHighwayArea::clockTime(*clock_), services_.hover,
                                 services_.drumKits, &services_.drumKits, services_.scheduler});
    addAndMakeVisible(*area_);

    HighwayBottomWidget::Actions actions;
    // The sheets are looked up at each press, so a set swapped in later is the one used; an empty
    // function makes the press do nothing.
    actions.openTempoSheet = [this] {
        if (auto& sheets = playAlongSheets(); sheets.openTempo)
            sheets.openTempo(leftPane_, *holders_.highway, *holders_.playback);
    };
    actions.openVolumeSheet = [this] {
        if (auto& sheets = playAlongSheets(); sheets.openVolume)
            sheets.openVolume(leftPane_, *holders_.playback);
    };
    actions.closePlayAlong = [this] { close(); };
    auto left = std::make_unique<HighwayLeftWidget>(viewHolders_, std::move(actions));
    // Ownership moves into the route on the next line, so a plain pointer is kept for
    // leftWidget().
    leftWidget_ = left.get();
    leftPane_.setInitialRoute(std::make_unique<ApplePageRoute>(std::move(left), false));
    addAndMakeVisible(leftPane_);
    kelvanto_app::leftHighwayKey() = &leftPane_;

    if (holders_.highway->mode() == NoteHighwayMode::performance && playAlongBars().gradeBar)
        gradeBar_ = playAlongBars().gradeBar(*holders_.highway);
    counters_ = std::make_unique<ScoringWidget>(*holders_.highway, services_.scheduler);
    column_ = std::make_unique<ScoreColumn>(gradeBar_.get(), *counters_);
    addAndMakeVisible(*column_);

    opacityListener_ = columnOpacity_.addListener([this] { column_->setAlpha(static_cast<float>(columnOpacity_.value())); });
    playbackListener_ = holders_.playback->addListener([this] {
        const double target = holders_.playback->isFinished() ? 0.0 : 1.0;
        // A notification that leaves the finished state unchanged must not start the fade again.
        // The first finish moves the target from 1.0 to 0.0; later ones find 0.0 and do nothing
        // until playback is no longer finished.
        if (target != columnTarget_) {
            columnTarget_ = target;
            columnOpacity_.animateTo(target);
        }
    });
    highwayListener_ = holders_.highway->addListener([this] { highwayChanged(); });
}

PlayAlongScreen::~PlayAlongScreen()
{
    // Comes first, while the members that a waiting openResults would use still exist.
    abandonTasks();
    if (services_.sensors != nullptr)
        services_.sensors->playAlong = false;
    // A newer song's registration stays, and so does its playback: only this screen's song (or,
    // with none registered, whatever still plays) is cleared and stopped.
    if (SongStarter::endRouting(*holders_.highway) && services_.stopSong)
        services_.stopSong();
    // A newer screen may have registered itself before this one goes, and its entry must stay.
    if (playAlongKey() == this)
        playAlongKey() = nullptr;
    // The views go before the holders they read.
    highwayListener_.reset();
    playbackListener_.reset();
    opacityListener_.reset();
    // The column goes first because it points at the counters and the grade bar.
    column_.reset();
    counters_.reset();
    gradeBar_.reset();
    area_.reset();
    clock_.reset();
}

int PlayAlongScreen::columnWidth() const
{
    return holders_.highway->mode() == NoteHighwayMode::performance ? performanceColumnWidth : practiceColumnWidth;
}

runtime::Task<void> PlayAlongScreen::calculateAchievements(std::optional<NoteHighwaySummary> summary)
{
    // The service's own function wins when set, else the course model does the work. The left
    // pane's callback and openResults both come through here.
    if (services_.calculateAchievements)
        return services_.calculateAchievements(*holders_.highway, std::move(summary));
    return services_.courses.calculateAchievements(services_.notes, *holders_.highway, std::move(summary));
}

bool PlayAlongScreen::close()
{
    return Navigator::closeRouteHolding(*this);
}

// Runs on every highway change, so resultsOpening_ acts as a latch: the first change with a
// summary opens the results, further ones return early, and a change without a summary releases
// it.
void PlayAlongScreen::highwayChanged()
{
    const auto& summary = holders_.highway->summary();
    if (!summary) {
        // A reset began a new run: its end opens the results again.
        resultsOpening_ = false;
        return;
    }
    if (resultsOpening_)
        return;
    // Set before the call, so a highway change raised during openResults cannot open a second
    // page.
    resultsOpening_ = true;
    static_cast<void>(openResults(*summary));
}

// The summary is taken by value because the highway's own may be reset while the task waits.
runtime::Task<void> PlayAlongScreen::openResults(NoteHighwaySummary summary)
{
    // The upload and the rewards first; the finished highway stays on show meanwhile.
    co_await calculateAchievements(summary);
    // Counted once the achievements are done but before the page is checked, so a run whose page
    // cannot be shown counts too.
    ++resultsOpened_;
    auto& courses = services_.courses;
    // Copies, because the page's actions run after this screen and its holders may be gone; for
    // the same reason they do not capture this.
    const Course course = holders_.highway->course();
    const Chapter chapter = holders_.highway->chapter();
    const ChapterLevel level = holders_.highway->difficulty().level();
    ResultsPageActions actions;
    actions.leave = [&courses](juce::Component& page) {
        Navigator::closeRouteHolding(page);
        courses.songEnded();
    };
    actions.replay = [course, chapter, level](juce::Component& page, std::optional<Midi> section) {
        static_cast<void>(HighwayPresenter::playAgain(page, course, chapter, level, std::move(section)));
    };
    auto page = resultsPageFactory()(summary, std::move(actions));
    // The factory may build nothing, or the screen may have left its navigator during the wait.
    // The screen then stays as it is, and the latch prevents another try until the summary is
    // cleared.
    if (page == nullptr || Navigator::nearest(*this) == nullptr) {
        juce::Logger::writeToLog("The results of the performance have no page to show on");
        co_return;
    }
    PushOptions options;
    options.replace = true;
    options.showModal = true;
    // Replacing this screen disposes it: nothing of it is touched after the push.
    static_cast<void>(KelvantoNavigator::push(*this, std::move(page), options));
}

void PlayAlongScreen::paint(juce::Graphics& g)
{
    g.fillAll(background);
    g.setColour(dividerColour);
    g.fillRect(leftPaneWidth, 0, dividerWidth, getHeight());
}

void PlayAlongScreen::resized()
{
    leftPane_.setBounds(0, 0, leftPaneWidth, getHeight());
    const auto highwayArea = getLocalBounds().withTrimmedLeft(leftPaneWidth + dividerWidth);
    area_->setBounds(highwayArea);
    // Never wider than the highway area: at the smallest window the column would reach into the
    // left pane and past the window's edge.
    const int width = std::min(columnWidth(), highwayArea.getWidth());
    // In a window 1000 wide the highway area starts at 376 and is 624 wide, so the 616 column
    // starts at 688 - 308 = 380. At 900 wide only 524 remain, and the column shrinks to that. The
    // cast holds because column_ is only ever given a ScoreColumn.
    column_->setBounds(highwayArea.getCentreX() - width / 2, 0, width, static_cast<ScoreColumn&>(*column_).preferredHeight());
}

// The route can be found only once the screen sits in a navigator, so the guard is set here and
// not in the constructor.
void PlayAlongScreen::parentHierarchyChanged()
{
    // Back navigation never closes the play-along: it is left through its own controls. Escape
    // stops the song instead, as the program's Escape does when the window gets it.
    if (auto* navigator = Navigator::nearest(*this))
        if (auto* route = navigator->routeHolding(*this))
            route->setPopGuard([] {
                // Read at the moment of the back press, so an action set after the screen was
                // built still applies.
                if (const auto& stop = backNavigation())
                    stop();
                return false;
            });
}

}  // namespace kelvanto
