// The route stack: push, replace, pop and removal with their waits, guards and Escape, and each
// transition's duration on the manual clock.
#include "navigation_fixture.h"

#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/navigation/form_sheet_route.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/page_scaffold.h"

#include <functional>

namespace kelvanto {
namespace {

using NavigatorTest = testing::NavigationFixture;

TEST_F(NavigatorTest, PushAndPopEndTheWaitOnceAndTheFirstPageStays)
{
    // page() writes the raw pointer here before the route takes ownership of the component.
    juce::Component* shown = nullptr;
    int ends = 0;
    // The fixture keeps the registration in `pending`, and the counter is raised when the
    // scheduler runs the completion.
    countEnds(navigator->push(std::make_unique<ApplePageRoute>(page(&shown), false)), ends);
    settle();
    EXPECT_EQ(navigator->routeCount(), 2u);
    // The end of the entrance must not end the wait; that takes the route's removal.
    EXPECT_EQ(ends, 0);

    EXPECT_TRUE(navigator->pop());
    // Runs queued work without moving time, which shows that the wait ends at the pop and not
    // after the exit.
    clock.runUntilIdle();
    EXPECT_EQ(ends, 1);
    // The count drops at once, although the page is still drawn. Stack and visible pages are
    // therefore checked separately.
    EXPECT_EQ(navigator->routeCount(), 1u);
    // The page plays its exit before it goes.
    EXPECT_TRUE(navigator->isShowingPage(*shown));
    settle();
    EXPECT_FALSE(navigator->isShowingPage(*shown));

    // With one route left, pop() refuses and maybePop() names the reason. Neither may end the
    // earlier wait a second time.
    EXPECT_FALSE(navigator->pop());
    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::nothingToPop);
    settle();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(navigator->routeCount(), 1u);
}

TEST_F(NavigatorTest, ReplaceEndsTheReplacedWaitAtOnceAndKeepsItsPageUntilTheNewOneIsShown)
{
    juce::Component* first = nullptr;
    juce::Component* second = nullptr;
    int firstEnds = 0, secondEnds = 0;
    countEnds(navigator->push(std::make_unique<ApplePageRoute>(page(&first), false)), firstEnds);
    settle();
    // The new route takes the old one's place: the replaced wait ends now, while the new wait has
    // its own counter and stays open until the pop further down.
    countEnds(navigator->replace(std::make_unique<CrossDissolveRoute>(page(&second))), secondEnds);
    clock.runUntilIdle();
    EXPECT_EQ(firstEnds, 1);
    // The first page and the replacement. The replaced route no longer counts, though its page
    // stays visible under the dissolve.
    EXPECT_EQ(navigator->routeCount(), 2u);
    EXPECT_EQ(&navigator->topRoute()->page(), second);
    EXPECT_TRUE(navigator->isShowingPage(*first));

    // runFrames() draws a starting frame and then steps 16 ms at a time. For 300 ms that makes 18
    // steps and a last one of 12 ms, so it lands on the exact end.
    runFrames(CrossDissolveRoute::duration);
    clock.runUntilIdle();
    EXPECT_FALSE(navigator->isShowingPage(*first));
    EXPECT_EQ(secondEnds, 0);

    // Popping the replacement leads back to the first page of the stack.
    navigator->pop();
    settle();
    EXPECT_EQ(firstEnds, 1);
    EXPECT_EQ(secondEnds, 1);
    EXPECT_EQ(navigator->routeCount(), 1u);
}

TEST_F(NavigatorTest, ARouteRemovedByIdentityEndsItsWaitAndLeavesTheTopInPlace)
{
    auto below = std::make_unique<ApplePageRoute>(page(), false);
    // The reference serves as the route's identity after the pointer has been moved into the
    // navigator.
    Route& belowRoute = *below;
    int belowEnds = 0;
    countEnds(navigator->push(std::move(below)), belowEnds);
    juce::Component* top = nullptr;
    (void)navigator->push(std::make_unique<ApplePageRoute>(page(&top), false));
    settle();

    // The route lies under another one, so popping the top could not reach it.
    EXPECT_TRUE(navigator->removeRoute(belowRoute));
    // Removing it again, or closing it, does nothing.
    EXPECT_FALSE(navigator->removeRoute(belowRoute));
    EXPECT_FALSE(navigator->popRoute(belowRoute));
    clock.runUntilIdle();
    EXPECT_EQ(belowEnds, 1);
    // The first page and the upper page remain; a removal that fell back to the top route would
    // give the same count, which is why the top page is compared as well.
    EXPECT_EQ(navigator->routeCount(), 2u);
    EXPECT_EQ(&navigator->topRoute()->page(), top);
}

// A page that is sliding out takes no clicks, and whatever it asks for a second time (its back
// item, closing itself, replacing itself) leaves the page beneath it in place.
TEST_F(NavigatorTest, AClosingPageNeitherTakesClicksNorClosesOrReplacesThePageBeneath)
{
    struct Case {
        const char* name;
        // Runs when the page has already been told to close and is still on its way out.
        std::function<void(PageScaffold&)> secondAsk;
    };
    const Case cases[] = {
        {"back item", [](PageScaffold& closing) { tap(*closing.topBar()->leading()); }},
        {"close by identity", [](PageScaffold& closing) { EXPECT_FALSE(Navigator::closeRouteHolding(closing)); }},
        {"replace",
         [](PageScaffold& closing) {
             // The wait that comes back must be complete at once, since a caller waiting for a
             // page that is never shown would otherwise wait forever.
             const auto replaced = KelvantoNavigator::push(closing, page(), {.crossDissolve = true, .replace = true});
             EXPECT_TRUE(replaced.isDone()) << "refused at once";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new navigator instead of clearing the old one. The assignment destroys
        // the previous stack, so nothing from an earlier row may be used after it.
        navigator = std::make_unique<Navigator>(clock);
        navigator->setBounds(0, 0, 400, 600);
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(page()));
        // The page that has to survive the second request.
        juce::Component* beneath = nullptr;
        (void)navigator->push(std::make_unique<ApplePageRoute>(page(&beneath), false));
        PageScaffold::Options options;
        // Gives the bar a leading item for the first row to tap. It has no callback, so its action
        // is to close its own page.
        options.leadingStyle = TopBarStyle::cancel;
        auto top = std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "top", options);
        auto& closing = *top;
        (void)navigator->push(std::make_unique<ApplePageRoute>(std::move(top), false));
        settle();

        // The route is found from the page inside it, so the caller needs no reference to the
        // route. This first request succeeds.
        EXPECT_TRUE(Navigator::closeRouteHolding(closing));
        // The slide lasts 400 ms, so after 100 ms the page is off the stack but still present.
        runFrames(runtime::Milliseconds(100));
        ASSERT_TRUE(navigator->isShowingPage(closing)) << "still sliding out";
        const auto centre = navigator->getLocalBounds().getCentre();
        // getComponentAt() returns the deepest component at the point, which may be a child of the
        // closing page; hence the check for the page and for anything inside it.
        auto* hit = navigator->getComponentAt(centre);
        EXPECT_FALSE(hit == &closing || closing.isParentOf(hit)) << "a click reaches what is beneath";

        c.secondAsk(closing);
        settle();
        // Three routes less the closed one. A second close would leave one, and an accepted
        // replacement would put a different page on top.
        EXPECT_EQ(navigator->routeCount(), 2u);
        EXPECT_EQ(&navigator->topRoute()->page(), beneath);
    }
}

TEST_F(NavigatorTest, AGuardRefusesBackNavigationButNotTheCallersPop)
{
    auto guarded = std::make_unique<ApplePageRoute>(page(), false);
    // A guard that returns false turns down every request made through maybePop() or Escape.
    guarded->setPopGuard([] { return false; });
    (void)navigator->push(std::move(guarded));
    settle();

    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::refused);
    // The key counts as handled even though the guard refuses, so it is not passed on to other
    // components.
    EXPECT_TRUE(navigator->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(navigator->routeCount(), 2u);

    // pop() does not ask the guard, which lets the code that opened a page close it regardless.
    EXPECT_TRUE(navigator->pop());
    EXPECT_EQ(navigator->routeCount(), 1u);
}

TEST_F(NavigatorTest, EscapeClosesTheTopRouteAndPassesOnWhenThereIsNothingToClose)
{
    // On the first page there is nothing to close; returning false lets JUCE offer the key to the
    // parent components.
    EXPECT_FALSE(navigator->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    (void)navigator->push(std::make_unique<ApplePageRoute>(page(), false));
    settle();
    EXPECT_FALSE(navigator->keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(navigator->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(navigator->routeCount(), 1u);
}

TEST_F(NavigatorTest, EachTransitionFinishesAfterItsDurationOnTheManualClock)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<Route>()> make;
        // The same length is checked for the entrance and for the exit.
        int durationMs;
        // The page's opacity half way through the entrance; none for routes that move the page.
        std::optional<float> opacityHalfWay;
    } cases[] = {
        {"cross-dissolve", [] { return std::make_unique<CrossDissolveRoute>(page()); }, 300, 0.5f},
        // Ease-out: ahead of the clock half way.
        {"hero dialog", [this] { return std::make_unique<HeroDialogRoute>(*navigator, [](juce::Component&) { return page(); }); },
         300, 0.7f},
        {"fade page", [] { return std::make_unique<FadePageRoute>(page()); }, 500, 0.5f},
        {"Apple page", [] { return std::make_unique<ApplePageRoute>(page(), false); }, 400, std::nullopt},
        {"full-screen dialog", [] { return std::make_unique<ApplePageRoute>(page(), true); }, 400, std::nullopt},
        {"dialog",
         [] {
             return std::make_unique<DialogRoute>(std::make_unique<ErrorDialog>(DialogType::error, "m", "t", "b", false), true);
         },
         150, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const runtime::Milliseconds duration(c.durationMs);
        auto made = c.make();
        // Taken before the move, so the route can be inspected while the navigator owns it.
        Route& route = *made;
        (void)navigator->push(std::move(made));
        clock.frame();  // the transition's clock starts at its first frame
        clock.advance(duration / 2);
        clock.frame();
        // The tolerance of 0.06 keeps the eased 0.7 clearly apart from a linear 0.5.
        if (c.opacityHalfWay) {
            EXPECT_NEAR(route.page().getAlpha(), *c.opacityHalfWay, 0.06f);
        }
        // Stops one millisecond early. For 300 ms the steps are 150, 149 and 1: at 299 the
        // transition still runs, at 300 it is complete.
        clock.advance(duration / 2 - runtime::Milliseconds(1));
        clock.frame();
        EXPECT_TRUE(route.animation()->isAnimating());
        clock.advance(runtime::Milliseconds(1));
        clock.frame();
        EXPECT_TRUE(route.animation()->isCompleted());
        // The identity transform: a page that moved in must end exactly in place, with no
        // remaining offset.
        EXPECT_EQ(route.page().getTransform(), juce::AffineTransform());

        // The exit takes as long, then the page is gone.
        juce::Component* leavingPage = &route.page();
        navigator->pop();
        // The exit, too, counts its time from its first frame, so this frame comes before the
        // clock moves.
        clock.frame();
        clock.advance(duration - runtime::Milliseconds(1));
        clock.frame();
        EXPECT_TRUE(navigator->isShowingPage(*leavingPage));
        clock.advance(runtime::Milliseconds(1));
        clock.frame();
        EXPECT_FALSE(navigator->isShowingPage(*leavingPage));
    }
}

TEST_F(NavigatorTest, ASlidingPageStartsOffScreenInItsDirection)
{
    auto side = std::make_unique<ApplePageRoute>(page(), false);
    auto up = std::make_unique<ApplePageRoute>(page(), true);
    Route& sideRoute = *side;
    Route& upRoute = *up;
    (void)navigator->push(std::move(side));
    (void)navigator->push(std::move(up));
    // Read without drawing a frame: the offset has to be set by the push itself, or the page could
    // appear in place for a moment before it slides.
    const auto sideOffset = sideRoute.page().getTransform();
    const auto upOffset = upRoute.page().getTransform();
    // The fixture's navigator is 400 by 600, so a sideways page starts one full width to the right
    // and a full-screen dialog one full height down.
    EXPECT_EQ(sideOffset.getTranslationX(), 400.0f);
    EXPECT_EQ(sideOffset.getTranslationY(), 0.0f);
    EXPECT_EQ(upOffset.getTranslationX(), 0.0f);
    EXPECT_EQ(upOffset.getTranslationY(), 600.0f);
}

TEST_F(NavigatorTest, AnOpaquePageHidesThePagesBelowOnceItIsShown)
{
    // Visibility is switched on the layer around the page, not on the page, so the test watches
    // the parent.
    auto& firstLayer = *navigator->routeAt(0)->page().getParentComponent();
    (void)navigator->push(std::make_unique<ApplePageRoute>(page(), false));
    // While the new page slides in, the one below still shows beside it and may not be hidden yet.
    EXPECT_TRUE(firstLayer.isVisible());
    settle();
    EXPECT_FALSE(firstLayer.isVisible());
    // A dialog lets the page below show through.
    (void)navigator->push(
        std::make_unique<DialogRoute>(std::make_unique<ErrorDialog>(DialogType::error, "m", "t", "b", false), true));
    settle();
    // Index 1 is the page directly under the dialog.
    EXPECT_TRUE(navigator->routeAt(1)->page().getParentComponent()->isVisible());
    navigator->pop();
    navigator->pop();
    // Checked with no frame in between: the first page has to be visible from the start of the
    // exits, because they uncover it.
    EXPECT_TRUE(firstLayer.isVisible());
}

}  // namespace
}  // namespace kelvanto
