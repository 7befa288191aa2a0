// The page scaffold's bar: which items it shows with which labels, and what they do.
#include "navigation_fixture.h"

#include "utils/styles/theme.h"
#include "widgets/page_scaffold.h"
#include "widgets/top_bar.h"

namespace kelvanto {

namespace {

using PageScaffoldTest = testing::NavigationFixture;

// Turns a missing item into the text "(none)", so the table can expect an absent item in the same
// way as a label.
juce::String labelOf(const TopBarItem* item)
{
    return item == nullptr ? "(none)" : item->label();
}

// The rows fix the order of precedence. A style's label beats a title, an explicit leading style
// beats the implied back control, and that control appears only when a page lies below and it has
// not been switched off.
TEST_F(PageScaffoldTest, TheBarShowsItsItemsByStyleTitleAndPlace)
{
    const struct {
        const char* name;
        std::optional<TopBarStyle> leadingStyle;
        std::optional<TopBarStyle> trailingStyle;
        std::optional<juce::String> trailingTitle;
        // Switches the implied back control only; a row with an explicit leading style does not
        // depend on it.
        bool automaticallyImplyLeading;
        bool pushed;  // shown on a page with another below it
        juce::String leading, trailing;
    } cases[] = {
        {"no items on a first page", {}, {}, {}, true, false, "(none)", "(none)"},
        {"back control on a pushed page", {}, {}, {}, true, true, "Back", "(none)"},
        {"no implied leading", {}, {}, {}, false, true, "(none)", "(none)"},
        {"leading style", TopBarStyle::cancel, {}, {}, true, true, "Cancel", "(none)"},
        {"close style", TopBarStyle::close, {}, {}, true, false, "Close", "(none)"},
        {"trailing title", {}, {}, juce::String("Done"), true, false, "(none)", "Done"},
        {"the style's label wins over the title", {}, TopBarStyle::close, juce::String("Done"), true, false, "(none)", "Close"},
        {"trailing style alone", {}, TopBarStyle::cancel, {}, true, false, "(none)", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageScaffold::Options options;
        options.leadingStyle = c.leadingStyle;
        options.trailingStyle = c.trailingStyle;
        options.trailingTitle = c.trailingTitle;
        options.automaticallyImplyLeading = c.automaticallyImplyLeading;
        options.text = "Title";
        auto scaffold = std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "bar", options);
        auto& shown = *scaffold;
        // A row for a first page replaces the sole route, so nothing lies below it. A pushed row
        // goes on top of whatever the row before left as first page.
        if (c.pushed)
            (void)navigator->push(std::make_unique<ApplePageRoute>(std::move(scaffold), false));
        else
            (void)navigator->replace(std::make_unique<ApplePageRoute>(std::move(scaffold), false));
        settle();
        // An assertion rather than an expectation, because the lines below follow the pointer.
        ASSERT_NE(shown.topBar(), nullptr);
        EXPECT_EQ(labelOf(shown.topBar()->leading()), c.leading);
        EXPECT_EQ(labelOf(shown.topBar()->trailing()), c.trailing);
        // The scaffold's second argument ends up as the bar's component ID.
        EXPECT_EQ(shown.topBar()->getComponentID(), "bar");
        // Brings the stack back to one route, which the next row's replace or push relies on.
        if (c.pushed)
            navigator->pop();
        settle();
    }
}

TEST_F(PageScaffoldTest, WithoutTheBarOnlyTheContentShowsOnTheBackground)
{
    PageScaffold::Options options;
    // Title and trailing title are set all the same, to show that this switch overrules them and
    // the content starts at 0 instead of below a bar.
    options.showNavigationBar = false;
    options.text = "Title";
    options.trailingTitle = "Done";
    options.color = juce::Colour(0xFFF8F8F8);
    PageScaffold scaffold(std::make_unique<juce::Component>(), "bar", options);
    scaffold.setBounds(0, 0, 300, 400);
    EXPECT_EQ(scaffold.topBar(), nullptr);
    EXPECT_EQ(scaffold.child().getBounds(), juce::Rectangle<int>(0, 0, 300, 400));
}

// This page has no leading item, yet the title's left edge must keep the trailing item's width
// plus 16 as its distance. The room is reserved on both sides, which keeps a short title in the
// centre.
TEST_F(PageScaffoldTest, TheBarSitsEightPointsBelowTheTopAndTheContentBelowIt)
{
    PageScaffold::Options options;
    options.text = "Title";
    options.trailingTitle = "Done";
    PageScaffold scaffold(std::make_unique<juce::Component>(), "bar", options);
    scaffold.setBounds(0, 0, 375, 400);
    EXPECT_EQ(scaffold.child().getY(), TopBar::barHeight + TopBar::topInset);
    const auto trailing = scaffold.topBar()->trailing()->getBounds();
    EXPECT_EQ(trailing.getY(), 8);
    // The item ends 16 points before the right edge, at 359, and is at least 44 points in each
    // direction so that it can be hit easily.
    EXPECT_EQ(trailing.getRight(), 375 - 16);
    EXPECT_GE(trailing.getHeight(), 44);
    EXPECT_GE(trailing.getWidth(), 44);
    // The title stays clear of the items.
    EXPECT_GE(scaffold.topBar()->titleArea().getX(), static_cast<float>(trailing.getWidth() + 16));
}

// A title too long for the room centred between the items moves off the centre into the room the
// other side leaves, rather than being cut; a short one stays centred.
TEST_F(PageScaffoldTest, ALongTitleUsesTheRoomBesideTheItemsBeforeItIsCut)
{
    for (const juce::String title : {"Change Email Address", "Change Password", "Profile"}) {
        SCOPED_TRACE(title);
        TopBar bar(title, Theme::pageBackground);
        bar.setBounds(0, 0, 375, TopBar::totalHeight());
        // The callback is empty because the back control is here only to take up room on the left.
        bar.setLeading(std::make_unique<BackControl>([] {}));
        const auto area = bar.titleArea();
        // Measured with the bar's own title font, so an area at least this wide means that no
        // letter is cut.
        const float width = TopBar::titleStyle().font().getStringWidthFloat(title);
        EXPECT_GE(area.getWidth(), width) << "the whole title shows";
        EXPECT_GE(area.getX(), static_cast<float>(bar.leading()->getRight())) << "clear of the back control";
        EXPECT_LE(area.getRight(), 375.0f - TopBar::sideInset);
        // Centred room is what remains after taking the back control and a gap of 8 off both
        // sides. If the control ended at 80, that would be 375 - 2 * 88 = 199, and a title
        // narrower than this must not be moved aside.
        if (width < 375.0f - 2.0f * static_cast<float>(bar.leading()->getRight() + 8)) {
            EXPECT_NEAR(area.getCentreX(), 375.0f / 2.0f, 1.0f) << "a title that fits stays centred";
        }
    }
}

TEST_F(PageScaffoldTest, ALeadingItemWithoutCallbackClosesThePageOnlyWhenItCanGoBack)
{
    PageScaffold::Options options;
    options.leadingStyle = TopBarStyle::cancel;
    auto first = std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "first", options);
    // Refers to the page inside the route, which owns it after the replace.
    auto& firstPage = *first;
    (void)navigator->replace(std::make_unique<ApplePageRoute>(std::move(first), false));
    settle();
    // Without a callback the item asks to go back. This is the only route, so the tap has to leave
    // it standing.
    tap(*firstPage.topBar()->leading());
    EXPECT_EQ(navigator->routeCount(), 1u);

    auto pushed = std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "pushed", options);
    auto& pushedPage = *pushed;
    int ends = 0;
    countEnds(navigator->push(std::make_unique<ApplePageRoute>(std::move(pushed), false)), ends);
    settle();
    // The same options on a page with another below it: now the tap closes the page and ends the
    // wait of whoever pushed it.
    tap(*pushedPage.topBar()->leading());
    clock.runUntilIdle();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(navigator->routeCount(), 1u);
}

TEST_F(PageScaffoldTest, ItemsRunTheirCallbacksAndAnItemWithoutOneDoesNothing)
{
    int leadingTaps = 0, trailingTaps = 0;
    PageScaffold::Options options;
    options.leadingStyle = TopBarStyle::close;
    // Both callbacks count through references to the locals above, which outlive the taps made
    // here.
    options.leadingCallback = [&] { ++leadingTaps; };
    options.trailingTitle = "Done";
    options.trailingCallback = [&] { ++trailingTaps; };
    auto pushed = std::make_unique<PageScaffold>(std::make_unique<juce::Component>(), "page", options);
    // From here on the name hides the fixture's page() helper.
    auto& page = *pushed;
    (void)navigator->push(std::make_unique<ApplePageRoute>(std::move(pushed), false));
    settle();
    tap(*page.topBar()->leading());
    tap(*page.topBar()->trailing());
    EXPECT_EQ(leadingTaps, 1);
    EXPECT_EQ(trailingTaps, 1);
    EXPECT_EQ(navigator->routeCount(), 2u);  // the callback replaces going back

    // A press shows the content at 40 %; a release outside is no tap.
    auto& trailing = *page.topBar()->trailing();
    trailing.mouseDown(testing::mouseEventAt(trailing, {5.0f, 5.0f}));
    EXPECT_TRUE(trailing.isShowingPressed());
    // Pressed at (5, 5) and released 30 points to the left of the item. The count has to stay at
    // 1, the tap made before.
    trailing.mouseUp(testing::mouseEventAt(trailing, {-30.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_EQ(trailingTaps, 1);

    PageScaffold::Options withoutAction;
    withoutAction.trailingTitle = "Done";
    PageScaffold silent(std::make_unique<juce::Component>(), "silent", withoutAction);
    silent.setBounds(0, 0, 375, 300);
    // The item is shown for its title even though it has nothing to run.
    EXPECT_FALSE(silent.topBar()->trailing()->hasAction());
    // This scaffold is on no navigator and the item has no callback, so the tap must simply pass
    // without effect.
    tap(*silent.topBar()->trailing());
}

}  // namespace
}  // namespace kelvanto
