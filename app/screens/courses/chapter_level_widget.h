#pragma once
// The pages of a chapter's popover, one per level.
// - ChapterLevelWidget, an open level: the level's reward gauge (its rods, or the Challenging
//   level's drum head tile), "Statistics", and "Perform" and "Practice", which start the level's
//   song on the play-along. While the song is being prepared a spinner stands in for the two
//   buttons; when the play-along closes (or never opened) the program leaves the song mode and the
//   kit preset chosen before is loaded again. One song start runs at a time, and one statistics
//   sheet: a tap during either is ignored.
// - ChapterLevelLockedWidget, a closed level: a lock and what opens it.

#include "models/database/chapter.h"
#include "models/database/chapter_level.h"
#include "models/database/course.h"
#include "models/highway/midi.h"
#include "runtime/Task.h"
#include "screens/courses/chapter_services.h"
#include "utils/styles/text_style.h"
#include "widgets/pressable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class ActivitySpinner;
class KelvantoButton;
class TextButton;

// The rounded box with the light radial gradient both page kinds sit in.
void paintLevelPageBox(juce::Graphics& g, juce::Rectangle<float> box);

class ChapterLevelWidget : public juce::Component {
public:
    static constexpr float sideInset = 16.0f;
    static constexpr float cornerRadius = 10.0f;
    static constexpr float gaugeScale = 9.0f / 11.0f;
    static constexpr int buttonsHeight = 98;
    static constexpr int statisticsHeight = 44;
    // One rod of the Basic and Moderate gauge, a row of four.
    static constexpr float rodWidth = 66.0f, rodHeight = 104.0f;
    static constexpr const char* statisticsFailure = "Could not show statistics, please try again";

    ChapterLevelWidget(Course course, Chapter chapter, ChapterLevel level, ChapterServices services);
    ~ChapterLevelWidget() override;

    ChapterLevel level() const { return level_; }
    // A song is being prepared or the statistics are being fetched.
    bool isLoading() const { return songStarting_ || statisticsFetching_; }
    bool isStartingSong() const { return songStarting_; }

    // "Perform" (performance) and "Practice" (practice): start the song, show the play-along over the
    // whole window, and when it is over stop the song mode and restore the kit preset. Ignored
    // while a start runs.
    runtime::Task<void> playSong(NoteHighwayMode mode);
    // "Statistics": fetch the chapter's results and open the statistics sheet, or tell the player
    // it failed. Ignored while a fetch runs or its sheet is open.
    runtime::Task<void> showStatistics();

    juce::Component* gauge() const { return gauge_.get(); }
    KelvantoButton& performButton() const { return *perform_; }
    TextButton& practiceButton() const { return *practice_; }
    Pressable& statisticsButton() const;
    ActivitySpinner* spinner() const { return spinner_.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class StatisticsButton;

    void updateLoading();

    Course course_;
    Chapter chapter_;
    ChapterLevel level_;
    ChapterServices services_;
    bool songStarting_ = false;
    bool statisticsFetching_ = false;
    bool statisticsOpen_ = false;
    std::unique_ptr<juce::Component> gauge_;
    std::unique_ptr<StatisticsButton> statistics_;
    std::unique_ptr<KelvantoButton> perform_;
    std::unique_ptr<TextButton> practice_;
    std::unique_ptr<ActivitySpinner> spinner_;
};

class ChapterLevelLockedWidget : public Pressable {
public:
    static constexpr float innerInset = 48.0f;
    static constexpr float outerInset = 16.0f;
    static constexpr float cornerRadius = 8.0f;
    static constexpr float lockGap = 24.0f;
    static constexpr const char* lockKey = "assets/images/courses/level-lock.png";

    ChapterLevelLockedWidget(ChapterLevel level, bool recentlyUnlocked, std::function<void()> onUnlockedPressed);

    ChapterLevel level() const { return level_; }
    // "Earn at least 3 tension rods in Basic level to unlock.", or "MODERATE DIFFICULTY UNLOCKED"
    // once the level has been opened recently.
    juce::String text() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    ChapterLevel level_;
    bool recentlyUnlocked_;
    StyledText text_;
};

}  // namespace kelvanto
