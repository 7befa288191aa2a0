// The sensor settings and placement pages: the 40-character name stored on every edit and sent
// to the sensor listed now, the renamed event on leaving, the page following the sensor's
// presence, and the placement tiles with their 2 s lock.
#include "free_play_test_support.h"

#include "screens/connection/sensor_config_screen.h"
#include "screens/connection/sensor_placement_screen.h"
#include "widgets/kelvanto_text_field.h"

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

const auto leftStick = motionSensor("ZQ1 Stick", "AA:01", 87);
const auto rightStick = motionSensor("ZQ1 Stick 2", "AA:02", 64);

class SensorSettingsTest : public FreePlayTest {
protected:
    void SetUp() override
    {
        FreePlayTest::SetUp();
        holders->report({leftStick, rightStick});
        settle();
    }

    std::unique_ptr<SensorConfigScreen> openSettings(const std::string& id)
    {
        auto page = std::make_unique<SensorConfigScreen>(id, holders->scope, manual);
        page->setBounds(0, 0, 375, 751);
        return page;
    }

    // Types into the name field as the keyboard does (replacing the selection), and lets the
    // field report the change (the editor reports changes through the message queue).
    static void type(SensorConfigScreen& page, const juce::String& text)
    {
        auto& editor = page.nameField().editor();
        if (editor.getHighlightedRegion().isEmpty())
            editor.moveCaretToEnd();
        editor.insertTextAtCaret(text);
        pumpMessagesUntil([&] {
            const auto sensor = page.currentSensor();
            return sensor && juce::String(sensor->displayName()) == editor.getText();
        });
    }

    std::string storedName(const std::string& id) const { return preferences->deviceName(id).value_or("<none>"); }
};

TEST_F(SensorSettingsTest, NameEditsAreStoredAtOnceAndCutAtFortyCharacters)
{
    auto page = openSettings("AA:01");
    EXPECT_EQ(page->title(), "ZQ1 Stick");
    page->nameField().editor().selectAll();
    type(*page, juce::String::repeatedString("x", 41));
    EXPECT_EQ(page->nameField().text().length(), 40);
    EXPECT_EQ(holders->sensors().getSensor("AA:01")->displayName(), std::string(40, 'x'));
    EXPECT_EQ(storedName("AA:01"), std::string(40, 'x'));
    EXPECT_EQ(page->title(), juce::String::repeatedString("x", 40));

    // An empty name is stored as it is.
    page->nameField().editor().selectAll();
    page->nameField().editor().keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    pumpMessagesUntil([&] { return storedName("AA:01").empty(); });
    EXPECT_EQ(storedName("AA:01"), "");
}

TEST_F(SensorSettingsTest, EditsAfterANewDeviceReportGoToTheSensorListedNow)
{
    auto page = openSettings("AA:01");
    holders->report({leftStick, rightStick});  // new objects for the same devices
    type(*page, " L");
    EXPECT_EQ(holders->sensors().getSensor("AA:01")->displayName(), "ZQ1 Stick L");
    EXPECT_EQ(page->title(), "ZQ1 Stick L");
    EXPECT_EQ(storedName("AA:02"), "ZQ1 Stick 2");
}

TEST_F(SensorSettingsTest, RenamedEventOnlyWhenTheNameChangedOrTheSensorLeft)
{
    const struct {
        const char* what;
        std::function<void(FreePlayScope&, SensorConfigScreen&)> act;
        int events;
    } cases[] = {
        {"opened and closed", [](FreePlayScope&, SensorConfigScreen&) {}, 0},
        {"renamed", [](FreePlayScope&, SensorConfigScreen& page) { type(page, "!"); }, 1},
        {"sensor left", [](FreePlayScope& scope, SensorConfigScreen&) { scope.report({rightStick}); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        holders->report({leftStick, rightStick});
        const int before = eventCount("sensor_renamed");
        {
            auto page = openSettings("AA:01");
            c.act(*holders, *page);
        }
        settle();
        EXPECT_EQ(eventCount("sensor_renamed") - before, c.events);
        holders->sensors().getSensor("AA:02")->updateName("ZQ1 Stick 2");
        if (auto sensor = holders->sensors().getSensor("AA:01"))
            sensor->updateName("ZQ1 Stick");
    }
}

TEST_F(SensorSettingsTest, PagesFollowTheSensorLeavingAndComingBack)
{
    auto settings = openSettings("AA:01");
    SensorPlacementScreen placement("AA:01", "ZQ1 Stick", holders->scope, manual);
    placement.setBounds(0, 0, 375, 751);
    settings->nameField().editor().selectAll();
    type(*settings, "Left hand");
    ASSERT_EQ(settings->rowValues(), (std::vector<juce::String>{"Stick", "87%", "AA:01", "1.4.0", "2"}));
    EXPECT_EQ(placement.title(), "Left hand");

    holders->report({rightStick});
    EXPECT_TRUE(settings->showsDisconnected());
    EXPECT_TRUE(placement.showsDisconnected());
    // Titles fall back to the name the settings page opened with, and to the device's name.
    EXPECT_EQ(settings->title(), "ZQ1 Stick");
    EXPECT_EQ(placement.title(), "ZQ1 Stick");

    holders->report({leftStick, rightStick});
    EXPECT_FALSE(settings->showsDisconnected());
    EXPECT_FALSE(placement.showsDisconnected());
    EXPECT_EQ(settings->title(), "Left hand");
}

TEST_F(SensorSettingsTest, PlacementTilesSendAtOnceAndIgnoreTapsForTwoSeconds)
{
    SensorPlacementScreen page("AA:01", "ZQ1 Stick", holders->scope, manual);
    page.setBounds(0, 0, 375, 751);
    EXPECT_EQ(page.placementTitle(), "Stick Devices");
    fake_host::reset();

    const auto firstTap = manual.now();
    page.choosePlacement(SensorPlacement::foot);
    EXPECT_EQ(page.placementTitle(), "Foot Devices");
    EXPECT_EQ(holders->sensors().getSensor("AA:01")->placement(), SensorPlacement::foot);
    auto placements = hostCalls("setSensorPlacement");
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0].ints, std::vector<int32_t>{1});
    EXPECT_EQ(placements[0].texts, std::vector<std::string>{"AA:01"});
    EXPECT_EQ(eventCount("sensor_placement_changed"), 1);

    // The sensor gets the kit's pads for its new placement half a second later.
    runFor(400ms);
    EXPECT_TRUE(hostCalls("setupDrumKitWithDevice").empty());
    runFor(150ms);
    EXPECT_EQ(hostCalls("setupDrumKitWithDevice").size(), 1u);

    // 0.55 s after the accepted tap: ignored; 2 s after it: accepted again.
    page.choosePlacement(SensorPlacement::stick);
    EXPECT_EQ(holders->sensors().getSensor("AA:01")->placement(), SensorPlacement::foot);
    runFor(firstTap + SensorPlacementScreen::tapLock - manual.now());
    page.choosePlacement(SensorPlacement::stick);
    EXPECT_EQ(holders->sensors().getSensor("AA:01")->placement(), SensorPlacement::stick);
    EXPECT_EQ(page.placementTitle(), "Stick Devices");
    EXPECT_EQ(hostCalls("setSensorPlacement").size(), 2u);
    EXPECT_EQ(eventCount("sensor_placement_changed"), 2);
    runFor(550ms);
    EXPECT_EQ(hostCalls("setupDrumKitWithDevice").size(), 2u) << "the pads follow the second placement too";
}

}  // namespace
}  // namespace kelvanto::testing
