// The course rewards: the drum head as its new rods appear and once they stand, a locked drum head,
// the key row with a new key, and the reward dialogs for two new rods and a first key.
#include "scenes_courses.h"

#include "scene_registry.h"
#include "screens/courses/earned_achievement_screen.h"
#include "utils/styles/theme.h"
#include "widgets/rewards/chapter_drum_head_widget.h"
#include "widgets/rewards/drum_head_widget.h"
#include "widgets/rewards/drum_keys_widget.h"

namespace kelvanto::scenes {

namespace {

// Shows one drum head at a chosen moment of its animation. The constructor builds the widget,
// gives it a size and then lets `elapsed` pass, so the scene is already at that moment when it is
// handed over. The same values with 0 ms and with 2500 ms give the start and the settled picture.
class DrumHeadScene : public juce::Component {
public:
    DrumHeadScene(DrumHeadWidget::Values values, runtime::Milliseconds elapsed)
    {
        widget_ = std::make_unique<DrumHeadWidget>(std::move(values));
        addAndMakeVisible(*widget_);
        widget_->setBounds(0, 0, 375, 440);
        // Comes last, after the widget is a visible child with real bounds, so the time passes for
        // a widget that is already laid out.
        world_.runFor(elapsed);
    }
    // Replaces the constructor's bounds once the scene gets a size of its own. JUCE calls this
    // only after that, so `widget_` is already set.
    void resized() override { widget_->setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    // Declared before the widget, so it is built first and destroyed last. Swapping the two
    // members would leave the widget alive after its world is gone.
    CoursesWorld world_;
    std::unique_ptr<DrumHeadWidget> widget_;
};

// The same pattern for the key row: build, size, then run the clock. `earned` and `added` go in
// separately, so a row of one old and one new key is (1, 1), not (2, 1).
class DrumKeysScene : public juce::Component {
public:
    DrumKeysScene(std::int64_t earned, std::int64_t added, runtime::Milliseconds elapsed)
    {
        // Only the two counts are named here; key size and alignment keep the defaults of
        // `Values`, unlike in AchievementBadgesScene, which sets them.
        widget_ = std::make_unique<DrumKeysWidget>(DrumKeysWidget::Values{.earnedKeys = earned, .newKeys = added});
        addAndMakeVisible(*widget_);
        widget_->setBounds(0, 0, 375, 200);
        world_.runFor(elapsed);
    }
    void resized() override { widget_->setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    CoursesWorld world_;
    std::unique_ptr<DrumKeysWidget> widget_;
};

// Shows the reward dialog for new rods, a new key or both. An empty optional stands for a reward
// that is not given, which is different from passing 0. The chapter has to be complete before the
// screen is built from it.
class RewardDialogScene : public juce::Component {
public:
    RewardDialogScene(std::optional<std::int64_t> rods, std::optional<std::int64_t> keys)
    {
        // `auto` makes a copy, so the counts changed below belong to this scene alone.
        auto chapter = CoursesWorld::threeChapters(false)[0];
        chapter.earnedBasicTensionRods = 1;
        chapter.earnedModerateTensionRods = 0;
        // Runs before the screen is built, with the same chapter whose cover address the screen
        // receives.
        world_.rememberAlbumArt({chapter});
        screen_ = std::make_unique<EarnedAchievementScreen>(chapter, 0, 0, chapter.coverArt(unansweredBaseUrl), rods, keys);
        addAndMakeVisible(*screen_);
        screen_->setBounds(0, 0, 831, 751);
        // 2500 ms is also what the settled drum head and key scenes use, so these pictures are
        // taken at the same age.
        world_.runFor(runtime::Milliseconds(2500));
    }
    void resized() override { screen_->setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    CoursesWorld world_;
    std::unique_ptr<EarnedAchievementScreen> screen_;
};

// The Challenging level's tile flipping from grey to the cover, caught at `elapsed`.
class TileFlipScene : public juce::Component {
public:
    explicit TileFlipScene(runtime::Milliseconds elapsed)
    {
        // Taken with `true` here, while the reward dialog takes its chapter with `false` and then
        // sets its own rod counts.
        auto chapter = CoursesWorld::threeChapters(true)[0];
        world_.rememberAlbumArt({chapter});
        tile_ = std::make_unique<AnimatedChapterDrumHeadWidget>(chapter.coverArt(unansweredBaseUrl), true);
        addAndMakeVisible(*tile_);
        // There is no resized() in this scene, so these bounds stay. In the 200 x 140 picture they
        // centre the tile: 50 points left and right, 20 above and below.
        tile_->setBounds(50, 20, 100, 100);
        world_.runFor(elapsed);
    }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    CoursesWorld world_;
    std::unique_ptr<AnimatedChapterDrumHeadWidget> tile_;
};

// The small pictures of the Activity tab's achievement rows: an earned drum head (100 x 56) and a
// course's keys (20 x 50, centred), each in an 88-point white row.
class AchievementBadgesScene : public juce::Component {
public:
    AchievementBadgesScene()
    {
        auto chapter = CoursesWorld::threeChapters(true)[0];
        world_.rememberAlbumArt({chapter});
        // Eight earned rods and no new ones, together with `drumHeadEarned`, describe a finished
        // head with nothing left to add.
        head_ = std::make_unique<DrumHeadWidget>(DrumHeadWidget::Values{.width = 100,
                                                                        .height = 56,
                                                                        .newRods = 0,
                                                                        .earnedRods = 8,
                                                                        .coverArtUrl = chapter.coverArt(unansweredBaseUrl),
                                                                        .drumHeadEarned = true});
        keys_ = std::make_unique<DrumKeysWidget>(DrumKeysWidget::Values{.earnedKeys = 2,
                                                                        .newKeys = 0,
                                                                        .keyWidth = 20.0f,
                                                                        .keyHeight = 50.0f,
                                                                        .alignment = DrumKeysWidget::Alignment::centre});
        addAndMakeVisible(*head_);
        addAndMakeVisible(*keys_);
        // The children have no bounds yet while this time passes; they get them in resized().
        world_.runFor(runtime::Milliseconds(2500));
    }
    void resized() override
    {
        // At a width of 375 the head runs from x 259 to 359, flush with the right edge of the
        // white row (16 + 343). Its bounds take the row's full 88 points although the head itself
        // is 56 high.
        head_->setBounds(getWidth() - 116, 16, 100, 88);
        // At a width of 375 this spans x 257 to 361, so its middle, 309, is the middle of the head
        // above. The 16 added to the row's top of 128 centres 56 points in 88. Change the rows in
        // paint() and these numbers must follow.
        keys_->setBounds(getWidth() - 118, 128 + 16, 104, 56);
    }
    // JUCE paints a parent before its children, so the white rows lie under the pictures. They
    // cover y 16 to 104 and 128 to 216.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(Theme::pageBackground);
        g.setColour(Theme::white);
        g.fillRoundedRectangle(16.0f, 16.0f, static_cast<float>(getWidth()) - 32.0f, 88.0f, 10.0f);
        g.fillRoundedRectangle(16.0f, 128.0f, static_cast<float>(getWidth()) - 32.0f, 88.0f, 10.0f);
    }

private:
    CoursesWorld world_;
    std::unique_ptr<DrumHeadWidget> head_;
    std::unique_ptr<DrumKeysWidget> keys_;
};

// The course page's key footer before the first key and with two keys.
class KeyFootersScene : public juce::Component {
public:
    KeyFootersScene()
    {
        // One footer each for 0, 2 and 3 keys, stacked in this order.
        for (const std::int64_t keys : {0, 2, 3}) {
            footers_.push_back(std::make_unique<DrumKeyBottomWidget>(keys));
            addAndMakeVisible(*footers_.back());
        }
        // No moment in an animation is wanted here, so the clock runs until it is idle instead of
        // for a fixed time.
        world_.clock.runUntilIdle();
    }
    void resized() override
    {
        int y = 16;
        for (auto& footer : footers_) {
            const int width = getWidth() - 32;
            // The height depends on the width, so the width is settled first: 343 for a 375-point
            // scene. The next footer starts 16 points below this one's bottom, which is why the
            // bounds must be set before getBottom() is read. A footer 200 high at y 16 puts the
            // next at 232.
            footer->setBounds(16, y, width, footer->preferredHeight(width));
            y = footer->getBottom() + 16;
        }
    }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::pageBackground); }

private:
    CoursesWorld world_;
    std::vector<std::unique_ptr<DrumKeyBottomWidget>> footers_;
};

// Shared by the start and the settled scene, so those two pictures differ in elapsed time alone.
// The head's 282 points are less than the 440 of the scene's bounds.
DrumHeadWidget::Values openThreePlusTwo()
{
    return {
        .width = 375, .height = 282, .newRods = 2, .earnedRods = 3, .coverArtUrl = "", .drumHeadEarned = false, .locked = false};
}

// Each registrar gives a name, a picture size and a function that builds the scene. Every call
// makes a new scene with its own world, so no clock is shared between pictures. Tests look a scene
// up by its name, so a renamed scene must be renamed there too.
const SceneRegistrar drumHeadStart({"drumhead-e3n2-0ms", 375, 440, [] {
                                        return std::make_unique<DrumHeadScene>(openThreePlusTwo(), runtime::Milliseconds(0));
                                    }});
const SceneRegistrar drumHeadSettled({"drumhead-e3n2-2500ms", 375, 440, [] {
                                          return std::make_unique<DrumHeadScene>(openThreePlusTwo(), runtime::Milliseconds(2500));
                                      }});
const SceneRegistrar drumHeadLocked({"drumhead-locked", 375, 440, [] {
                                         return std::make_unique<DrumHeadScene>(
                                             DrumHeadWidget::Values{
                                                 .width = 375, .height = 282, .newRods = 0, .earnedRods = 0, .locked = true},
                                             runtime::Milliseconds(2500));
                                     }});
const SceneRegistrar keysOnePlusOne({"keys-e1n1", 375, 200,
                                     [] { return std::make_unique<DrumKeysScene>(1, 1, runtime::Milliseconds(2500)); }});
// The four flip scenes share one class and size and differ only in the time they are caught at: 0,
// 450, 700 and 1000 ms.
const SceneRegistrar tileFlipStart({"tile-flip-0ms", 200, 140,
                                    [] { return std::make_unique<TileFlipScene>(runtime::Milliseconds(0)); }});
const SceneRegistrar tileFlipHalf({"tile-flip-450ms", 200, 140,
                                   [] { return std::make_unique<TileFlipScene>(runtime::Milliseconds(450)); }});
const SceneRegistrar tileFlipLate({"tile-flip-700ms", 200, 140,
                                   [] { return std::make_unique<TileFlipScene>(runtime::Milliseconds(700)); }});
const SceneRegistrar tileFlipEnd({"tile-flip-1000ms", 200, 140,
                                  [] { return std::make_unique<TileFlipScene>(runtime::Milliseconds(1000)); }});
// The height of 232 is the second row's bottom, 216, plus a margin of 16.
const SceneRegistrar achievementBadges({"achievement-badges", 375, 232,
                                        [] { return std::make_unique<AchievementBadgesScene>(); }});
const SceneRegistrar keyFooters({"keys-footer", 375, 760, [] { return std::make_unique<KeyFootersScene>(); }});
const SceneRegistrar rewardRods({"reward-rods2", 831, 751, [] { return std::make_unique<RewardDialogScene>(2, std::nullopt); }});
const SceneRegistrar rewardKey({"reward-key1", 831, 751, [] { return std::make_unique<RewardDialogScene>(std::nullopt, 1); }});

}  // namespace
}  // namespace kelvanto::scenes
