// The player's kit changes while the web service is away, through the window's own components
// with the app's real start-up, fetch and replay, against the test web service over loopback:
// a kit picked in the preset grid and the kit settings changed while the service does not answer
// stay on the screen, reach the service once it is back (after a restart, or without one when the
// service answers the next request), and a later change made online is the one that stays.
#include "account_road.h"

#include "screens/free_play/free_play_screen.h"
#include "services/database/local_store.h"
#include "utils/platform/wake_lock_handler.h"

namespace kelvanto::testing {
namespace {

class QuietScreenLock final : public ScreenWakeLock {
public:
    void setEnabled(bool) override {}
};

class OfflineChangesRoad : public AccountRoad {
protected:
    void SetUp() override
    {
        AccountRoad::SetUp();
        // The window as the program builds it: start-up's fetch, the queue's replays and the
        // connection's changes are the app's own.
        app = makeWindow(root());
        signIn(content_ids::drummerEmail, content_ids::drummerPassword);
    }

    void TearDown() override
    {
        app.reset();
        runtime::AppScope::setRoot(nullptr);
        AccountRoad::TearDown();
    }

    std::unique_ptr<KelvantoApp> makeWindow(runtime::AppScope& scope)
    {
        TabBarServices services = TabBarServices::forApp(scope, lifecycle);
        services.startFreePlayTracking = services.endActivityTracking = [] {};
        services.loadDrumHeadImage = [](const juce::Component&) {};
        services.connectivity = &platform.connectivity();
        // The free play pane fades the kit out around a pick and then applies it.
        auto window = std::make_unique<KelvantoApp>(scope, &platform.preferences(), std::move(services),
                                                    std::make_unique<FreePlayScreen>(scope, clock, &wakeLock), clock);
        window->setBounds(0, 0, 831, 751);
        return window;
    }

    // The program quits and starts again on the same files: a new web client, start-up, holders
    // and window.
    void restart()
    {
        app.reset();
        runtime::AppScope::setRoot(nullptr);
        restartedRoot = std::make_unique<runtime::AppScope>();
        useService(service.baseUrl());
        ASSERT_NO_FATAL_FAILURE(startHolders(*restartedRoot));
        app = makeWindow(*restartedRoot);
    }

    DrumKitModel& kits() { return *holders.drumKitModel; }

    // The host's report that it has loaded the kit it was given (the recorded exports load
    // nothing): a pick in the grid starts only once no load is under way.
    void hostFinishesLoading()
    {
        kits().drumKitLoaded(1.0);
        ASSERT_TRUE(drive([&] { return kits().drumKitSelection() == DrumKitSelection::loaded; }));
    }

    // Picks the preset in the grid as the player does, and waits until the pick is stored.
    void pickPreset(const std::string& name)
    {
        hostFinishesLoading();
        auto* screen = app->home().tabBar().currentScreen();
        ASSERT_NE(screen, nullptr);
        auto* grid = dynamic_cast<DrumKitGridScreen*>(screen);
        if (grid == nullptr)
            grid = findChild<DrumKitGridScreen>(*screen);
        ASSERT_NE(grid, nullptr) << "the Free Play tab shows the preset grid";
        for (const auto& card : grid->cards()) {
            if (card->kit().name != name)
                continue;
            tap(*card);
            ASSERT_TRUE(drive([&] {
                return kits().drumKitSelection() != DrumKitSelection::preLoading && storedKitName() == name &&
                    kits().selectedDrumKit() && kits().selectedDrumKit()->name == name;
            })) << name
                << " is picked";
            return;
        }
        FAIL() << "no preset card " << name;
    }

    // Left-handed on every kit and the hi-hat twist on the selected one, as the settings screens
    // apply them.
    void changeSettings()
    {
        const auto handedness = kits().applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, true);
        ASSERT_TRUE(drive([&] { return handedness.isDone(); }));
        const auto twist = kits().applyDrumKitSetting({{DrumKitSettingType::hiHatGesture, true}}, false);
        ASSERT_TRUE(drive([&] { return twist.isDone(); }));
    }

    // The name of the kit the stored user selects.
    std::string storedKitName()
    {
        const auto rows = local_store::database().query(
            "SELECT drum_kits.name AS name FROM users JOIN drum_kits ON drum_kits.id = users.selected_drum_kit_id");
        return rows.empty() ? std::string() : rows.front()["name"].get<std::string>();
    }

    int queued() { return static_cast<int>(local_store::database().query("SELECT id FROM failed_requests").size()); }

    std::optional<std::int64_t> kitOnService()
    {
        std::optional<std::int64_t> selected;
        service.withContent(
            [&](ServiceContent& content) { selected = content.findUser(content_ids::drummerEmail)->selectedDrumKitId; });
        return selected;
    }

    Json jazzOnService()
    {
        Json kit;
        service.withContent([&](ServiceContent& content) { kit = *content.findDrumKit(content_ids::jazzKit); });
        return kit;
    }

    // The screen holds Jazz, left-handed with the hi-hat twist, and so does the service.
    void expectJazzLeftHandedWithTwistEverywhere()
    {
        ASSERT_TRUE(kits().selectedDrumKit().has_value());
        EXPECT_EQ(kits().selectedDrumKit()->name, "Jazz");
        EXPECT_TRUE(kits().leftHanded());
        EXPECT_EQ(kits().selectedDrumKit()->useHiHatGesture, 1);
        EXPECT_EQ(kitOnService(), content_ids::jazzKit);
        const auto onService = jazzOnService();
        EXPECT_EQ(onService["leftHanded"], true);
        EXPECT_EQ(onService["useHiHatGesture"], true);
        EXPECT_EQ(queued(), 0);
    }

    QuietScreenLock screenLock;
    WakeLockHandler wakeLock{clock, screenLock};
    std::unique_ptr<runtime::AppScope> restartedRoot;
};

TEST_F(OfflineChangesRoad, ChangesMadeWhileTheServiceIsAwayShowAndReachItAfterARestart)
{
    service.setReachable(false);
    pickPreset("Jazz");
    changeSettings();
    ASSERT_TRUE(drive([&] { return queued() == 3; })) << "the pick and both settings wait in the queue";

    service.setReachable(true);
    restart();
    ASSERT_TRUE(drive([&] { return queued() == 0 && kitOnService() == content_ids::jazzKit; }));
    // The start's fetch came after the replay: what it stored is what the player chose.
    ASSERT_TRUE(drive([&] { return kits().selectedDrumKit() && kits().selectedDrumKit()->name == "Jazz"; }));
    settle();
    expectJazzLeftHandedWithTwistEverywhere();
    EXPECT_EQ(local_store::database().query("SELECT COUNT(*) AS n FROM drum_kits WHERE left_handed = 1").front()["n"], 2);
}

TEST_F(OfflineChangesRoad, ChangesMadeWhileTheServiceIsAwayReachItWhenItAnswersAgain)
{
    service.setReachable(false);
    pickPreset("Jazz");
    changeSettings();
    ASSERT_TRUE(drive([&] { return queued() == 3; }));

    // The network never changed: the service is back, and the next thing the player does that
    // asks it something (the Activity tab) finds it answering.
    service.setReachable(true);
    app->home().tabBar().tapTab(2);
    ASSERT_TRUE(drive([&] { return queued() == 0; })) << "the queue went out once the service answered";
    app->home().tabBar().tapTab(0);
    settle();
    expectJazzLeftHandedWithTwistEverywhere();
}

TEST_F(OfflineChangesRoad, AnOnlineChoiceAfterAQueuedOneIsTheOneThatStays)
{
    service.setReachable(false);
    pickPreset("Jazz");
    ASSERT_TRUE(drive([&] { return queued() == 1; }));

    service.setReachable(true);
    pickPreset("Standard");
    ASSERT_TRUE(drive([&] { return queued() == 0; }));
    EXPECT_EQ(kitOnService(), content_ids::standardKit);
    const auto choices = service.requestsTo("PUT", "/users/self/drumkit");
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].json(), (Json{{"id", content_ids::jazzKit}})) << "the older choice went first";
    EXPECT_EQ(choices[1].json(), (Json{{"id", content_ids::standardKit}}));

    restart();
    ASSERT_TRUE(drive([&] { return kits().selectedDrumKit().has_value(); }));
    settle();
    EXPECT_EQ(kits().selectedDrumKit()->name, "Standard");
    EXPECT_EQ(kitOnService(), content_ids::standardKit);
    EXPECT_EQ(service.requestsTo("PUT", "/users/self/drumkit").size(), 2u) << "nothing old was sent again";
}

}  // namespace
}  // namespace kelvanto::testing
