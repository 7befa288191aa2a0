// The play-along screen at the smallest window (831 x 751): practice paused mid-song with the
// transport showing (and with the tempo sheet open in the left pane, or the section strip), a performance mid-song with its grade bar, a performance's count-in; the left
// pane alone, the bottom panel while paused, and the counters after a streak.
#include "scene_registry.h"

#include "support/play_along_world.h"

#include "screens/playalong/highway_bottom_widget.h"
#include "screens/playalong/highway_left_widget.h"
#include "screens/playalong/play_along_sheets.h"
#include "screens/playalong/scoring_widget.h"
#include "widgets/highway/note_highway_area.h"

namespace kelvanto::scenes {
namespace {

using testing::PlayAlongWorld;

// Strokes on the song's drum notes from `from` to `until` seconds, on time except every
// `offEvery`-th (late by twice the window) and the kicks of `missKicksBefore` (left to be missed).
void playSome(PlayAlongWorld& world, double from, double until, int offEvery, double missKicksBefore = 0.0)
{
    const double w = world.highway->hitWindow();
    int k = 0;
    const auto midis = world.highway->midis();
    for (const auto& midi : midis) {
        if (!midi.isDrum() || midi.start < from || midi.start >= until || (midi.note == 36 && midi.start < missKicksBefore))
            continue;
        ++k;
        world.strike(midi.note, offEvery > 0 && k % offEvery == 0 ? midi.start + 2 * w : midi.start);
    }
}

enum class ScreenState { practicePaused, practiceSheet, practiceLoop, performancePlaying, countIn };

class PlayAlongScene : public juce::Component {
public:
    explicit PlayAlongScene(ScreenState state, int width = 831, int height = 751)
        : world_(state == ScreenState::performancePlaying || state == ScreenState::countIn ? NoteHighwayMode::performance
                                                                                           : NoteHighwayMode::practice)
    {
        auto& screen = world_.makeScreen();
        screen.highwayArea().setDisplayScale(1.0);
        addAndMakeVisible(screen);
        screen.setBounds(0, 0, width, height);
        // The first frame presses play: the count-in runs its four seconds.
        world_.run(16);
        if (state == ScreenState::countIn) {
            world_.run(2400);
            return;
        }
        world_.run(4100);
        playSome(world_, 0.0, 3.5, state == ScreenState::performancePlaying ? 7 : 0, 1.5);
        world_.playSongTime(0.0, 3.4);
        world_.run(120);
        if (state != ScreenState::performancePlaying) {
            world_.playback->pausePressed();
            world_.run(400);
        }
        if (state == ScreenState::practiceLoop) {
            world_.playback->loopPressed();
            world_.run(400);
        }
        if (state == ScreenState::practiceSheet) {
            playAlongSheets().openTempo(screen.leftPane(), *world_.highway, *world_.playback);
            world_.run(400);
        }
    }
    ~PlayAlongScene() override { world_.screen.reset(); }
    void resized() override { world_.screen->setBounds(getLocalBounds()); }

private:
    PlayAlongWorld world_;
};

const SceneRegistrar practice({"playalong-practice", 831, 751,
                               [] { return std::make_unique<PlayAlongScene>(ScreenState::practicePaused); }});
// A large window: the tall pane with the cover above the song's details.
const SceneRegistrar practiceLarge({"playalong-practice-1400x1000", 1400, 1000,
                                    [] { return std::make_unique<PlayAlongScene>(ScreenState::practicePaused, 1400, 1000); }});
const SceneRegistrar practiceSheet({"playalong-practice-sheet", 831, 751,
                                    [] { return std::make_unique<PlayAlongScene>(ScreenState::practiceSheet); }});
// The section strip open at the smallest window: the cards that run past the pane's edge keep
// their times and names in view.
const SceneRegistrar practiceLoop({"playalong-practice-loop", 831, 751,
                                   [] { return std::make_unique<PlayAlongScene>(ScreenState::practiceLoop); }});
const SceneRegistrar performance({"playalong-performance", 831, 751,
                                  [] { return std::make_unique<PlayAlongScene>(ScreenState::performancePlaying); }});
const SceneRegistrar countIn({"playalong-countin", 831, 751,
                              [] { return std::make_unique<PlayAlongScene>(ScreenState::countIn); }});

// One of the screen's parts on its own, over the world's holders.
template <typename View> class PartScene : public juce::Component {
public:
    using Make = std::function<std::unique_ptr<View>(PlayAlongWorld&)>;
    PartScene(NoteHighwayMode mode, const std::function<void(PlayAlongWorld&)>& setup, const Make& make)
        : world_(mode)
    {
        setup(world_);
        view_ = make(world_);
        addAndMakeVisible(*view_);
    }
    ~PartScene() override { view_.reset(); }
    void resized() override
    {
        view_->setBounds(getLocalBounds());
        world_.run(400);
    }

private:
    PlayAlongWorld world_;
    std::unique_ptr<View> view_;
};

const SceneRegistrar leftPane({"left-pane", 375, 751, [] {
                                   return std::make_unique<PartScene<HighwayLeftWidget>>(
                                       NoteHighwayMode::practice,
                                       [](PlayAlongWorld& world) {
                                           world.duration->timeUpdated({42.0, 183.0, 0.0, 0.0}, world.highway);
                                       },
                                       [](PlayAlongWorld& world) {
                                           return std::make_unique<HighwayLeftWidget>(world.viewHolders(),
                                                                                      HighwayBottomWidget::Actions{});
                                       });
                               }});

const SceneRegistrar bottomPaused({"bottom-panel-paused", 375, 420, [] {
                                       return std::make_unique<PartScene<HighwayBottomWidget>>(
                                           NoteHighwayMode::practice,
                                           [](PlayAlongWorld& world) {
                                               world.duration->timeUpdated({42.0, 183.0, 0.0, 0.0}, world.highway);
                                           },
                                           [](PlayAlongWorld& world) {
                                               return std::make_unique<HighwayBottomWidget>(world.viewHolders(),
                                                                                            HighwayBottomWidget::Actions{});
                                           });
                                   }});

const SceneRegistrar
    countersStreak({"counters-streak", 521, 110, [] {
                        return std::make_unique<PartScene<ScoringWidget>>(
                            NoteHighwayMode::practice, [](PlayAlongWorld& world) { playSome(world, 0.0, 4.0, 9); },
                            [](PlayAlongWorld& world) { return std::make_unique<ScoringWidget>(*world.highway, world.clock); });
                    }});

}  // namespace
}  // namespace kelvanto::scenes
