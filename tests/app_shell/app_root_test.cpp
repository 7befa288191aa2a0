// The app's root on the manual clock: the two panes at 831 x 751 and after a resize, the tab
// frame's tabs and chores, and the information screen's rows and links.
#include "root_world.h"
#include "support/find_button.h"
#include "support/mouse_events.h"

#include "screens/courses/courses_screen.h"
#include "state/activity_model.h"
#include "state/course_model.h"
#include "state/onboarding_model.h"
#include "state/tab_bar_model.h"
#include "state/user_model.h"
#include "runtime/ManualScheduler.h"
#include "screens/activity/activity_screen.h"
#include "screens/app/kelvanto_app.h"
#include "screens/app/navigator_keys.h"
#include "screens/info/info_screen.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/app/titled_page.h"
#include "screens/tabs/tab_bar_widget.h"
#include "services/analytics/analytics_controller.h"
#include "services/platform/url_launcher.h"
#include "shell/package_info.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/page_routes.h"

#include <gtest/gtest.h>

using namespace kelvanto;
using namespace std::chrono_literals;

namespace {

using kelvanto::testing::findByTitle;
using kelvanto::testing::RootWorld;

// Gives the user the id 1 and a verified number, which is what the signed-in branches of the tab
// frame and the information screen are tested on. The callers pass 0 or 1; a user with 0 is
// expected to be treated like no user at all.
User userWithVerified(int verified)
{
    User user;
    user.id = 1;
    user.username = "drummer";
    user.verified = verified;
    return user;
}

// Calls the mouse handlers directly, at the component's own centre. No hit testing takes place, so
// a covered component or one outside the window would get the tap too. Work that the handler puts
// on the scheduler has not run when this returns, so callers drain the clock before they look at
// the outcome.
void tap(juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(kelvanto::testing::mouseEventAt(component, centre));
    component.mouseUp(kelvanto::testing::mouseEventAt(component, centre));
}

// The page that a page scaffold frames, or the component itself.
juce::Component& contentOf(juce::Component& screen)
{
    // The pointer form of the cast gives null for a screen without a scaffold, and that screen is
    // then returned unchanged. The result is a reference into the screen, so it must not be kept
    // across a tab or user change that replaces the screen.
    auto* scaffold = dynamic_cast<PageScaffold*>(&screen);
    return scaffold != nullptr ? scaffold->child() : screen;
}

TEST(AppRoot, TwoPanesWithTheDividerAt375KeepTheirPagesAcrossAResize)
{
    RootWorld world;
    // The app is given the world's manual clock, so routes and other scheduled work move on when
    // the test settles the world and not with real time.
    KelvantoApp app(world.root, nullptr, world.services(), KelvantoApp::makeFreePlayPane(), world.clock);
    app.setSize(831, 751);
    auto& home = app.home();
    EXPECT_EQ(home.getBounds(), juce::Rectangle<int>(0, 0, 831, 751));
    EXPECT_EQ(home.leftNavigator().getBounds(), juce::Rectangle<int>(0, 0, 375, 751));
    // The panes and the divider add up to the window's width: 375 for the left pane, 1 for the
    // divider in column 375, and 455 from column 376 on, together 831.
    EXPECT_EQ(home.freePlayPane().getBounds(), juce::Rectangle<int>(376, 0, 455, 751));
    EXPECT_EQ(kelvanto_app::applicationKey().getComponent(), &app.rootNavigator());
    EXPECT_EQ(kelvanto_app::leftNavigator().getComponent(), &home.leftNavigator());

    // The scale of 1.0 makes one picture pixel equal one layout unit, so the bounds checked above
    // can be used directly as pixel positions.
    const auto picture = app.createComponentSnapshot(app.getLocalBounds(), true, 1.0f);
    // Column 374 is the last of the left pane and 375 is the divider. Checking both shows that the
    // line does not spread to the left; the sample at 386 lies ten pixels inside the right pane.
    EXPECT_EQ(picture.getPixelAt(375, 300).getARGB(), 0xFFC9C9C9u);
    EXPECT_NE(picture.getPixelAt(374, 300).getARGB(), 0xFFC9C9C9u);
    EXPECT_EQ(picture.getPixelAt(376 + 10, 400).getARGB(), 0xFFEFEFEFu);
    // Row 751 - barHeight is the first row of the tab bar, where its top border is drawn. The bar
    // ends at the bottom edge of the window.
    EXPECT_EQ(picture.getPixelAt(10, 751 - TabBarWidget::barHeight).getARGB(), Theme::tabBarBorder.getARGB());

    // A page opened from inside the left pane stays in it, and survives the resize with the pane.
    auto* tabBar = &home.tabBar();
    auto* freePlay = &home.freePlayPane();
    auto page = std::make_unique<juce::Component>();
    // The raw pointer has to be taken before the page is moved into push. Afterwards it serves to
    // recognise the page on the navigator's stack and to read its width, which holds as long as
    // the route stays open.
    auto* pushed = page.get();
    // The push starts from the tab bar, a component inside the left pane, so the navigator found
    // from there must be the left one. Its count then goes from the first route to 2. The returned
    // task stays open while the page does, which is checked at the end.
    auto opened = KelvantoNavigator::push(*tabBar, std::move(page));
    world.settle();
    EXPECT_EQ(home.leftNavigator().routeCount(), 2u);
    EXPECT_EQ(pushed->getWidth(), 375);

    app.setSize(1200, 900);
    world.settle();
    EXPECT_EQ(home.leftNavigator().getBounds(), juce::Rectangle<int>(0, 0, 375, 900));
    // The left pane and the divider keep their widths and the right pane takes the rest: 1200 -
    // 376 = 824. In the left pane only the height follows the window.
    EXPECT_EQ(home.freePlayPane().getBounds(), juce::Rectangle<int>(376, 0, 824, 900));
    // Comparing addresses shows that the resize laid out the existing panes again. A pane built
    // anew would have lost its state, such as the page pushed above.
    EXPECT_EQ(&home.tabBar(), tabBar);
    EXPECT_EQ(&home.freePlayPane(), freePlay);
    EXPECT_EQ(home.leftNavigator().topRoute()->page().getWidth(), 375);
    EXPECT_EQ(&home.leftNavigator().topRoute()->page(), pushed);
    EXPECT_FALSE(opened.isDone());
}

TEST(TabFrame, OnlyTheSelectedTabsScreenExists)
{
    RootWorld world;
    TabBarWidget frame(world.root, world.services());
    frame.setSize(375, 751);
    frame.setVisible(true);
    struct Case {
        TabBarItem tab;
        std::function<bool(juce::Component&)> isExpectedScreen;
    };
    // The order matters. The frame starts on the free play tab, so beginning with courses makes
    // the first tap a real change, and ending with free play leaves tab 0 selected for the
    // repeated tap below.
    const std::vector<Case> cases = {
        {TabBarItem::courses, [](juce::Component& s) { return dynamic_cast<CoursesScreen*>(&s) != nullptr; }},
        {TabBarItem::activity,
         [](juce::Component& s) {
             // The reference cast throws if the screen is not an ActivityScreen, which fails the
             // test. The pointer cast gives null for a view that is no scaffold, so that case is
             // tested before the title is read.
             auto* signedOut = dynamic_cast<PageScaffold*>(dynamic_cast<ActivityScreen&>(s).signedOutView());
             return signedOut != nullptr && signedOut->options().text == juce::String("Activity");
         }},
        {TabBarItem::more, [](juce::Component& s) { return dynamic_cast<InfoScreen*>(&s) != nullptr; }},
        {TabBarItem::freeplay,
         [](juce::Component& s) { return dynamic_cast<AccountSignedOutScreen*>(&contentOf(s)) != nullptr; }},
    };
    for (const auto& c : cases) {
        // A SafePointer turns null when its component is deleted. It is taken before the tap,
        // because a raw pointer could not tell a deleted screen from one that is merely hidden.
        juce::Component::SafePointer<juce::Component> before(frame.currentScreen());
        frame.tapTab(static_cast<int>(c.tab));
        EXPECT_EQ(before.getComponent(), nullptr) << tabLabel(c.tab) << ": the previous tab's screen is gone";
        ASSERT_NE(frame.currentScreen(), nullptr);
        EXPECT_TRUE(c.isExpectedScreen(*frame.currentScreen())) << tabLabel(c.tab);
        // The screen fills the frame's width and stops where the bar begins, so its height is 751
        // less the bar's height.
        EXPECT_EQ(frame.currentScreen()->getBounds(), juce::Rectangle<int>(0, 0, 375, 751 - TabBarWidget::barHeight));
    }

    // Tapping the selected tab notifies again and keeps the screen.
    int notified = 0;
    auto listening = world.tabs.addListener([&] { ++notified; });
    auto* screen = frame.currentScreen();
    frame.tapTab(0);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(frame.currentScreen(), screen);

    // A tap on a bar item selects its tab.
    const auto item = frame.itemBounds(TabBarItem::more).getCentre().toFloat();
    // Unlike tapTab, this goes through hit testing: getComponentAt returns the innermost component
    // under the item's centre. The point is then converted, because a component expects mouse
    // positions in its own coordinates and not in the frame's.
    auto* bar = frame.getComponentAt(item.toInt());
    ASSERT_NE(bar, nullptr);
    const auto inBar = bar->getLocalPoint(&frame, item);
    bar->mouseDown(kelvanto::testing::mouseEventAt(*bar, inBar));
    bar->mouseUp(kelvanto::testing::mouseEventAt(*bar, inBar));
    EXPECT_EQ(world.tabs.selectedTabBar(), 3);
}

TEST(TabFrame, TheFreePlayTabFollowsTheUser)
{
    RootWorld world;
    TabBarWidget frame(world.root, world.services());
    frame.setSize(375, 751);
    // Reads currentScreen on each call, since a change of user may have replaced the screen
    // between two calls.
    const auto showsSignedOut = [&] {
        return dynamic_cast<AccountSignedOutScreen*>(&contentOf(*frame.currentScreen())) != nullptr;
    };
    ASSERT_TRUE(showsSignedOut());
    auto* signedOut = frame.currentScreen();
    // Signed in but not verified counts as signed out: the same screen stays.
    world.user.setUser(userWithVerified(0));
    // An equal address means that the frame did not rebuild the screen for a user who still counts
    // as signed out.
    EXPECT_EQ(frame.currentScreen(), signedOut);
    world.user.setUser(userWithVerified(1));
    // The clock is not run between setUser and this check, so the frame has to swap the screen
    // while the user's change is being announced.
    EXPECT_FALSE(showsSignedOut());
    // Signing in changes what the tab shows and not which tab is selected.
    EXPECT_EQ(world.tabs.selectedTabBar(), 0);
    world.user.clear();
    EXPECT_TRUE(showsSignedOut());
}

TEST(TabFrame, ChoresFollowTheUserTheNetworkAndTheLifecycle)
{
    for (const int verified : {0, 1}) {
        // Each round gets a new world, so the recorded chores start from zero and the counts below
        // are totals for that round.
        RootWorld world(userWithVerified(verified));
        TabBarWidget frame(world.root, world.services());
        frame.setSize(375, 751);
        world.clock.runUntilIdle();
        // The verified number doubles as the expected count: 0 means that no fetch is made, and 1
        // means exactly one.
        EXPECT_EQ(world.count("fetchAllData"), verified) << "verified " << verified;
        EXPECT_EQ(world.count("startFreePlayTracking"), 1);
        EXPECT_EQ(world.count("syncFailedRequests"), 1) << "one replay at start while connected";
        EXPECT_GE(world.count("getTokenHeaders"), 1);

        // Start-up has already caused one replay. Going to none and back to connected adds the
        // second, and the repeated connected is no change, so the total stays at 2.
        world.connectivity.set(platform::Connectivity::none);
        world.connectivity.set(platform::Connectivity::connected);
        world.connectivity.set(platform::Connectivity::connected);
        EXPECT_EQ(world.count("syncFailedRequests"), 2) << "one replay per change to connected";

        // The counts are totals since the frame was made. Over these three states the end of
        // tracking is recorded twice, while the start goes from the one at start-up to 2.
        world.lifecycle.setState(platform::AppLifecycleState::inactive);
        world.lifecycle.setState(platform::AppLifecycleState::hidden);
        world.lifecycle.setState(platform::AppLifecycleState::resumed);
        EXPECT_EQ(world.count("endActivityTracking"), 2);
        EXPECT_EQ(world.count("startFreePlayTracking"), 2);
    }
    // Offline at start: no replay until the network comes.
    RootWorld offline;
    // The network is taken away before the frame exists, so the frame meets it as its starting
    // state. The record is then cleared, so the count at the end covers the frame's own chores.
    offline.connectivity.set(platform::Connectivity::none);
    offline.chores.clear();
    TabBarWidget frame(offline.root, offline.services());
    offline.clock.runUntilIdle();
    EXPECT_EQ(offline.count("syncFailedRequests"), 0);
}

// Opens the policy links without a browser and records them.
class RecordingOpener final : public platform::UrlLauncher {
public:
    // Links in the order they were launched, so a test can match each one to its tap by index.
    std::vector<std::string> launched;
    runtime::Task<bool> canLaunch(const std::string&) override { return runtime::completedTask(true); }
    runtime::Task<bool> launch(const std::string& url) override
    {
        launched.push_back(url);
        return runtime::completedTask(true);
    }
};

// The order of the members matters. The event sink and the opener are in place before the
// constructor builds the information screen, which logs its page view, and the navigator is
// destroyed before them. The clock and the user belong to the base, so they outlive the screen
// that points at the user.
struct InfoWorld : RootWorld {
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    RecordingOpener opener;
    platform::ScopedUrlLauncher installed{opener};
    Navigator navigator{clock};

    explicit InfoWorld(std::optional<User> signedIn = std::nullopt)
        : RootWorld(std::move(signedIn))
    {
        // The account pages it opens read the app's holders, as in the running app.
        runtime::AppScope::setRoot(&root);
        navigator.setLookAndFeel(&KelvantoLookAndFeel::shared());
        navigator.setInitialRoute(std::make_unique<ApplePageRoute>(std::make_unique<InfoScreen>(&user), false));
        navigator.setSize(375, 751);
    }
    ~InfoWorld()
    {
        // The look and feel is taken off the navigator before the navigator goes. The scope's root
        // is a process-wide pointer to this world's root, so it must be cleared or the next test
        // would find it dangling.
        navigator.setLookAndFeel(nullptr);
        runtime::AppScope::setRoot(nullptr);
    }

    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : events.events)
            names.push_back(event.name);
        return names;
    }
};

TEST(InformationScreen, ShowsTheVersionAndLogsOnePageView)
{
    // The version is process-wide and must be set before it is read. The reset further down checks
    // the text for a missing version and also leaves nothing behind for other tests.
    packageInfo() = platform::AppVersion{"2.3.4", "56"};
    EXPECT_EQ(InfoScreen::versionText(), "2.3.4 (56)");
    InfoWorld world;
    EXPECT_EQ(world.eventNames(), (std::vector<std::string>{"information_screen_viewed"}));
    EXPECT_NE(findByTitle(world.navigator, "My Kelvanto Account"), nullptr);
    packageInfo().reset();
    EXPECT_EQ(InfoScreen::versionText(), "Unknown version");
}

TEST(InformationScreen, AccountSettingsOpensTheProfileOnlyForAVerifiedUser)
{
    struct Case {
        std::optional<User> user;
        bool profile;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, false}, {userWithVerified(0), false}, {userWithVerified(1), true}}) {
        // A new world for each user, so the route count starts at 1 and the one tap has to bring
        // it to 2.
        InfoWorld world(c.user);
        auto* row = findByTitle(world.navigator, "Account Settings");
        ASSERT_NE(row, nullptr);
        tap(*row);
        world.settle();
        ASSERT_EQ(world.navigator.routeCount(), 2u);
        auto& opened = world.navigator.topRoute()->page();
        if (c.profile) {
            EXPECT_EQ(dynamic_cast<PageScaffold&>(opened).options().text, juce::String("Profile"));
            EXPECT_FALSE(world.navigator.topRoute()->isFullscreenDialog());
            // The profile page has no Close step, so the verified case ends here. What follows
            // applies to the two users who count as signed out.
            continue;
        }
        auto* signedOut = dynamic_cast<AccountSignedOutScreen*>(&opened);
        ASSERT_NE(signedOut, nullptr);
        EXPECT_EQ(signedOut->location(), SignUpLocation::account);
        EXPECT_TRUE(world.navigator.topRoute()->isFullscreenDialog());

        // "Close" logs the skipped log-in with the onboarding location and closes the modal page.
        world.events.events.clear();
        auto* close = findByTitle(*signedOut, "Close");
        ASSERT_NE(close, nullptr);
        tap(*close);
        world.settle();
        // The list was emptied just before the tap, so index 0 is the event of Close and not the
        // page view from the start.
        ASSERT_EQ(world.events.events.size(), 1u);
        EXPECT_EQ(world.events.events[0].name, "skip_log_in_tapped");
        EXPECT_EQ(world.events.events[0].parameters,
                  (analytics::AnalyticsParameters{{"location", std::string("SignUpLocation.onboarding")}}));
        EXPECT_EQ(world.navigator.routeCount(), 1u);
    }
}

TEST(InformationScreen, PolicyLinksLogTheirPlaceAndOpenThePage)
{
    InfoWorld world;
    for (const char* link : {"Privacy Policy", "Terms of Use"}) {
        auto* view = findByTitle(world.navigator, link);
        ASSERT_NE(view, nullptr) << link;
        tap(*view);
    }
    world.clock.runUntilIdle();
    // Three events: the page view at index 0, then one for each link in the order of the taps.
    // Both taps come before the clock runs, so this also checks that their order is kept.
    ASSERT_EQ(world.events.events.size(), 3u);
    EXPECT_EQ(world.events.events[1].name, "privacy_policy_tapped");
    EXPECT_EQ(world.events.events[2].name, "terms_of_use_tapped");
    EXPECT_EQ(world.events.events[2].parameters,
              (analytics::AnalyticsParameters{{"location", std::string("PolicyLocation.info")}}));
    ASSERT_EQ(world.opener.launched.size(), 2u);
    // Only the end of the link is compared, because the site in front of it comes from the link
    // settings and can be configured.
    EXPECT_TRUE(juce::String(world.opener.launched[0]).endsWith("/pages/privacy-notice"));
    EXPECT_TRUE(juce::String(world.opener.launched[1]).endsWith("/pages/terms-and-conditions"));
}

}  // namespace
