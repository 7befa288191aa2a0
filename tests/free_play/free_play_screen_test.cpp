// The free play pane: the kit's scale for the window's width, the title, notes renewing the wake
// lock, and the one offer of the connection screens to a signed-in player without devices.
#include "free_play_test_support.h"

#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/free_play/free_play_screen.h"
#include "services/api/api_client.h"
#include "utils/platform/wake_lock_handler.h"
#include "widgets/connection/connection_button_widget.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"

namespace kelvanto::testing {
namespace {

using namespace std::chrono_literals;

TEST(FreePlayKitScale, PictureFillsThePaneUpTo750Points)
{
    const struct {
        double windowWidth;
        double scale;
    } cases[] = {{831, 1.0}, {1000, 624.0 / 455.0}, {1126, 750.0 / 455.0}, {1400, 750.0 / 455.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        EXPECT_DOUBLE_EQ(FreePlayScreen::kitScale(c.windowWidth), c.scale);
    }
}

class RecordingWakeLock final : public ScreenWakeLock {
public:
    void setEnabled(bool keepScreenAwake) override { enabled = keepScreenAwake; }
    bool enabled = false;
};

class FreePlayScreenTest : public FreePlayTest {
protected:
    std::unique_ptr<FreePlayScreen> openPane(int width = 455)
    {
        auto pane = std::make_unique<FreePlayScreen>(holders->scope, manual, &wakeLock);
        pane->setBounds(0, 0, width, 751);
        settle();
        return pane;
    }

    // New holders with one kit, "Jazz", selected.
    void selectJazzKit()
    {
        holders.reset();
        DrumKit jazz;
        jazz.id = 5;
        jazz.name = "Jazz";
        jazz.presetId = 2;
        holders = std::make_unique<FreePlayScope>(
            manual, std::make_shared<DrumKitModel>(std::vector<DrumKit>{jazz}, std::vector<DrumKitItem>{}, 5));
    }

    RecordingWakeLock screenLock;
    WakeLockHandler wakeLock{manual, screenLock};
};

TEST_F(FreePlayScreenTest, KitViewFollowsThePaneWidthAndStaysCentred)
{
    auto pane = openPane(455);
    ASSERT_NE(pane->kitView(), nullptr);
    EXPECT_DOUBLE_EQ(pane->currentKitScale(), 1.0);
    EXPECT_EQ(pane->kitView()->getWidth(), 455);

    pane->setSize(1024, 751);  // a window 1400 points wide
    manual.frame();
    EXPECT_DOUBLE_EQ(pane->currentKitScale(), 750.0 / 455.0);
    EXPECT_EQ(pane->kitView()->getWidth(), 750);
    EXPECT_EQ(pane->kitView()->getX(), (1024 - 750) / 2);
    // The connection button sits in the 375-point box at the top left.
    EXPECT_EQ(pane->connectionButton().getBounds(), juce::Rectangle<int>(20, 42, 335, 72));
}

TEST_F(FreePlayScreenTest, TitleNamesTheSelectedKit)
{
    auto pane = openPane();
    EXPECT_EQ(pane->title(), "Preset Kit");

    pane.reset();
    selectJazzKit();
    pane = openPane();
    EXPECT_EQ(pane->title(), "Jazz Kit");
}

TEST_F(FreePlayScreenTest, KitNameIsWrittenOnceAndNeverUnderTheConnectionCard)
{
    selectJazzKit();
    const struct {
        int windowWidth;
        bool atTop;
    } cases[] = {{831, false}, {1126, false}, {1400, true}, {2560, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        auto pane = openPane(c.windowWidth - FreePlayScreen::leftPaneAndDivider);
        ASSERT_NE(pane->kitView(), nullptr);
        // Written once: at the top or below the kit, never both.
        EXPECT_EQ(pane->showsTitleAtTop(), c.atTop);
        EXPECT_NE(pane->showsTitleAtTop(), pane->kitView()->titleShown());
        const auto card = pane->connectionButton().getBounds();
        EXPECT_EQ(card, pane->connectionButtonBox());
        if (pane->showsTitleAtTop()) {
            EXPECT_FALSE(pane->titleTextBounds().intersects(card));
            EXPECT_GT(pane->titleTextBounds().getWidth(), 20);
        } else {
            EXPECT_GE(pane->kitView()->getY(), card.getBottom());  // the name below the picture
        }
    }
}

TEST_F(FreePlayScreenTest, EveryNoteRenewsTheWakeLockWhileDevicesAreConnected)
{
    auto pane = openPane();
    holders->report({motionSensor("ZQ1 Stick", "AA:01")});
    settle();
    const auto counted = pane->noteCount();
    holders->strike("AA:01", 90.0);
    EXPECT_TRUE(screenLock.enabled);
    EXPECT_EQ(pane->noteCount(), counted + 1);
    holders->notes().playNoteManually(1, 38);
    EXPECT_EQ(pane->noteCount(), counted + 2);
    // A device change drops the manual note: that notification has no note to count.
    holders->report({motionSensor("ZQ1 Stick", "AA:01")});
    EXPECT_EQ(pane->noteCount(), counted + 2);

    runFor(WakeLockHandler::releaseDelay + 1s);
    EXPECT_FALSE(screenLock.enabled);
}

class FreePlayOfferTest : public FreePlayScreenTest {
protected:
    void SetUp() override
    {
        FreePlayScreenTest::SetUp();
        left.emplace(manual);
    }

    // The pages on the pane go before the holders they show.
    void TearDown() override
    {
        left.reset();
        FreePlayScreenTest::TearDown();
    }

    bool connectionScreenShown() const { return left->top<BluetoothConnectionScreen>() != nullptr; }

    std::optional<LeftPane> left;
};

TEST_F(FreePlayOfferTest, SignedInPlayerWithoutDevicesIsOfferedTheConnectionScreensOnce)
{
    awaitTask(secureStore.write(platform::tokenStringKey, ApiClient::instance().baseUrl(), "{}"));
    auto pane = openPane();
    EXPECT_FALSE(connectionScreenShown());  // after the next frame
    runFor(600ms);
    EXPECT_TRUE(connectionScreenShown());

    left->navigator.pop();
    runFor(600ms);
    pane.reset();
    pane = openPane();
    runFor(600ms);
    EXPECT_FALSE(connectionScreenShown());
}

// The card on the page opens the connection screens; the card itself knows no page.
TEST_F(FreePlayOfferTest, TappingTheConnectionCardOpensTheConnectionScreens)
{
    auto pane = openPane();
    runFor(600ms);
    ASSERT_FALSE(connectionScreenShown());
    tap(pane->connectionButton().card());
    runFor(600ms);
    EXPECT_TRUE(connectionScreenShown());
}

TEST_F(FreePlayOfferTest, SignedOutPlayerIsNotOffered)
{
    auto pane = openPane();
    runFor(600ms);
    EXPECT_FALSE(connectionScreenShown());
    EXPECT_EQ(left->navigator.routeCount(), 1u);
}

}  // namespace
}  // namespace kelvanto::testing
