#pragma once
// The results of a finished performance: the level's reward (four tension rods, or the chapter's
// drum head at the challenging level), the grade bar growing to the grade, the song and level,
// "Passed!" or "Try Again!", the section, timing and dynamic consistency cards in a scrolling box,
// and two buttons: "Continue" and "Restart" after a pass, "Retry" and "Back to menu" otherwise.
//
// Playing again starts the same level through the injected song start: a performance replaces this
// screen, practice of a picked section opens over it. A start that fails (it shows its own message)
// leaves this screen as it was.

#include "models/highway/note_highway_summary.h"
#include "runtime/AnimationController.h"
#include "runtime/Task.h"
#include "screens/results/results_view_factories.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/text_style.h"
#include "widgets/draggable_scroll_behavior.h"
#include "widgets/kelvanto_button.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

class AnimatedImageModel;
class ChapterTensionRodsWidget;
class CourseModel;
class SummaryDynamicConsistencyWidget;
class SummarySectionWidget;
class SummaryTimingWidget;

// What a new run of the level asks of the song start.
struct SongStartRequest {
    NoteHighwayMode mode = NoteHighwayMode::performance;
    Course course;
    Chapter chapter;
    Difficulty difficulty;
    std::optional<Midi> section;  // practice starts here
};

class HighwaySummaryScreen : public juce::Component, public runtime::TaskOwner {
public:
    // Prepares the song and returns its play-along screen, or null when preparing it failed (the
    // start then shows its own message). `context` is the screen that asks.
    using StartSong =
        std::function<runtime::Task<std::unique_ptr<juce::Component>>(juce::Component& context, SongStartRequest request)>;

    struct Dependencies {
        CourseModel& courses;
        runtime::Scheduler& scheduler;
        StartSong startSong;
        ResultsViewFactories views = {};
        // The app's animated pictures, for the rods' frames; none draws the rods still.
        const AnimatedImageModel* animatedImages = nullptr;
    };

    enum class CardKey { timing, dynamics };

    static inline const juce::Colour background{Theme::pageBackground};
    static constexpr int columnWidth = 360;
    static constexpr int topSpace = 32;
    static constexpr int gradeBarWidth = 300;
    static constexpr int gradeBarHeight = 42;  // the 18 high bar with 16 above and 8 below
    static constexpr float rodWidth = 66.0f, rodHeight = 104.0f;
    static constexpr int drumHeadSize = 100;
    static constexpr int boxMarginX = 16, boxMarginY = 24;
    static constexpr int listInset = 16;
    static constexpr int listEndGap = 48;
    static constexpr int cardGap = 8;
    static constexpr int topFadeHeight = 66, bottomFadeHeight = 128;
    static constexpr int buttonInset = 48;
    static constexpr float boxCornerRadius = 10.0f;
    static constexpr runtime::Milliseconds gradeDuration{1000};
    static constexpr runtime::Milliseconds gradeDelay{300};
    static constexpr runtime::Milliseconds scrollDelay{300};
    static constexpr runtime::Milliseconds scrollDuration{300};

    HighwaySummaryScreen(NoteHighwaySummary summary, Dependencies dependencies);
    ~HighwaySummaryScreen() override;

    const NoteHighwaySummary& summary() const { return summary_; }
    ChapterLevel level() const { return summary_.difficulty.level(); }
    juce::String resultText() const { return summary_.passed() ? "Passed!" : "Try Again!"; }
    // The grade bar's value now: grade x the animation / 0.8.
    double gradeBarValue() const;

    // Plays the level again: a performance without a section (replacing this screen), practice of
    // the section over it.
    runtime::Task<void> playSong(std::optional<Midi> section);
    // 300 ms later, scrolls the card list over 300 ms so that the card's top meets the list's top,
    // as far as the list scrolls.
    void scrollToItem(CardKey key);

    KelvantoButton& firstButton() { return first_; }
    KelvantoButton& secondButton() { return second_; }
    ChapterTensionRodsWidget* tensionRods() const { return rods_.get(); }
    juce::Component* drumHead() const { return drumHead_.get(); }
    SummarySectionWidget& sectionCard() { return *sectionCard_; }
    SummaryTimingWidget& timingCard() { return *timingCard_; }
    SummaryDynamicConsistencyWidget& dynamicsCard() { return *dynamicsCard_; }
    juce::Viewport& cardList() { return viewport_; }
    juce::Rectangle<int> cardBox() const { return box_; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class GradeBar : public juce::Component {
    public:
        explicit GradeBar(HighwaySummaryScreen& screen)
            : screen_(screen)
        {
            setInterceptsMouseClicks(false, false);
        }
        void paint(juce::Graphics& g) override;

    private:
        HighwaySummaryScreen& screen_;
    };

    // The list's fade at the box's top or bottom edge, from the box colour to transparent; it lets
    // the mouse through.
    class Fade : public juce::Component {
    public:
        explicit Fade(bool atTop)
            : atTop_(atTop)
        {
            setInterceptsMouseClicks(false, false);
        }
        void paint(juce::Graphics& g) override;

    private:
        bool atTop_;
    };

    void continuePressed();
    void backToMenuPressed();
    void layoutList();
    int rewardHeight() const;
    int scrollTargetPosition() const;

    NoteHighwaySummary summary_;
    Dependencies deps_;
    runtime::AnimationController controller_;
    runtime::Subscription controllerListening_;
    runtime::ScheduledWork gradeStart_;
    std::unique_ptr<ChapterTensionRodsWidget> rods_;
    std::unique_ptr<juce::Component> drumHead_;
    GradeBar gradeBar_;
    StyledText title_, description_, result_;
    juce::Rectangle<int> textArea_;
    juce::Rectangle<int> box_;
    ShadowPainter boxShadow_;
    juce::Viewport viewport_;
    juce::Component list_;
    DraggableScrollBehavior dragging_{viewport_};
    std::unique_ptr<SummarySectionWidget> sectionCard_;
    std::unique_ptr<SummaryTimingWidget> timingCard_;
    std::unique_ptr<SummaryDynamicConsistencyWidget> dynamicsCard_;
    Fade topFade_{true}, bottomFade_{false};
    KelvantoButton first_;
    KelvantoButton second_;
    runtime::AnimationController scroll_;
    runtime::Subscription scrollListening_;
    runtime::ScheduledWork scrollStart_;
    int scrollFrom_ = 0;
    CardKey scrollTarget_ = CardKey::timing;
    bool starting_ = false;
    bool leaving_ = false;
};

}  // namespace kelvanto
