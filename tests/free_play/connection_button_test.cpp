// The connection status button: its texts, the collapse a second after the first device, the
// cross-fade, which button takes taps, and the device ids it hands to the notes and hover holders.
#include "free_play_test_support.h"

#include "widgets/connection/connection_button_widget.h"

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

const auto leftStick = motionSensor("ZQ1 Stick", "AA:01");
const auto rightStick = motionSensor("ZQ1 Stick 2", "AA:02");
const auto footSensor = motionSensor("ZQ2 Foot", "AA:03", 100, true);

class ConnectionButtonTest : public FreePlayTest {
protected:
    // Reads the devices from the shared scope, so whatever a test reported before this call is
    // already there when the button is built. The callback captures the fixture, so the button
    // must not outlive the test.
    std::unique_ptr<ConnectionButtonWidget> makeButton()
    {
        auto button = std::make_unique<ConnectionButtonWidget>(holders->scope, manual);
        button->setBounds(0, 0, 335, ConnectionButtonWidget::height);
        button->onOpenConnectionScreens = [this] { ++opened; };
        return button;
    }

    int opened = 0;
};

TEST_F(ConnectionButtonTest, CardSaysHowManyDevicesAreConnected)
{
    const struct {
        std::vector<ListedDevice> devices;
        const char* text;
        const char* icon;
    } cases[] = {
        {{}, "Devices not connected", "assets/images/connection/disconnect-kelvanto.png"},
        {{leftStick}, "Device connected", "assets/images/connection/connected-kelvanto.png"},
        {{leftStick, rightStick, footSensor}, "Devices connected", "assets/images/connection/connected-kelvanto.png"},
    };
    // One button serves all the cases, so each text must also follow a change from the case
    // before: none, then one, then three devices.
    auto button = makeButton();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        holders->report(c.devices);
        EXPECT_EQ(button->cardText(), c.text);
        EXPECT_EQ(button->cardIconKey(), c.icon);
    }
}

TEST_F(ConnectionButtonTest, CardCrossFadesIntoTheSmallButtonOneSecondAfterTheFirstDevice)
{
    auto button = makeButton();
    holders->report({leftStick});
    // 950 ms is just short of the second; the 100 ms that follow reach 1050 ms, about 50 ms into
    // the fade, where its value lies between 0 (card) and 1 (small button).
    runFor(950ms);
    EXPECT_FALSE(button->showSmallButton());
    EXPECT_EQ(button->crossFade(), 0.0);

    runFor(100ms);
    EXPECT_TRUE(button->showSmallButton());
    EXPECT_GT(button->crossFade(), 0.0);
    EXPECT_LT(button->crossFade(), 1.0);

    runFor(ConnectionButtonWidget::crossFadeDuration);
    EXPECT_EQ(button->crossFade(), 1.0);
    EXPECT_FALSE(button->card().isVisible() && button->card().getParentComponent()->isVisible());
}

TEST_F(ConnectionButtonTest, DeviceThatLeavesWithinTheSecondKeepsTheCard)
{
    auto button = makeButton();
    holders->report({leftStick});
    runFor(500ms);
    // The device goes halfway through the second and the run then reaches 2000 ms, so a collapse
    // left pending would have shown itself.
    holders->report({});
    runFor(1500ms);
    EXPECT_FALSE(button->showSmallButton());
    EXPECT_EQ(button->crossFade(), 0.0);
    EXPECT_EQ(button->cardText(), "Devices not connected");
}

TEST_F(ConnectionButtonTest, OpenedWithDevicesShowsTheSmallButtonAtOnceAndTheCardReturnsAtOnce)
{
    // Reporting before the button is built is the point here: the first list it sees already has
    // devices, so there is no second to wait and no fade.
    holders->report({leftStick, rightStick});
    auto button = makeButton();
    EXPECT_TRUE(button->showSmallButton());
    EXPECT_EQ(button->crossFade(), 1.0);
    // The collapse scheduled while starting does not fire again later.
    runFor(1500ms);
    EXPECT_TRUE(button->showSmallButton());

    holders->report({});
    // The choice turns back as soon as the list is empty, while the fade still needs its full
    // duration to return to 0.
    EXPECT_FALSE(button->showSmallButton());
    runFor(ConnectionButtonWidget::crossFadeDuration + 50ms);
    EXPECT_EQ(button->crossFade(), 0.0);
}

TEST_F(ConnectionButtonTest, OnlyTheButtonThatIsChosenTakesTaps)
{
    auto button = makeButton();
    tap(button->card());
    EXPECT_EQ(opened, 1);
    tap(button->smallButton());
    EXPECT_EQ(opened, 1);

    holders->report({leftStick});
    runFor(1100ms);  // the small button is chosen; the card is still fading out
    ASSERT_TRUE(button->showSmallButton());
    // Both buttons must still be on screen here, or the card's ignored tap would prove nothing
    // about which one is chosen.
    ASSERT_LT(button->crossFade(), 1.0);
    tap(button->card());
    EXPECT_EQ(opened, 1);
    tap(button->smallButton());
    EXPECT_EQ(opened, 2);
}

TEST_F(ConnectionButtonTest, DevicesThatLeaveLoseTheirLastNoteAndHover)
{
    // Never read below, yet it must live through the reports, since it is the one that passes the
    // remaining ids to the two holders.
    auto button = makeButton();
    holders->report({leftStick, rightStick});
    holders->strike("AA:02", 90.0);
    holders->hover().handleHoverStateChanged(
        {runtime::PortValue(std::string("AA:02")), runtime::PortValue(int32_t{0}), runtime::PortValue(int32_t{11})});
    runFor(200ms);
    ASSERT_TRUE(holders->notes().lastNote().has_value());
    ASSERT_EQ(holders->hover().hoverStates().count("AA:02"), 1u);

    holders->report({leftStick});
    EXPECT_FALSE(holders->notes().lastNote().has_value());
    EXPECT_EQ(holders->hover().hoverStates().count("AA:02"), 0u);

    // A note played on the screen is dropped at the next device change too.
    holders->notes().playNoteManually(1, 38);
    // No device leaves in this report, one is added, and the note still goes.
    holders->report({leftStick, footSensor});
    EXPECT_FALSE(holders->notes().lastNote().has_value());
}

}  // namespace
}  // namespace kelvanto::testing
