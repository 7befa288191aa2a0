// KelvantoNavigator::push: which route each set of options opens, where it opens, and the form
// sheet's own navigator and its sheet host.
#include "navigation_fixture.h"

#include "widgets/navigation/form_sheet_route.h"
#include "widgets/navigation/hero_transition.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/page_scaffold.h"

#include <cmath>

namespace kelvanto {
namespace {

// These tests pin how push options become a route, first as a plain table over
// KelvantoNavigator::plan, then by pushing into a live navigator. The live tests start from one
// scaffold page, so a push from its child finds a sheet host, and the routes that result are read
// back from the navigator. Animations and waits advance only as the test runs its clock or
// settles, so each check must follow the right step. The last tests cover the scale a hero
// transition gives its child while its animation runs.
PushOptions options(bool crossDissolve, bool replace, bool formSheet, bool modal)
{
    PushOptions chosen;
    chosen.crossDissolve = crossDissolve;
    chosen.replace = replace;
    chosen.showFormSheetModal = formSheet;
    chosen.showModal = modal;
    return chosen;
}

// The order of the rules differs by design. On apple a form sheet beats cross-dissolve; on
// standard, options(true, false, true, true) gives crossDissolve, so there cross-dissolve is
// tested first. New rows should set more than one option, since only these show the order.
TEST(PushRules, TheFirstMatchingRuleDecidesTheRoute)
{
    using enum PushRouteKind;
    const struct {
        const char* name;
        PushOptions options;
        RouteDesign design;
        // A plan reads route kind, then modal, then replace: options(false, true, false, false) on
        // apple becomes {applePage, false, true}.
        PushPlan plan;
    } cases[] = {
        {"plain page", options(false, false, false, false), RouteDesign::apple, {applePage, false, false}},
        {"modal page", options(false, false, false, true), RouteDesign::apple, {applePage, true, false}},
        {"replacing page", options(false, true, false, false), RouteDesign::apple, {applePage, false, true}},
        {"form sheet replaces nothing", options(false, true, true, false), RouteDesign::apple, {formSheet, false, false}},
        {"form sheet wins over cross-dissolve and modal",
         options(true, true, true, true),
         RouteDesign::apple,
         {formSheet, false, false}},
        {"cross-dissolve ignores modal", options(true, false, false, true), RouteDesign::apple, {crossDissolve, false, false}},
        {"cross-dissolve replaces", options(true, true, false, false), RouteDesign::apple, {crossDissolve, false, true}},
        {"form sheet elsewhere: full-screen dialog",
         options(false, false, true, false),
         RouteDesign::standard,
         {standardPage, true, false}},
        {"form sheet elsewhere replaces as asked",
         options(false, true, true, false),
         RouteDesign::standard,
         {standardPage, true, true}},
        {"modal elsewhere", options(false, false, false, true), RouteDesign::standard, {standardPage, true, false}},
        {"cross-dissolve elsewhere", options(true, false, true, true), RouteDesign::standard, {crossDissolve, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KelvantoNavigator::plan(c.options, c.design), c.plan);
    }
    // The fixture tests below push without naming a design, so they rely on the apple rows.
    EXPECT_EQ(KelvantoNavigator::design, RouteDesign::apple);
}

// A navigator whose first page is a page scaffold, as the app's pages are.
class FormSheetTest : public testing::NavigationFixture {
protected:
    FormSheetTest()
    {
        auto scaffold = std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "page");
        // The pointer is taken before the move, which leaves scaffold empty.
        page = scaffold.get();
        (void)navigator->replace(std::make_unique<ApplePageRoute>(std::move(scaffold), false));
        // The replacement finishes first, so each test starts with exactly one route.
        settle();
    }
    // Null when the top route is of another kind, so tests assert on it before using the sheet.
    FormSheetRoute* sheetRoute() const { return dynamic_cast<FormSheetRoute*>(navigator->topRoute()); }

    // Not owned. A test that replaces the first route must not use it afterwards.
    PageScaffold* page = nullptr;
};

TEST_F(FormSheetTest, AFormSheetWithReplaceOpensOverThePageAndPushesItBack)
{
    juce::Component* screen = nullptr;
    int ends = 0;
    countEnds(KelvantoNavigator::push(page->child(), NavigationFixture::page(&screen), options(false, true, true, false)), ends);
    ASSERT_NE(sheetRoute(), nullptr);
    // The replace option is dropped for a form sheet: the count goes from 1 to 2, where a
    // replacement would leave it at 1.
    EXPECT_EQ(navigator->routeCount(), 2u);
    EXPECT_EQ(sheetRoute()->host(), &page->sheetHost());
    // The pushed screen is not the sheet route's own page but the first page of the navigator
    // inside it.
    EXPECT_EQ(&sheetRoute()->innerNavigator().topRoute()->page(), screen);
    EXPECT_NE(dynamic_cast<HeroDialogRoute*>(sheetRoute()->innerNavigator().topRoute()), nullptr);

    // The clock runs for the whole opening time, because the page is fully pushed back only at its
    // end.
    runFrames(FormSheetRoute::duration);
    EXPECT_DOUBLE_EQ(page->sheetHost().pushBack(), 1.0);
    EXPECT_EQ(page->sheetHost().pageBounds().getX(), SheetHost::sideInset);

    navigator->pop();
    // The push's wait ends through the scheduler, so the clock has to run before ends is read.
    clock.runUntilIdle();
    EXPECT_EQ(ends, 1);
    settle();
    EXPECT_DOUBLE_EQ(page->sheetHost().pushBack(), 0.0);
    EXPECT_EQ(navigator->routeCount(), 1u);
}

TEST_F(FormSheetTest, WhatASheetsScreenOpensStaysInsideTheSheet)
{
    juce::Component* screen = nullptr;
    (void)KelvantoNavigator::push(page->child(), NavigationFixture::page(&screen), options(false, false, true, false));
    settle();
    auto& inner = sheetRoute()->innerNavigator();

    (void)KelvantoNavigator::push(*screen, NavigationFixture::page(), {});
    // The push starts from the sheet's screen, whose nearest navigator is the inner one. The outer
    // count stays at 2: the page and the sheet.
    EXPECT_EQ(inner.routeCount(), 2u);
    EXPECT_EQ(navigator->routeCount(), 2u);
    settle();

    // Escape closes the sheet's page, then the sheet itself.
    EXPECT_TRUE(inner.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(inner.routeCount(), 1u);
    // With one route left the inner navigator declines the key, which leaves it for the outer one
    // to close the sheet.
    EXPECT_FALSE(inner.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(navigator->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(navigator->routeCount(), 1u);
}

TEST_F(FormSheetTest, WithoutASheetHostAboveTheSheetOpensOnTheNearestNavigator)
{
    // This page has no scaffold, so the search upwards from it finds no sheet host. The sheet
    // still opens, as the third route.
    juce::Component* plain = nullptr;
    (void)navigator->push(std::make_unique<ApplePageRoute>(NavigationFixture::page(&plain), false));
    settle();

    (void)KelvantoNavigator::push(*plain, NavigationFixture::page(), options(false, false, true, false));
    ASSERT_NE(sheetRoute(), nullptr);
    EXPECT_EQ(sheetRoute()->host(), nullptr);
    settle();
    EXPECT_EQ(navigator->routeCount(), 3u);
}

TEST_F(FormSheetTest, CrossDissolveWithReplaceSwapsThePage)
{
    int pageEnds = 0;
    // The wait is taken before the push, while the old page's route is still on top.
    countEnds(navigator->topRoute()->completed(), pageEnds);
    juce::Component* swapped = nullptr;
    (void)KelvantoNavigator::push(page->child(), NavigationFixture::page(&swapped), options(true, true, false, true));
    clock.runUntilIdle();
    EXPECT_EQ(pageEnds, 1);
    EXPECT_EQ(navigator->routeCount(), 1u);
    EXPECT_NE(dynamic_cast<CrossDissolveRoute*>(navigator->topRoute()), nullptr);
    EXPECT_EQ(&navigator->topRoute()->page(), swapped);
}

TEST(PushContext, AViewOutsideAnyNavigatorGetsAFailedWait)
{
    runtime::ManualScheduler clock;
    // Declared after the clock it refers to, so it is destroyed first.
    runtime::ScopedTaskScheduler tasks(clock);
    juce::Component loose;
    const auto wait = KelvantoNavigator::push(loose, std::make_unique<juce::Component>(), {});
    EXPECT_TRUE(wait.hasFailed());
}

// The expected values follow smaller + t * (larger - smaller), whichever side is the destination:
// 1 and 2 at t 0.5 give 1.5 both ways.
TEST(HeroTransitionScale, RunsFromTheSmallerToTheLargerScale)
{
    const double nan = std::nan("");
    const struct {
        double t, destination, source, expected;
    } cases[] = {
        {0.0, 2.0, 1.0, 1.0}, {0.5, 2.0, 1.0, 1.5}, {1.0, 2.0, 1.0, 2.0},  // source smaller
        {0.0, 1.0, 2.0, 1.0}, {0.5, 1.0, 2.0, 1.5}, {1.0, 1.0, 2.0, 2.0},  // source larger
        {0.0, 1.5, 1.5, 1.5}, {0.7, 1.5, 1.5, 1.5},  // equal: constant
        {0.3, 1.2, nan, 1.2},  // not a number: destination
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "t " << c.t << " d " << c.destination << " s " << c.source);
        EXPECT_DOUBLE_EQ(HeroTransition::scaleAt(c.t, c.destination, c.source), c.expected);
    }
    // Only the source has a fallback; a destination that is not a number comes through as it is.
    EXPECT_TRUE(std::isnan(HeroTransition::scaleAt(0.3, nan, 1.0)));
}

TEST(HeroTransitionScale, TheChildIsScaledAboutItsTopLeftCornerAsTheAnimationRuns)
{
    runtime::ManualScheduler clock;
    runtime::AnimationController animation(clock, runtime::Milliseconds(100));
    HeroTransition hero(animation, std::make_unique<juce::Component>(), 0.5, 1.0);
    // The position is not zero, so a child placed by its parent's coordinates instead of at its
    // corner would fail the last check.
    hero.setBounds(10, 10, 100, 80);
    EXPECT_EQ(hero.child().getTransform(), juce::AffineTransform::scale(0.5f));
    animation.setValue(1.0);
    EXPECT_EQ(hero.child().getTransform(), juce::AffineTransform::scale(1.0f));
    // A plain scale keeps the point (0, 0) fixed, so the child must sit there for its top left
    // corner to stay in place.
    EXPECT_EQ(hero.child().getPosition(), juce::Point<int>());
}

}  // namespace
}  // namespace kelvanto
