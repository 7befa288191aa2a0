// The loading view, the preset grid and the kit settings pages on the seeded database with the
// Jazz kit imported, the host's exports recorded and the web service over loopback.
#include "state/state_test_support.h"
#include "support/mouse_events.h"

#include "screens/drum_kit/drum_kit_grid_screen.h"
#include "screens/drum_kit/drum_kit_settings_screen.h"
#include "screens/drum_kit/handedness_screen.h"
#include "screens/drum_kit/twist_gesture_screen.h"
#include "services/database/assignment_database_service.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/drum_kit/drum_kit_settings_dialog.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"

#include <gmock/gmock.h>

namespace kelvanto::testing {
namespace {

// A press and release in the middle of the view.
void tap(juce::Component& view)
{
    // Calls the view's own handlers directly, so no hit testing takes place and children get no
    // events. The view needs bounds, since the point is their middle.
    const auto centre = view.getLocalBounds().getCentre().toFloat();
    view.mouseDown(mouseEventAt(view, centre));
    view.mouseUp(mouseEventAt(view, centre));
}

// Builds the models on the database and the manual clock that ModelsTest sets up, and gives the
// tests one navigator the size of the screen. Tests drive it with frames() for animations and
// settleUntil for database and host work, then compare models, stored rows and recorded host
// calls.
class KitScreensTest : public ModelsTest {
protected:
    void SetUp() override
    {
        ModelsTest::SetUp();
        // The kit and the user row are written before the models are created, so that the models
        // find them when they load.
        jazzKitId = importJazzKit();
        database->execute("INSERT INTO users (name, verified) VALUES ('Drummer', 1)");
        drumKits = awaitTask(DrumKitModel::create());
        user = awaitTask(UserModel::create());
        hover = std::make_unique<HoverModel>(manual);
        navigator = std::make_unique<Navigator>(manual);
        navigator->setBounds(0, 0, 375, 751);
        // Cleared last, so that whatever the set-up itself sent to the host or the web service is
        // not counted by a test.
        fake_host::reset();
        service.clearLog();
    }

    void TearDown() override
    {
        // The routes own screens that use the models and the clock, so they must go before the
        // base class takes its part down. Left to the destructor, the navigator would go after it.
        navigator.reset();
        ModelsTest::TearDown();
    }

    // Each call bundles the same fixture models, so a grid and a loading view built from two calls
    // still work on one shared selection.
    KitHolders holders() { return {*drumKits, notes, *hover, *user, sensors}; }

    void frames(int count, int millisecondsApart = 16)
    {
        for (int frame = 0; frame < count; ++frame) {
            manual.advance(runtime::Milliseconds(millisecondsApart));
            manual.frame();
        }
        // The condition holds from the start, so this waits for no particular result; a test that
        // depends on a finished task waits with a condition of its own.
        settleUntil([] { return true; });
    }

    size_t hostCallCount(const std::string& name) { return hostCalls(name).size(); }

    // Reads the row from the database rather than the model, to show that a setting was really
    // stored. The column name is joined into the text because a placeholder cannot stand for one.
    // The kit must exist, as front() needs a row.
    std::int64_t storedFlag(std::int64_t kitId, const std::string& column)
    {
        return database->query("SELECT " + column + " AS v FROM drum_kits WHERE id = ?", {kitId})
            .front()["v"]
            .get<std::int64_t>();
    }

    // Returns event name and value for each event that has the key, in recorded order. A bool
    // becomes "true" or "false", so that one list can be compared for both kinds; a value that is
    // neither text nor bool would throw.
    std::vector<std::pair<std::string, std::string>> eventsWith(const std::string& key)
    {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& event : events.events)
            for (const auto& [name, value] : *event.parameters)
                if (name == key)
                    found.emplace_back(event.name,
                                       std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                                  : (std::get<bool>(value) ? "true" : "false"));
        return found;
    }

    // A navigator on the manual clock with `page` as its first route.
    Navigator& showOnNavigator(std::unique_ptr<juce::Component> page)
    {
        navigator->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::move(page)));
        return *navigator;
    }

    template <typename Screen> Screen& pushScreen(std::unique_ptr<Screen> screen)
    {
        // Taken before the move: the route then owns the screen, and the reference holds as long
        // as that route stays open. The 30 frames give the transition 480 ms.
        auto& reference = *screen;
        (void)navigator->push(std::make_unique<CrossDissolveRoute>(std::move(screen)));
        frames(30);
        return reference;
    }

    // The settings page inside `view` (a sheet's frame), or null.
    static DrumKitSettingsScreen* findSettings(juce::Component& view)
    {
        // Checks the view itself and then searches its children depth first, since a sheet wraps
        // the page in a frame of its own and a plain cast of the route's page would miss it.
        if (auto* screen = dynamic_cast<DrumKitSettingsScreen*>(&view))
            return screen;
        for (auto* child : view.getChildren())
            if (auto* screen = findSettings(*child))
                return screen;
        return nullptr;
    }

    // Null both when the top route is no dialog and when the dialog holds other content, so tests
    // assert on it before they use it.
    DrumKitSettingsDialog* shownDialog()
    {
        if (auto* route = dynamic_cast<DialogRoute*>(navigator->topRoute()))
            return dynamic_cast<DrumKitSettingsDialog*>(&route->content());
        return nullptr;
    }

    std::int64_t jazzKitId = 0;
    std::shared_ptr<DrumKitModel> drumKits;
    std::shared_ptr<UserModel> user;
    NotesModel notes;
    std::unique_ptr<HoverModel> hover;
    SensorsModel sensors;
    std::unique_ptr<Navigator> navigator;
};

TEST_F(KitScreensTest, LoadingViewFadesOutThenAppliesThePickOnceAndShowsTheRing)
{
    DrumKitLoadingWidget loading(holders().loading(), 1.0);
    EXPECT_EQ(loading.opacity(), 1.0);
    EXPECT_FALSE(loading.showsProgress());

    // The pick is recorded first and the fade started second, as the end of the fade applies
    // whatever pick is pending then.
    drumKits->setPendingPresetIndex(1);
    drumKits->willLoadDrumKit();
    frames(10);  // 160 ms: still fading, nothing applied
    EXPECT_GT(loading.opacity(), 0.0);
    EXPECT_EQ(hostCallCount("loadInstruments"), 0u);

    // 25 frames make 400 ms, so the end of the fade out lies between 160 and 400 ms.
    frames(15);  // the fade has ended: the pick is applied and the host loads
    ASSERT_TRUE(settleUntil([&] { return drumKits->drumKitSelection() == DrumKitSelection::loading; }));
    // Lets the view fade in again to its half-lit loading state. That second animation also ends,
    // and the count of 1 shows that its end does not apply the pick again.
    frames(30);
    EXPECT_EQ(hostCallCount("loadInstruments"), 1u) << "applied once, at the end of the fade out only";
    EXPECT_DOUBLE_EQ(loading.opacity(), 0.5);
    EXPECT_TRUE(loading.showsProgress());
    EXPECT_EQ(loading.title(), "Jazz Kit");

    drumKits->drumKitLoaded(0.25);
    EXPECT_DOUBLE_EQ(loading.progressIndicator().progress(), 0.25);
    // A progress of 1.0 is what ends the load; 0.25 just moves the ring.
    drumKits->drumKitLoaded(1.0);
    frames(30);
    EXPECT_EQ(drumKits->drumKitSelection(), DrumKitSelection::loaded);
    EXPECT_DOUBLE_EQ(loading.opacity(), 1.0);
    EXPECT_FALSE(loading.showsProgress());
    EXPECT_EQ(hostCallCount("loadInstruments"), 1u);
}

// The end of an earlier load (start-up, sign-in) reported while a pick fades out: the pick is
// still applied when its fade ends.
TEST_F(KitScreensTest, AnEarlierLoadsEndDuringThePicksFadeKeepsThePick)
{
    DrumKitGridScreen grid(holders());
    grid.setBounds(0, 0, 375, 751);
    DrumKitLoadingWidget loading(holders().loading(), 1.0);
    // The grid records the pick and the loading view fades for it; they meet in the shared drum
    // kit model.
    grid.drumKitItemTapped(1);
    frames(5);  // 80 ms into the fade
    // These reports belong to the earlier load. If its 1.0 moved the selection on to loaded, the
    // fade would end with no pick waiting to be applied.
    drumKits->drumKitLoaded(0.5);
    drumKits->drumKitLoaded(1.0);
    frames(2);
    EXPECT_EQ(drumKits->drumKitSelection(), DrumKitSelection::preLoading) << "the pick is still waiting for its fade";

    frames(20);
    ASSERT_TRUE(settleUntil([&] { return drumKits->drumKitSelection() == DrumKitSelection::loading; }));
    EXPECT_EQ(hostCallCount("loadInstruments"), 1u);
    EXPECT_EQ(loading.title(), "Jazz Kit");
    drumKits->drumKitLoaded(1.0);
    frames(30);
    EXPECT_EQ(drumKits->drumKitSelection(), DrumKitSelection::loaded);
    EXPECT_DOUBLE_EQ(loading.opacity(), 1.0);
}

TEST_F(KitScreensTest, LoadingViewBelowScaleOneShowsThePictureAloneAtScaleOne)
{
    DrumKitLoadingWidget large(holders().loading(), 1.2);
    DrumKitLoadingWidget small(holders().loading(), 0.8);
    EXPECT_EQ(large.picture().preferredSize().getWidth(), juce::roundToInt(455 * 1.2));
    // 299 x 1.2 = 358.8 rounds to 359, so the full height is 64 + 359 + 28 + 24 = 475. Below scale
    // 1 the extra rows fall away and the height is the bare 299.
    EXPECT_EQ(large.preferredHeight(), 64 + juce::roundToInt(299 * 1.2) + 28 + 24);
    // A scale of 0.8 is not applied to the picture: it keeps 455 points and does not shrink to
    // 364.
    EXPECT_EQ(small.picture().preferredSize().getWidth(), 455);
    EXPECT_EQ(small.preferredHeight(), 299);
}

TEST_F(KitScreensTest, GridTapsRecordThePickAndStartTheFadeOnlyWhenNothingLoads)
{
    DrumKitGridScreen grid(holders());
    grid.setBounds(0, 0, 375, 751);
    ASSERT_EQ(grid.cards().size(), 2u);
    EXPECT_TRUE(grid.cards()[0]->isSelected());

    // No loading view exists in this test, so nothing ends the fade and the selection stays in
    // preLoading until the test moves it on.
    grid.drumKitItemTapped(1);
    settleUntil([] { return true; });
    EXPECT_EQ(drumKits->pendingPresetIndex(), 1);
    EXPECT_EQ(drumKits->drumKitSelection(), DrumKitSelection::preLoading);
    EXPECT_EQ(preferences->getInt(DrumKitGridScreen::changedCountKey), 1);

    grid.drumKitItemTapped(1);
    settleUntil([] { return true; });
    EXPECT_EQ(preferences->getInt(DrumKitGridScreen::changedCountKey), 1) << "the pending card again changes nothing";

    // Puts the model into the loading state by hand; from here a tap may change the pending pick
    // but must not start a second fade.
    drumKits->startLoadingDrumKit();
    grid.drumKitItemTapped(0);
    settleUntil([] { return true; });
    EXPECT_EQ(drumKits->pendingPresetIndex(), 0) << "recorded while the host loads";
    EXPECT_EQ(drumKits->drumKitSelection(), DrumKitSelection::loading) << "but not loaded";
}

TEST_F(KitScreensTest, GridHeaderCountsPresetsAndAnElectronicKitLeavesOnlyTheFirst)
{
    const struct {
        size_t presets;
        bool electronicKit;
        // An electronic kit fixes the count at one whatever the number of presets, hence 3 with a
        // kit still reads "1 drum kit".
        const char* text;
    } counts[] = {{3, false, "3 drum kits"}, {2, false, "2 drum kits"}, {1, false, "1 drum kit"},
                  {0, false, "0 drum kits"}, {3, true, "1 drum kit"},   {1, true, "1 drum kit"}};
    for (const auto& c : counts)
        EXPECT_EQ(DrumKitGridHeader::countText(c.presets, c.electronicKit), c.text) << c.presets << " " << c.electronicKit;

    // A sensor with this name is enough for the grid to count an electronic kit as present. It is
    // passed in place of the fixture's empty sensor list.
    SensorsModel withKit({std::make_shared<Sensor>("TD-17 Drum Kit", "TD-17 Drum Kit", 0, SensorPlacement::stick, "", "")});
    DrumKitGridScreen grid(KitHolders{*drumKits, notes, *hover, *user, withKit});
    grid.setBounds(0, 0, 375, 751);
    EXPECT_TRUE(grid.cards()[0]->isAvailable());
    EXPECT_FALSE(grid.cards()[1]->isAvailable());
    // A click on the unavailable card does nothing.
    auto& card = *grid.cards()[1];
    // The tap goes straight to the card's handlers, so the card itself has to turn it down.
    tap(card);
    EXPECT_FALSE(drumKits->pendingPresetIndex());
}

TEST_F(KitScreensTest, ColoursTurnAtAScrollOffsetOf314)
{
    DrumKitGridScreen grid(holders());
    struct Step {
        double offset;
        juce::Colour colour;
    };
    // The turn includes 314.0 itself. One grid goes through all four steps, so the last one checks
    // the way back from the scrolled colour; 25 frames give each change 400 ms to finish.
    const Step steps[] = {{313.9, DrumKitGridScreen::unscrolledColour},
                          {314.0, DrumKitGridScreen::scrolledColour},
                          {500.0, DrumKitGridScreen::scrolledColour},
                          {313.9, DrumKitGridScreen::unscrolledColour}};
    for (const auto& step : steps) {
        grid.scrollOffsetChanged(step.offset);
        frames(25);
        EXPECT_EQ(grid.animatedColour(), step.colour) << "offset " << step.offset;
    }
}

TEST_F(KitScreensTest, HandednessSwitchIgnoresASecondTapWithinHalfASecond)
{
    int changes = 0;
    // The callback counts finished changes, so waiting on it also waits for the stored row and the
    // host call checked below.
    HandednessWidget widget(*drumKits, [&] { ++changes; });
    (void)widget.optionChosen(0);
    manual.advance(runtime::Milliseconds(100));
    (void)widget.optionChosen(1);
    ASSERT_TRUE(settleUntil([&] { return changes == 1; }));
    // Option 0 is left-handed and 1 right-handed. Had the tap at 100 ms gone through, the kit
    // would be right-handed again and the host called twice.
    EXPECT_TRUE(drumKits->leftHanded());
    EXPECT_EQ(storedFlag(*drumKits->selectedDrumKit()->id, "left_handed"), 1);
    EXPECT_EQ(storedFlag(jazzKitId, "left_handed"), 0) << "the selected kit only";
    EXPECT_EQ(hostCallCount("setupDrumKit"), 1u);
    EXPECT_EQ(widget.kelvantoSwitch().selectedIndex(), 0);

    // 100 + 400 reaches exactly 500 ms after the first tap, the moment the switch takes taps
    // again.
    manual.advance(runtime::Milliseconds(400));
    EXPECT_TRUE(widget.enabled());
    (void)widget.optionChosen(1);
    ASSERT_TRUE(settleUntil([&] { return changes == 2; }));
    EXPECT_FALSE(drumKits->leftHanded());
}

TEST_F(KitScreensTest, LeavingHandednessWithoutAChangeShowsNoDialog)
{
    showOnNavigator(std::make_unique<DrumKitSettingsScreen>(holders()));
    auto& page = pushScreen(std::make_unique<HandednessScreen>(holders()));
    EXPECT_FALSE(page.changed());
    // With nothing changed the page lets itself be popped at once; a refusal here would mean that
    // the dialog was being shown.
    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::popped);
    frames(30);
    EXPECT_EQ(navigator->routeCount(), 1u);
    EXPECT_TRUE(events.events.empty());
}

TEST_F(KitScreensTest, HandednessChangeAsksOnLeavingAndApplyToAllWritesEveryKit)
{
    showOnNavigator(std::make_unique<DrumKitSettingsScreen>(holders()));
    auto& page = pushScreen(std::make_unique<HandednessScreen>(holders()));
    (void)page.handednessWidget().optionChosen(0);
    // The change is stored asynchronously and the page counts as changed after that, so leaving
    // earlier could pass without the question.
    ASSERT_TRUE(settleUntil([&] { return page.changed(); }));

    // The refused pop keeps the page open and brings up the dialog, whose answer closes the page
    // later.
    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::refused);
    frames(30);
    auto* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->applyToAllButton());
    // The Jazz kit is not the selected one, so its flag can only come from applying the change to
    // all kits.
    ASSERT_TRUE(settleUntil([&] { return storedFlag(jazzKitId, "left_handed") == 1; }));
    frames(30);
    EXPECT_EQ(navigator->routeCount(), 1u) << "the page closes once the dialog is gone";
    // The exact list also shows that the change is reported once, when the dialog is answered, and
    // not again for each kit.
    EXPECT_THAT(eventsWith("to"), ::testing::ElementsAre(std::pair<std::string, std::string>("handedness_changed", "left")));
    EXPECT_THAT(eventsWith("apply_to_all"),
                ::testing::ElementsAre(std::pair<std::string, std::string>("handedness_changed", "true")));
}

TEST_F(KitScreensTest, TwistToggledOnAndOffStillCountsAndOnlyThisKitWritesNoOtherKit)
{
    showOnNavigator(std::make_unique<DrumKitSettingsScreen>(holders()));
    auto& page = pushScreen(std::make_unique<TwistGestureScreen>(holders()));
    ASSERT_EQ(page.rows().size(), 3u);
    EXPECT_EQ(page.rows()[0]->title(), "Hi-Hat");

    page.applyDrumKitSettings(DrumKitSettingType::hiHatGesture, true);
    // Comes at the same moment as the toggle before it and is dropped, so the snare setting never
    // enters the changes.
    page.applyDrumKitSettings(DrumKitSettingType::snareGesture, true);
    EXPECT_EQ(page.changedSettings().size(), 1u) << "the toggles pause for 500 ms";
    manual.advance(runtime::Milliseconds(500));
    page.applyDrumKitSettings(DrumKitSettingType::hiHatGesture, false);
    // One host call for switching on and one for switching off; the dropped snare toggle adds
    // none.
    ASSERT_TRUE(settleUntil([&] { return hostCallCount("setupDrumKit") == 2; }));

    // The flag is back at its first value, yet the page still asks: it remembers which settings
    // were touched, not whether they differ in the end.
    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::refused);
    frames(30);
    auto* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->onlyThisKitButton());
    frames(30);
    EXPECT_EQ(navigator->routeCount(), 1u);
    EXPECT_THAT(eventsWith("gesture"),
                ::testing::ElementsAre(std::pair<std::string, std::string>("twist_gesture_changed", "use_hi_hat_gesture")));
    EXPECT_THAT(eventsWith("apply_to_all"),
                ::testing::ElementsAre(std::pair<std::string, std::string>("twist_gesture_changed", "false")));
    EXPECT_EQ(storedFlag(*drumKits->selectedDrumKit()->id, "use_hi_hat_gesture"), 0);
    // Both toggles were applied when they were made, so this answer has nothing left to write or
    // send.
    EXPECT_EQ(hostCallCount("setupDrumKit"), 2u) << "nothing more is applied";
}

TEST_F(KitScreensTest, TwistApplyToAllWritesTheChangesToEveryKit)
{
    database->execute("UPDATE drum_kits SET use_ride_gesture = 1");
    // The update went past the model, which must read the rows again before the page takes its
    // toggle values from it.
    awaitTask(drumKits->updateData());
    showOnNavigator(std::make_unique<DrumKitSettingsScreen>(holders()));
    auto& page = pushScreen(std::make_unique<TwistGestureScreen>(holders()));
    EXPECT_TRUE(page.rows()[2]->toggle().value());
    page.applyDrumKitSettings(DrumKitSettingType::rideGesture, false);
    ASSERT_TRUE(settleUntil([&] { return hostCallCount("setupDrumKit") == 1; }));
    // Before the dialog is answered the other kit keeps its old value, which makes the 0 awaited
    // below meaningful.
    EXPECT_EQ(storedFlag(jazzKitId, "use_ride_gesture"), 1);

    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::refused);
    frames(30);
    ASSERT_NE(shownDialog(), nullptr);
    tap(shownDialog()->applyToAllButton());
    ASSERT_TRUE(settleUntil([&] { return storedFlag(jazzKitId, "use_ride_gesture") == 0; }));
    EXPECT_FALSE(page.rows().empty());
}

TEST_F(KitScreensTest, SettingsListShowsHandednessAndDoneClosesTheSheet)
{
    // An empty page serves as the first route, so that the settings page has something to return
    // to and one route is left after done().
    auto& root = showOnNavigator(std::make_unique<juce::Component>());
    auto settingsPage = std::make_unique<DrumKitSettingsScreen>(holders());
    auto& settings = pushScreen(std::move(settingsPage));
    EXPECT_EQ(settings.handednessRow().trailingText(), "Right-handed");
    // Changed through the model while the page is showing: the row has to follow the model, not
    // just its own taps.
    awaitTask(drumKits->applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, false));
    EXPECT_EQ(settings.handednessRow().trailingText(), "Left-handed");
    settings.done();
    frames(30);
    EXPECT_EQ(root.routeCount(), 1u);
}

TEST_F(KitScreensTest, PressOnTheElectronicKitScreenAssignsThePartAndSavesAfterTheScreenCloses)
{
    ElectronicDrumKitModel electronicKit;
    awaitTask(electronicKit.setupDrumKits(*drumKits, "TD-17"));
    // Must equal the device id in the hitNote call below, so that the stroke counts as coming from
    // the kit being assigned.
    electronicKit.deviceId = "TD-17";
    DrumKitWidget::Options options;
    options.electronicDrumKitModel = &electronicKit;
    // A blank component will do as the assignment screen, since the test answers with a stroke on
    // the model instead of using its controls.
    options.makeAssignmentScreen = [] { return std::make_unique<juce::Component>(); };
    auto picture = std::make_unique<DrumKitWidget>(DrumKitWidget::Holders{*drumKits, notes, *hover}, options);
    // Kept before the move; the navigator owns the widget from then on, and it stays valid as the
    // first route is never popped.
    auto* view = picture.get();
    showOnNavigator(std::move(picture));

    // The snare of the built-in kit: its first hit-testable pixel.
    std::optional<juce::Point<float>> onSnare;
    // Tries a grid of 2 point steps over the part's local area, maps each point onto the canvas
    // and asks partAt, because transparent pixels or a part above may hide the snare there. The
    // first match ends all three loops.
    for (size_t index = 0; index < view->sortedParts().size() && !onSnare; ++index)
        if (view->sortedParts()[index].soundName == "Snare")
            for (float y = 0; y < 60 && !onSnare; y += 2)
                for (float x = 0; x < 80 && !onSnare; x += 2) {
                    const auto point = juce::Point<float>(x, y).transformedBy(view->partView(index)->partTransform());
                    if (const auto hit = view->partAt(point); hit && view->sortedParts()[*hit].soundName == "Snare")
                        onSnare = point;
                }
    ASSERT_TRUE(onSnare);

    // The task stays unfinished while the assignment screen is open and saves after it closes, so
    // it is kept here and awaited after the pop.
    const auto press = view->checkNoteHit(*onSnare);
    frames(30);
    ASSERT_TRUE(electronicKit.selectedPart());
    EXPECT_EQ(electronicKit.selectedPart()->item.soundName, "Snare");
    EXPECT_EQ(navigator->routeCount(), 2u) << "the assignment screen is open";
    // With an electronic kit attached a press selects the part for assignment and does not sound
    // it.
    EXPECT_EQ(hostCallCount("playNote"), 0u);

    electronicKit.hitNote({"TD-17", 60, 100.0, 1.0});
    navigator->pop();
    frames(30);
    ASSERT_TRUE(settleUntil([&] { return press.isDone(); }));
    EXPECT_FALSE(electronicKit.selectedPart());
    const auto rows = awaitTask(AssignmentDatabaseService::fetchAssignments("TD-17"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().midiNote, 60);
    ASSERT_EQ(hostCallCount("sendDrumKitAssignment"), 1u);
    // Looks for the field inside the JSON text sent to the host, so the order and number of the
    // other fields do not matter.
    EXPECT_NE(hostCalls("sendDrumKitAssignment").front().texts.front().find("\"midi_note\":60"), std::string::npos);
}

}  // namespace
}  // namespace kelvanto::testing

namespace kelvanto::testing {
namespace {

TEST_F(KitScreensTest, HighlightLoopFollowsAPartListThatChangesWhileItRuns)
{
    DrumKitWidget::Options options;
    options.animateParts = true;
    DrumKitWidget picture({*drumKits, notes, *hover}, options);
    const auto standardParts = drumKits->drumKitItems().size();
    ASSERT_EQ(picture.highlightControllers().size(), standardParts);
    // 640 ms puts the loop in the middle of its work, so the list changes under running
    // controllers and not before they start.
    frames(40);

    database->execute("UPDATE users SET selected_drum_kit_id = ?", {jazzKitId});
    awaitTask(drumKits->selectDrumKit(jazzKitId));
    // Without a different number of parts, the size check after it would pass even if the
    // controllers had not been rebuilt.
    ASSERT_NE(drumKits->drumKitItems().size(), standardParts);
    EXPECT_EQ(picture.highlightControllers().size(), drumKits->drumKitItems().size())
        << "one controller per part of the new list";
    // Parts hold plain pointers to controllers that the picture owns. Comparing addresses by index
    // shows that each drawn part points into the new list; parts without a view are skipped but
    // still have a controller.
    for (size_t index = 0; index < picture.sortedParts().size(); ++index)
        if (const auto* part = picture.partView(index)) {
            EXPECT_EQ(part->fields().highlight, picture.highlightControllers()[index].get());
        }

    frames(60);
    const auto running = std::ranges::count_if(picture.highlightControllers(), [](const auto& c) { return c->isAnimating(); });
    // How many run at one moment depends on where the loop stands, so one is enough to show that
    // it has not stopped.
    EXPECT_GE(running, 1) << "the loop goes on over the new parts";
}

TEST_F(KitScreensTest, ZoomedHiHatSlidesUpForThePedalAndShowsTheClosedPictureAfter)
{
    ElectronicDrumKitModel electronicKit;
    awaitTask(electronicKit.setupDrumKits(*drumKits, "TD-17"));
    // Copied out of the model's list, since the same item is used for the options, the selection
    // and the search by padId.
    const auto hiHat =
        *std::ranges::find_if(drumKits->drumKitItems(), [](const DrumKitItem& item) { return item.soundName == "HiHat"; });
    DrumKitWidget::Options options;
    options.scale = 2.5;
    options.electronicDrumKitModel = &electronicKit;
    options.visibleParts = {hiHat};
    DrumKitWidget picture({*drumKits, notes, *hover}, options);
    ASSERT_NE(picture.hiHatSlide(), nullptr);
    // Read before the part is selected, so both later positions are measured against the picture
    // at rest.
    const double restingTop = picture.canvasOffset().y;

    electronicKit.selectDrumKit(hiHat);
    // The time moved after each stroke is the model's pause between steps; without it the next
    // stroke would come too early to count for the following step.
    const auto strike = [&] {
        electronicKit.hitNote({"TD-17", 26, 100.0, 1.0});
        manual.advance(ElectronicDrumKitModel::stepPause);
    };
    for (int i = 0; i < 4; ++i)  // the open hi-hat's two zones
        strike();
    // Pins the step before the slide is measured; a changed number of strokes per zone would fail
    // here and not in a puzzling offset.
    ASSERT_EQ(electronicKit.selectedPart()->step, AssignmentStepType::pedalHiHat);
    frames(25);
    // A smaller top means that the canvas has moved up, by the full slide distance after 400 ms.
    EXPECT_NEAR(picture.canvasOffset().y, restingTop - DrumKitWidget::hiHatSlideDistance, 1e-9);

    strike();  // the pedal: the closed zones follow
    frames(25);
    EXPECT_NEAR(picture.canvasOffset().y, restingTop, 1e-9);
    size_t hiHatIndex = 0;
    // The picture sorts its parts by zIndex, so the index is searched by padId. The search ends
    // because the hi-hat came from the same kit.
    while (picture.sortedParts()[hiHatIndex].padId != hiHat.padId)
        ++hiHatIndex;
    EXPECT_TRUE(picture.partView(hiHatIndex)->picture().key.contains("HiHat_Closed/3.0x/image.png"));
}

}  // namespace
}  // namespace kelvanto::testing

namespace kelvanto::testing {
namespace {

TEST_F(KitScreensTest, SettingsActionOpensAFormSheetThatPushesTheGridBackAndDoneClosesIt)
{
    auto grid = std::make_unique<DrumKitGridScreen>(holders());
    auto* view = grid.get();
    showOnNavigator(std::move(grid));
    // The grid is already on the navigator here, which openSettings needs in order to push the
    // sheet.
    frames(10);
    view->openSettings();
    frames(40);
    EXPECT_EQ(navigator->routeCount(), 2u);
    // The value is near 1 while the sheet is up and must return to exactly 0 once it has closed,
    // or the grid would stay shifted.
    EXPECT_GT(view->sheetHost().pushBack(), 0.9) << "the grid is set back behind the sheet";
    auto* settings = findSettings(navigator->topRoute()->page());
    ASSERT_NE(settings, nullptr);
    settings->done();
    frames(40);
    EXPECT_EQ(navigator->routeCount(), 1u);
    EXPECT_EQ(view->sheetHost().pushBack(), 0.0);
}

// The menu's "preferences" while the settings sheet is open: the tab frame under the sheet drops
// the grid the sheet was opened from and shows another tab. "Done" still closes the sheet.
TEST_F(KitScreensTest, DoneClosesTheSettingsSheetAfterTheGridBeneathWasReplaced)
{
    // The tab frame: it owns the tab's screen and swaps it on a tab change.
    auto frame = std::make_unique<juce::Component>();
    auto* tabFrame = frame.get();
    frame->setBounds(0, 0, 375, 751);
    auto grid = std::make_unique<DrumKitGridScreen>(holders());
    grid->setBounds(tabFrame->getLocalBounds());
    // Adding by reference leaves ownership with the test's pointer, so the test can delete the
    // grid later while the frame lives on.
    tabFrame->addAndMakeVisible(*grid);
    showOnNavigator(std::move(frame));
    frames(10);
    grid->openSettings();
    frames(40);
    ASSERT_EQ(navigator->routeCount(), 2u);
    auto* settings = findSettings(navigator->topRoute()->page());
    ASSERT_NE(settings, nullptr);

    // Deletes the grid that opened the sheet; the JUCE component takes itself out of its parent as
    // it goes. The settings page survives, as it belongs to the sheet's route.
    grid.reset();
    auto other = std::make_unique<juce::Component>();
    tabFrame->addAndMakeVisible(*other);
    frames(5);

    // Closing must work through the navigator alone, since the screen that opened the sheet no
    // longer exists.
    settings->done();
    frames(40);
    EXPECT_EQ(navigator->routeCount(), 1u) << "the sheet is gone";
    // One child means that the old grid is gone from the frame and closing the sheet did not
    // remove the new tab's screen.
    EXPECT_EQ(navigator->topRoute()->page().getNumChildComponents(), 1) << "the other tab's screen stays";
}

}  // namespace
}  // namespace kelvanto::testing
