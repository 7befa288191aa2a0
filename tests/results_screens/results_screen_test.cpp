// The results screen: its four grade and level cases (texts, buttons, reward), the grade bar's
// growth, the ways out (continue, back to menu, retry or restart replacing it, practice over it), a
// failed start that leaves it as it was, and the scroll to an opened card.
#include "results_screens/results_fixture.h"
#include "screens/playalong/play_along_app_views.h"
#include "screens/results/summary_section_widget.h"
#include "services/analytics/analytics_controller.h"
#include "widgets/results/chapter_tension_rods_widget.h"
#include "widgets/results/summary_dynamic_consistency_widget.h"
#include "widgets/results/summary_timing_widget.h"
#include "widgets/rewards/chapter_drum_head_widget.h"

#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace std::chrono_literals;
using testing_support::ResultsFixture;
using testing_support::resultsSummary;
using testing_support::tap;

// The drum head maker records what it was asked for.
struct DrumHeadRequests {
    // One entry is added per drum head the screen asks for, so the list shows both how often the
    // maker ran and which flag it was given.
    std::vector<bool> earned;
    ResultsViewFactories views()
    {
        // The other makers stay unset here and are filled in by the fixture. The lambda holds
        // `this`, so this object must stay where it is while a screen can still ask for a drum
        // head.
        ResultsViewFactories views;
        views.drumHead = [this](const Chapter&, bool isEarned) {
            earned.push_back(isEarned);
            // A plain component is enough: the test checks that the screen holds a drum head, not
            // what it looks like.
            return std::make_unique<juce::Component>();
        };
        return views;
    }
};

TEST(HighwaySummaryScreen, GradeAndLevelChooseTheRewardTheVerdictAndTheButtons)
{
    // A row sets either `rods` or `drumHeadEarned` and leaves the other empty; the loop picks its
    // reward checks by whether `rods` has a value.
    struct Case {
        double grade;
        const char* level;
        std::optional<int> rods;  // the rods' reward, or the drum head's
        std::optional<bool> drumHeadEarned;
        const char* verdict;
        const char* first;
        const char* second;
        double barValue;  // once grown
    };
    // The same grade of 0.7 passes on Basic and fails on Challenging, so the verdict depends on
    // the level too. A failed Moderate run still gets its rods. The bar's value is the grade
    // divided by 0.8: 0.7 gives 0.875, and 0.85 gives 1.0625, so a value above 1 is kept and not
    // cut off.
    const Case cases[] = {
        {0.7, "Basic", 3, std::nullopt, "Passed!", "Continue", "Restart", 0.875},
        {0.7, "Challenging", std::nullopt, false, "Try Again!", "Retry", "Back to menu", 0.875},
        {0.6, "Moderate", 3, std::nullopt, "Try Again!", "Retry", "Back to menu", 0.75},
        {0.85, "Challenging", std::nullopt, true, "Passed!", "Continue", "Restart", 1.0625},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.grade << " " << c.level);
        // A new fixture for each row starts the clock at zero and leaves no screen or recorded
        // request from the row before.
        ResultsFixture fixture;
        DrumHeadRequests drumHeads;
        auto& screen = fixture.open(resultsSummary(c.grade, c.level), drumHeads.views());
        EXPECT_EQ(screen.resultText(), c.verdict);
        EXPECT_EQ(screen.firstButton().options().title, c.first);
        EXPECT_EQ(screen.firstButton().options().style, KelvantoButtonStyle::primarySummary);
        EXPECT_EQ(screen.secondButton().options().title, c.second);
        EXPECT_EQ(screen.secondButton().options().style, KelvantoButtonStyle::secondary);
        if (c.rods) {
            ASSERT_NE(screen.tensionRods(), nullptr);
            EXPECT_EQ(screen.tensionRods()->tensionRods(), *c.rods);
            EXPECT_TRUE(screen.tensionRods()->isAnimated());
            EXPECT_EQ(screen.drumHead(), nullptr);
            EXPECT_TRUE(drumHeads.earned.empty());
        } else {
            EXPECT_EQ(screen.tensionRods(), nullptr);
            ASSERT_NE(screen.drumHead(), nullptr);
            // Comparing whole vectors checks the count as well as the flag: a second drum head
            // built for the same screen would fail here.
            EXPECT_EQ(drumHeads.earned, std::vector<bool>{*c.drumHeadEarned});
        }
        // `open` has run a single 16 ms frame, so the bar has not begun to grow. The 1400 ms that
        // follow run as 88 frames, 1408 ms, which is past the end of the growth.
        EXPECT_EQ(screen.gradeBarValue(), 0.0);
        fixture.play(1400ms);
        EXPECT_NEAR(screen.gradeBarValue(), c.barValue, 1e-9);
    }
}

TEST(HighwaySummaryScreen, AFailedChallengingRunShowsThePlainUnearnedTileFromTheStart)
{
    ResultsFixture fixture;
    // The app's own views are used in place of the recording maker, since the cast below needs a
    // real `ChapterDrumHeadWidget`.
    auto& screen = fixture.open(resultsSummary(0.7, "Challenging"), appResultsViews());
    auto* tile = dynamic_cast<ChapterDrumHeadWidget*>(screen.drumHead());
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->isEarned());
    // Grey inside the white border, at once and after the time an earned tile takes to turn.
    for (const auto wait : {0ms, 1400ms}) {
        // With 0 ms no frame runs and pending tasks alone are finished, so the first picture shows
        // the tile as `open` left it.
        fixture.play(wait);
        const auto picture = screen.drumHead()->createComponentSnapshot(screen.drumHead()->getLocalBounds(), true, 1.0f);
        // The snapshot is taken at scale 1 from the widget's local bounds, so a point of the tile
        // is also a pixel of the picture. Twelve pixels in from the corner lands past the border.
        const auto inner = tile->tileBounds().getTopLeft().toInt() + juce::Point<int>(12, 12);
        EXPECT_EQ(picture.getPixelAt(inner.x, inner.y).getARGB(), ChapterDrumHeadWidget::tileGrey.getARGB())
            << wait.count() << " ms";
    }
}

TEST(HighwaySummaryScreen, TheGradeBarGrowsOverASecondFromThreeHundredMilliseconds)
{
    ResultsFixture fixture;
    // Recording begins before the screen is opened, so an event sent while it is being built is
    // caught as well.
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    auto& screen = fixture.open(resultsSummary(0.8, "Moderate"));
    // Time is rounded up to whole 16 ms frames. With the frame from `open`, 270 ms ends at 288 ms,
    // just before the growth starts. The next 560 ms end at 848 ms, about 55% of the way, and the
    // last step ends at 1456 ms, after the growth is over.
    fixture.play(270ms);
    EXPECT_EQ(screen.gradeBarValue(), 0.0);
    fixture.play(560ms);
    EXPECT_GT(screen.gradeBarValue(), 0.3);
    EXPECT_LT(screen.gradeBarValue(), 0.7);
    fixture.play(600ms);
    EXPECT_DOUBLE_EQ(screen.gradeBarValue(), 1.0);

    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].name, "performance_finished");
    // "chapter" carries the chapter's level, 2, and not its id, which is 12 in this summary.
    const analytics::AnalyticsParameters expected{{"score", 0.8},
                                                  {"course", std::string("Rock Foundations")},
                                                  {"chapter", int64_t{2}},
                                                  {"difficulty", std::string("Moderate")},
                                                  {"song_name", std::string("Night Drive")}};
    EXPECT_EQ(events.events[0].parameters, expected);
}

TEST(HighwaySummaryScreen, ContinueAndBackToMenuCloseTheScreenAndEndTheSong)
{
    for (const bool passed : {true, false}) {
        SCOPED_TRACE(passed);
        ResultsFixture fixture;
        // Set from inside the course model's notification, because the order of ending and closing
        // can be seen at that moment and no longer once both are done.
        bool endedWhileShown = false;
        auto& screen = fixture.open(resultsSummary(passed ? 0.7 : 0.5, "Basic"));
        auto listening =
            fixture.courses.addListener([&] { endedWhileShown = fixture.navigator->routeHolding(screen) != nullptr; });
        ASSERT_EQ(fixture.navigator->routeCount(), 2u);
        // Counts the notifications, so two presses that ended the song twice would show up. It
        // also proves that a false `endedWhileShown` comes from a real ending and not from a
        // listener that was never called.
        int endings = 0;
        auto counting = fixture.courses.addListener([&] { ++endings; });
        tap(passed ? screen.firstButton() : screen.secondButton());
        // No time passes between the two presses, so the screen still exists and the reference to
        // it is valid.
        tap(passed ? screen.firstButton() : screen.secondButton());  // a second press while it goes
        EXPECT_TRUE(fixture.courses.isSongEnded());
        EXPECT_EQ(endings, 1);
        // "Continue" ends the song before it closes; "Back to menu" closes first.
        EXPECT_EQ(endedWhileShown, passed);
        // Gives the closing transition time to finish, leaving the course page alone on the
        // navigator. `screen` must not be used from here on.
        fixture.play(1000ms);
        EXPECT_EQ(fixture.navigator->routeCount(), 1u);
        EXPECT_TRUE(fixture.starts.empty());
    }
}

TEST(HighwaySummaryScreen, RetryAndRestartStartAPerformanceThatReplacesTheScreen)
{
    for (const bool passed : {true, false}) {
        SCOPED_TRACE(passed);
        ResultsFixture fixture;
        auto& screen = fixture.open(resultsSummary(passed ? 0.7 : 0.5, "Moderate"));
        // The button that starts the song again changes place with the verdict: "Restart" is
        // second after a pass, "Retry" is first after a failure.
        tap(passed ? screen.secondButton() : screen.firstButton());
        ASSERT_EQ(fixture.starts.size(), 1u);
        EXPECT_EQ(fixture.starts[0].mode, NoteHighwayMode::performance);
        // No section means the whole song is played, unlike the practice start, which names one.
        EXPECT_FALSE(fixture.starts[0].section.has_value());
        EXPECT_EQ(fixture.starts[0].chapter.id, 12);
        EXPECT_EQ(fixture.starts[0].difficulty.difficulty, "Moderate");
        EXPECT_EQ(fixture.starts[0].course.id, 3);

        // A second tap while the song is prepared starts nothing more.
        tap(passed ? screen.secondButton() : screen.firstButton());
        // The fixture keeps one pending answer and each start overwrites it, so a single request
        // also means that the answer below goes to the first tap.
        EXPECT_EQ(fixture.starts.size(), 1u);

        auto* playAlong = fixture.answerStart(true);
        fixture.play(1000ms);
        // Two routes, the course page and the play-along screen, show a replacement; a push on top
        // of the results would make three.
        EXPECT_EQ(fixture.navigator->routeCount(), 2u);
        ASSERT_NE(fixture.navigator->topRoute(), nullptr);
        EXPECT_NE(fixture.navigator->routeHolding(*playAlong), nullptr);
        EXPECT_EQ(fixture.navigator->routeAt(1), fixture.navigator->routeHolding(*playAlong));
        EXPECT_FALSE(fixture.courses.isSongEnded());
    }
}

TEST(HighwaySummaryScreen, AFailedStartLeavesTheScreenAsItWas)
{
    ResultsFixture fixture;
    auto& screen = fixture.open(resultsSummary(0.5, "Basic"));
    // Lets the bar finish growing first, so that an exact comparison after the failed start can't
    // be upset by growth still under way.
    fixture.play(1500ms);
    const double bar = screen.gradeBarValue();
    tap(screen.firstButton());
    ASSERT_EQ(fixture.starts.size(), 1u);
    fixture.answerStart(false);
    EXPECT_EQ(fixture.navigator->routeCount(), 2u);
    EXPECT_EQ(fixture.navigator->routeHolding(screen), fixture.navigator->topRoute());
    EXPECT_EQ(screen.gradeBarValue(), bar);
    // It can be tried again.
    tap(screen.firstButton());
    // A second request shows that the guard against double taps is lifted after a failure.
    EXPECT_EQ(fixture.starts.size(), 2u);
}

TEST(HighwaySummaryScreen, PracticeOfAPickedTransitionOpensOverTheScreen)
{
    ResultsFixture fixture;
    auto& screen = fixture.open(resultsSummary(0.7, "Basic"));
    auto& card = screen.sectionCard();
    card.toggleExpanded();
    // Copied from the summary, so the id compared below does not depend on what the card does with
    // its selection.
    const auto transition = screen.summary().transitions.front();
    card.selectionTapped(transition);
    fixture.play(400ms);
    tap(card.practiceButton());
    ASSERT_EQ(fixture.starts.size(), 1u);
    EXPECT_EQ(fixture.starts[0].mode, NoteHighwayMode::practice);
    ASSERT_TRUE(fixture.starts[0].section.has_value());
    EXPECT_EQ(fixture.starts[0].section->id, transition.id);

    auto* practice = fixture.answerStart(true);
    fixture.play(1000ms);
    // Course page, results and practice: the results stay underneath, and the card keeps its
    // selection for the return.
    EXPECT_EQ(fixture.navigator->routeCount(), 3u);
    EXPECT_EQ(fixture.navigator->topRoute(), fixture.navigator->routeHolding(*practice));
    EXPECT_NE(fixture.navigator->routeHolding(screen), nullptr);
    EXPECT_TRUE(card.selectedSection().has_value());
}

TEST(HighwaySummaryScreen, OpeningTheDynamicsCardScrollsItsTopToTheTopOfTheList)
{
    ResultsFixture fixture;
    auto& screen = fixture.open(resultsSummary(0.7, "Basic"));
    auto& list = screen.cardList();
    auto& dynamics = screen.dynamicsCard();
    EXPECT_EQ(list.getViewPositionY(), 0);
    dynamics.headerTapped();
    // 290 ms run as 19 frames, 304 ms, and the list has not moved; after 10 more frames, at 464
    // ms, it has.
    fixture.play(290ms);
    EXPECT_EQ(list.getViewPositionY(), 0);  // waits for the card to begin opening
    fixture.play(150ms);
    EXPECT_GT(list.getViewPositionY(), 0);
    fixture.play(400ms);
    // At the foot of the list it goes as far as the list scrolls.
    const int furthest = list.getViewedComponent()->getHeight() - list.getViewHeight();
    EXPECT_EQ(list.getViewPositionY(), std::min(dynamics.getY(), furthest));
    // The list is now below the timing card's top, so opening that card has to scroll upwards, and
    // its top is known to be within reach.
    EXPECT_GT(list.getViewPositionY(), screen.timingCard().getY());

    // The timing card above it: opened, it scrolls back up to its own top.
    screen.timingCard().headerTapped();
    fixture.play(1000ms);
    EXPECT_EQ(list.getViewPositionY(), screen.timingCard().getY());
}

TEST(HighwaySummaryScreen, ScrolledToItsEndTheListShowsTheLastCardAboveTheSecondButton)
{
    // The smallest window's content below its menu bar, and a taller one; the dynamics card closed
    // and open.
    for (const int height : {727, 900}) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(::testing::Message() << height << (open ? " open" : " closed"));
            ResultsFixture fixture;
            auto& screen = fixture.open(resultsSummary(0.6, "Moderate"));
            fixture.navigator->setSize(831, height);
            if (open)
                screen.dynamicsCard().headerTapped();
            // Lets the opening and its delayed scroll finish, since a scroll still running would
            // move the list away from the position set next.
            fixture.play(1000ms);
            auto& list = screen.cardList();
            // The content's full height lies beyond the last valid position; the viewport limits
            // it to the end of its range.
            list.setViewPosition(0, list.getViewedComponent()->getHeight());
            // The card sits inside the scrolled content, so its bounds are converted to the
            // screen's coordinates before they are compared with the button.
            const auto card = screen.getLocalArea(&screen.dynamicsCard(), screen.dynamicsCard().getLocalBounds());
            EXPECT_LE(card.getBottom(), screen.secondButton().getY()) << "the second button covers the last card";
        }
    }
}

TEST(HighwaySummaryScreen, DelayedStepsDoNothingOnceTheScreenHasGone)
{
    // Closed while its navigator stays (the new screen must not be pushed there), or gone with
    // the navigator.
    for (const bool navigatorGoes : {false, true}) {
        SCOPED_TRACE(navigatorGoes ? "gone with its navigator" : "closed");
        ResultsFixture fixture;
        auto& screen = fixture.open(resultsSummary(0.7, "Basic"));
        // Turns null when the screen is deleted, which lets the test check for that without
        // touching a dead object.
        const juce::Component::SafePointer<juce::Component> shown(&screen);
        // Leaves two things outstanding when the screen goes: the delayed scroll to this card and
        // the answer to the restart below.
        screen.dynamicsCard().headerTapped();
        tap(screen.secondButton());  // a restart being prepared
        ASSERT_EQ(fixture.starts.size(), 1u);
        if (navigatorGoes)
            fixture.navigator.reset();
        else
            Navigator::closeRouteHolding(screen);
        // Outlasts both the scroll's delay and the closing transition, so the screen must be
        // deleted by the check that follows.
        fixture.play(2000ms);
        ASSERT_EQ(shown.getComponent(), nullptr);

        auto next = std::make_unique<juce::Component>();
        const juce::Component::SafePointer<juce::Component> answer(next.get());
        // Completed by hand and not through `answerStart`, which returns a raw pointer: the new
        // component may be deleted as soon as nobody takes it, and the safe pointer can tell.
        fixture.pendingStart.complete(std::move(next));
        fixture.play(700ms);
        // The restart's screen is shown nowhere and nothing else was started.
        if (answer != nullptr) {
            EXPECT_EQ(answer->getParentComponent(), nullptr);
            if (fixture.navigator != nullptr) {
                EXPECT_EQ(fixture.navigator->routeHolding(*answer), nullptr);
            }
        }
        EXPECT_EQ(fixture.starts.size(), 1u);
    }
}

}  // namespace
}  // namespace kelvanto
