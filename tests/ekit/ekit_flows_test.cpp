// The electronic kit pages at work: the new-kit offers, the configuration page's states and
// picture scale, and the assignment page's strikes, exit dialog and closing.
#include "ekit_flow_fixture.h"

#include "state/sensors_model.h"
#include "screens/electronic_drum_kit/assignment_flow_screen.h"
#include "screens/electronic_drum_kit/configure_electronic_drum_kit_screen.h"
#include "screens/electronic_drum_kit/device_detected_presenter.h"
#include "screens/electronic_drum_kit/device_detected_screen.h"
#include "screens/electronic_drum_kit/exit_configuration_dialog.h"
#include "services/database/assignment_database_service.h"
#include "support/listed_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelvanto {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using Mark = AssignmentPagerWidget::Mark;
using ::testing::ElementsAre;

void press(KelvantoButton& button)
{
    // Runs the handler directly, without a mouse event, so neither hit testing nor the button's
    // place in the window is exercised.
    button.options().onPressed();
}

// The dialog's button with this title; null when it has none.
KelvantoButton* dialogButton(DialogContent& dialog, const juce::String& title)
{
    // Looks at direct children only and returns the first match.
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<KelvantoButton*>(child); button != nullptr && button->options().title == title)
            return button;
    return nullptr;
}

Sensor electronicKit(const std::string& name)
{
    // The name serves as the id too, which is why a kept offer below holds the same text twice.
    return Sensor(name, name, 0, SensorPlacement::stick, "", "");
}

class NewKitOffer : public EkitFlowTest {};

// Follows two offers through one presenter: the second kit waits behind the first dialog, Cancel
// brings it forward, and Get Started swaps its dialog for the configuration page.
TEST_F(NewKitOffer, SecondKitWaitsForTheFirstAndTheFlagClearsOnCloseAndOnReplace)
{
    DeviceDetectedPresenter presenter(holders(), *navigator);
    const auto first = electronicKit(kitId);
    const auto second = electronicKit("Nitro Mesh Kit");

    EXPECT_TRUE(presenter.offer(first));
    run(500ms);
    auto* dialog = topDialog<DeviceDetectedDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->screen().name(), kitId);
    EXPECT_TRUE(presenter.isPresenting());

    EXPECT_TRUE(presenter.offer(second)) << "kept, so the caller marks it offered";
    // Repeating the kit on show and the kit already waiting still answers true but adds nothing,
    // so the list keeps a single entry.
    EXPECT_TRUE(presenter.offer(first));
    EXPECT_TRUE(presenter.offer(second));
    EXPECT_THAT(presenter.keptOffers(), ElementsAre(DeviceDetectedPresenter::Offer{"Nitro Mesh Kit", "Nitro Mesh Kit"}))
        << "each kit is offered once";
    // The two routes are the initial page and the dialog.
    EXPECT_EQ(navigator->routeCount(), 2u) << "one new-device screen at a time";

    press(dialog->screen().cancelButton());
    run(500ms);
    // Looked up again because the earlier pointer belongs to the dialog that has just closed.
    dialog = topDialog<DeviceDetectedDialog>();
    ASSERT_NE(dialog, nullptr) << "the kept offer shows once the first has closed";
    EXPECT_EQ(dialog->screen().deviceId(), "Nitro Mesh Kit");
    EXPECT_TRUE(presenter.keptOffers().empty());

    press(dialog->screen().getStartedButton());
    run(1000ms);
    EXPECT_FALSE(presenter.isPresenting()) << "the configuration took the screen's place";
    auto* configuration = topPage<ConfigureElectronicDrumKitScreen>();
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(configuration->selecting()) << "from the offer it opens on the part selection";
    // Still two routes: the configuration page replaced the dialog instead of being pushed over
    // it, which would make three.
    EXPECT_EQ(navigator->routeCount(), 2u) << "the dialog is gone";
    EXPECT_EQ(ekit.deviceId, "Nitro Mesh Kit");
}

// A kept offer is checked against the connected devices when its turn comes. If the kit has gone,
// no dialog opens and its "shown" mark is removed, so a later connection can offer it afresh.
TEST_F(NewKitOffer, KeptKitThatHasGoneIsOfferedAgainWhenItReturns)
{
    DeviceDetectedPresenter presenter(holders(), *navigator);
    // Reports only the first kit as connected, so the waiting one counts as gone.
    presenter.setStillConnected([](const std::string& id) { return id == kitId; });
    const std::string goneKey = std::string(SensorsModel::shownDrumKitKeyPrefix) + "Nitro Mesh Kit";
    ASSERT_TRUE(presenter.offer(electronicKit(kitId)));
    ASSERT_TRUE(presenter.offer(electronicKit("Nitro Mesh Kit")));
    auto marked = preferences->setBool(goneKey, true);  // what the devices holder does on a true answer
    run(500ms);

    press(topDialog<DeviceDetectedDialog>()->screen().cancelButton());
    run(500ms);
    EXPECT_FALSE(presenter.isPresenting());
    EXPECT_EQ(topDialog<DeviceDetectedDialog>(), nullptr);
    // The key must be absent, not merely false: the optional holds no value.
    EXPECT_FALSE(preferences->getBool(goneKey).has_value());
}

class ConfigurationPage : public EkitFlowTest {
protected:
    // Opens the page for the fixture's kit over the initial page. What it shows first depends on
    // the flag and on what is stored, so tests store assignments before calling this. The
    // reference is good only while the page stays on the navigator.
    ConfigureElectronicDrumKitScreen& open(bool showIntroduction)
    {
        (void)navigator->push(std::make_unique<ApplePageRoute>(
            std::make_unique<ConfigureElectronicDrumKitScreen>(holders(), kitId, kitId, showIntroduction), true));
        // Gives the push transition time to end, so the page is settled when a test reads it.
        run(1000ms);
        auto* page = topPage<ConfigureElectronicDrumKitScreen>();
        // Google Test's ASSERT macros need a void function, so a helper that returns a reference
        // throws instead.
        if (page == nullptr)
            throw std::logic_error("the configuration page did not open");
        return *page;
    }
};

TEST_F(ConfigurationPage, PictureScaleFollowsTheWindowHeight)
{
    // The expected values fit height / 500 held between 1 and 2: 751 gives 1.502, while 400 would
    // give 0.8 and is raised to 1, and 1400 would give 2.8 and is lowered to 2.
    for (const auto& [height, scale] :
         std::vector<std::pair<int, double>>{{400, 1.0}, {500, 1.0}, {751, 1.502}, {1000, 2.0}, {1400, 2.0}})
        EXPECT_DOUBLE_EQ(ConfigureElectronicDrumKitScreen::pictureScaleFor(height), scale) << height;

    auto& page = open(true);
    EXPECT_DOUBLE_EQ(page.pictureScale(), 1.502);
    // 299 x 1.502 is 449.098, so the picture is 449 high.
    EXPECT_EQ(page.picture().getHeight(), juce::roundToInt(299 * 1.502));
}

TEST_F(ConfigurationPage, FromTheDeviceListItIntroducesUntilGetStarted)
{
    auto& page = open(true);
    EXPECT_FALSE(page.selecting());
    EXPECT_EQ(page.headingText(), "Configure your device.");
    ASSERT_NE(page.button(), nullptr);
    EXPECT_EQ(page.button()->options().title, "Get Started");

    press(*page.button());
    EXPECT_TRUE(page.selecting());
    EXPECT_EQ(page.messageText(), "0 / 8 parts assigned.");
    EXPECT_NE(page.handedness(), nullptr);
    // While parts are being selected there is no button until all eight are assigned, when Done
    // appears.
    EXPECT_EQ(page.button(), nullptr);
}

TEST_F(ConfigurationPage, WithAPartAssignedItOpensOnTheSelection)
{
    // One stored zone is enough to skip the introduction, even though the page is opened with the
    // introduction asked for. The snare has a single zone, so this one row completes the part.
    storeAssignments({{AssignmentStepType::snare, 60}});
    auto& page = open(true);
    EXPECT_TRUE(page.selecting());
    EXPECT_EQ(page.headingText(), "Select a drum or cymbal to configure.");
    // The noun follows the first number: "part" for 1, "parts" for 0 and 8.
    EXPECT_EQ(page.messageText(), "1 / 8 part assigned.");
}

TEST_F(ConfigurationPage, WithEveryPartAssignedDoneCloses)
{
    ZoneNotes everyZone;
    // The sixteen zones are the enum values 0 to 15, given the distinct notes 60 to 75. Together
    // they complete all eight parts.
    for (int zone = 0; zone < 16; ++zone)
        everyZone.emplace_back(static_cast<AssignmentStepType>(zone), 60 + zone);
    storeAssignments(everyZone);
    auto& page = open(true);
    EXPECT_EQ(page.messageText(), "8 / 8 parts assigned.");
    ASSERT_NE(page.button(), nullptr);
    EXPECT_EQ(page.button()->options().title, "Done");

    press(*page.button());
    run(1000ms);
    // Only the initial page is left.
    EXPECT_EQ(navigator->routeCount(), 1u);
}

// A device report with a second kit while the page is open: the pass reads that kit's stored
// parts (all eight assigned) through the shared holder, and the page goes on showing its own kit.
class ConfigurationPageDuringAReport : public ConfigurationPage {
protected:
    static constexpr const char* otherKitId = "Nitro Mesh Kit";

    void SetUp() override
    {
        ConfigurationPage::SetUp();
        // The two kits are made to differ as much as possible, one part against all eight, so a
        // page that read the wrong kit's parts would show it in its count.
        storeAssignments({{AssignmentStepType::snare, 60}});
        ZoneNotes everyZone;
        for (int zone = 0; zone < 16; ++zone)
            everyZone.emplace_back(static_cast<AssignmentStepType>(zone), 70 + zone);
        auto stored = AssignmentDatabaseService::insertAssignments(everyZone, otherKitId);
        clock.runUntilIdle();
        stored.result();
        // Records which kits are offered and answers false, so no dialog comes up over the page
        // under test.
        sensors.setNewDrumKitPresenter([this](const Sensor& kit) {
            offered.push_back(kit.id());
            return false;
        });
    }

    void reportBothKits()
    {
        // The qualified name picks the shared helper that describes a listed device, not the
        // Sensor builder at the top of these tests. The page's own kit is listed first and the
        // other kit last, so a pass that simply kept the last kit it read would leave the wrong
        // parts in the holder.
        sensors.deviceUpdated(deviceListPayload({testing::electronicKit(kitId), testing::electronicKit(otherKitId)}),
                              drumKits.get(), nullptr, &notes, &ekit);
        run(1000ms);
    }

    // Whether the picture shows that part as assigned.
    static bool shownAssigned(const DrumKitWidget& picture, const std::string& name)
    {
        // Reads the fields given to the part's view rather than the holder, so it checks what the
        // picture was last told. A part without a view or an assignment counts as not assigned,
        // and an unknown name throws.
        for (size_t index = 0; index < picture.sortedParts().size(); ++index)
            if (picture.sortedParts()[index].soundName == name) {
                const auto* view = picture.partView(index);
                return view != nullptr && view->fields().assignment != nullptr && view->fields().assignment->isCompleted;
            }
        throw std::out_of_range("no part view named " + name);
    }

    SensorsModel sensors;
    std::vector<std::string> offered;
};

TEST_F(ConfigurationPageDuringAReport, ThePageKeepsItsKitsCountAndParts)
{
    auto& page = open(true);
    ASSERT_EQ(page.messageText(), "1 / 8 part assigned.");
    reportBothKits();
    // Only the partly assigned kit is offered. Had the other kit's eight parts been counted for
    // it, the list would be empty.
    EXPECT_EQ(offered, std::vector<std::string>{kitId}) << "each kit is judged by its own count: the other one is fully assigned";
    EXPECT_EQ(ekit.partsDeviceId(), kitId);
    EXPECT_EQ(ekit.completed(), 1);

    // Selecting the kick (what a press on it does) picks this kit's record, and the holder's
    // notice makes the page read its count and parts again.
    ekit.selectDrumKit(part("Kick"));
    // With the other kit's parts in the holder this would read 8 / 8, and the hi-hat checked below
    // would show as assigned.
    EXPECT_EQ(page.messageText(), "1 / 8 part assigned.");
    EXPECT_TRUE(shownAssigned(page.picture(), "Snare"));
    EXPECT_FALSE(shownAssigned(page.picture(), "HiHat"));
}

// Two configuration pages share one kit holder. The upper page loads its own kit's parts there, so
// the lower page has to put its own back once it is uncovered.
TEST_F(ConfigurationPageDuringAReport, ClosingTheOtherKitsPageOverItBringsItsPartsBack)
{
    auto& page = open(true);
    reportBothKits();
    // The other kit's page over this one, as its new-kit offer opens it.
    (void)navigator->push(std::make_unique<ApplePageRoute>(
        std::make_unique<ConfigureElectronicDrumKitScreen>(holders(), otherKitId, otherKitId, false), true));
    run(1000ms);
    auto* over = topPage<ConfigureElectronicDrumKitScreen>();
    // Makes sure the new page is on top, as both pages have the same type and the lookup would
    // also accept the old one.
    ASSERT_NE(over, &page);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->messageText(), "8 / 8 parts assigned.");
    EXPECT_EQ(ekit.partsDeviceId(), otherKitId);

    // All eight parts of the other kit are assigned, so this button is Done and closes the upper
    // page. The pointer to that page must not be used after the run that follows.
    press(*over->button());
    run(1000ms);
    ASSERT_EQ(topPage<ConfigureElectronicDrumKitScreen>(), &page);
    EXPECT_EQ(ekit.partsDeviceId(), kitId);
    EXPECT_EQ(ekit.deviceId, kitId);
    EXPECT_EQ(page.messageText(), "1 / 8 part assigned.");
    EXPECT_TRUE(shownAssigned(page.picture(), "Snare"));
    EXPECT_FALSE(shownAssigned(page.picture(), "HiHat"));
}

// What happens between a part's "Continue" and its page's close. The part must be saved once,
// under the configuration page's kit, whatever the window or the device reports did meanwhile.
enum class Meanwhile {
    // The plain case, against which the three disturbed ones can be compared.
    nothing,
    // A taller window: the configuration page builds a new, larger kit picture.
    windowResized,
    // A device report's kit pass rebuilds the parts of this kit from what is stored so far.
    sameKitReported,
    // A device report with a second kit: the pass rebuilds the parts for that kit.
    newKitReported,
};

struct SaveCase {
    // Also becomes the end of the generated test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    Meanwhile meanwhile;
    // The configuration page's count once the page has closed.
    const char* countAfter;
};

// Takes its page from the configuration fixture and its disturbance from the parameter. The
// leading :: matters: inside this namespace, plain "testing" is the project's own support
// namespace, not Google Test's.
class AssignmentSave : public ConfigurationPage, public ::testing::WithParamInterface<SaveCase> {
protected:
    // A point of the picture's canvas where a press reaches the part, by its own hit test.
    static std::optional<juce::Point<float>> pointOn(const DrumKitWidget& picture, const std::string& name)
    {
        // Tries every second unit, row by row from the top, and returns the first hit in canvas
        // units, not window pixels. A missing part, or one that slips between the grid points,
        // gives no value.
        for (float y = 0; y < DrumKitWidget::canvasHeight; y += 2)
            for (float x = 0; x < DrumKitWidget::canvasWidth; x += 2)
                if (const auto hit = picture.partAt({x, y}); hit && picture.sortedParts()[*hit].soundName == name)
                    return juce::Point<float>(x, y);
        return std::nullopt;
    }

    void setUpParts(const std::string& deviceId)
    {
        // Rebuilds the holder's parts for a device directly, standing in for the kit pass of a
        // device report.
        auto setUp = ekit.setupDrumKits(*drumKits, deviceId);
        clock.runUntilIdle();
        setUp.result();
    }

    std::vector<Assignment> storedUnder(const std::string& deviceId)
    {
        // Reads the database rather than the holder, so it shows what was really saved and under
        // which kit.
        auto stored = AssignmentDatabaseService::fetchAssignments(deviceId);
        clock.runUntilIdle();
        return stored.result();
    }
};

// Assigns the snare through the picture, presses Continue, disturbs the app before the page has
// closed, and then expects the same outcome in all four cases.
TEST_P(AssignmentSave, TheAssignedPartIsStoredAndSentOnceUnderItsKit)
{
    auto& page = open(false);
    // Kept only to compare addresses. The picture may be replaced later, so this pointer is never
    // followed.
    const auto* firstPicture = &page.picture();
    const auto onSnare = pointOn(page.picture(), "Snare");
    ASSERT_TRUE(onSnare);
    // Forgets calls made while opening, so the count at the end covers this assignment alone.
    fake_host::reset();
    (void)page.picture().checkNoteHit(*onSnare);
    run(1000ms);
    auto* assignment = topPage<AssignmentFlowScreen>();
    ASSERT_NE(assignment, nullptr);
    // The snare takes four strikes, all on the same note. A different note would mark an error
    // instead.
    for (int i = 0; i < 4; ++i)
        notes.handleNoteOn(strokeFrom(kitId, 60));
    // Lets the pause after the last strike pass, after which Continue is there.
    run(400ms);
    ASSERT_NE(assignment->actionButton(), nullptr);
    ASSERT_EQ(assignment->actionButton()->options().title, "Continue");

    // The press only starts the closing. Time does not advance until the run after the switch, so
    // each disturbance lands while the save is still outstanding.
    press(*assignment->actionButton());
    switch (GetParam().meanwhile) {
    case Meanwhile::nothing:
        break;
    case Meanwhile::windowResized:
        // Height 1000 raises the picture scale from 1.502 to 2, which forces a new picture.
        navigator->setBounds(0, 0, windowWidth, 1000);
        EXPECT_NE(&page.picture(), firstPicture) << "the relayout replaced the picture";
        break;
    case Meanwhile::sameKitReported:
        setUpParts(kitId);
        break;
    case Meanwhile::newKitReported:
        // The holder now has the parts of a kit with nothing stored. The save must still use the
        // snare's note and the first kit's id.
        setUpParts("Nitro Mesh Kit");
        break;
    }
    run(1000ms);

    EXPECT_EQ(topPage<ConfigureElectronicDrumKitScreen>(), &page);
    const auto rows = storedUnder(kitId);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().midiNote, 60);
    EXPECT_TRUE(storedUnder("Nitro Mesh Kit").empty()) << "nothing is stored under another kit";
    // Saving twice could still leave one row, so the number of messages to the host is checked as
    // well.
    EXPECT_EQ(hostCallCount("sendDrumKitAssignment"), 1u);
    EXPECT_FALSE(ekit.selectedPart());
    EXPECT_EQ(page.messageText(), GetParam().countAfter);
}

// The last argument turns each case's name into the end of the test name, as in
// TheAssignedPartIsStoredAndSentOnceUnderItsKit/windowResized.
INSTANTIATE_TEST_SUITE_P(BetweenContinueAndClose, AssignmentSave,
                         ::testing::Values(SaveCase{"nothing", Meanwhile::nothing, "1 / 8 part assigned."},
                                           SaveCase{"windowResized", Meanwhile::windowResized, "1 / 8 part assigned."},
                                           SaveCase{"sameKitReported", Meanwhile::sameKitReported, "1 / 8 part assigned."},
                                           SaveCase{"newKitReported", Meanwhile::newKitReported, "1 / 8 part assigned."}),
                         [](const ::testing::TestParamInfo<SaveCase>& generated) { return std::string(generated.param.name); });

class AssignmentPage : public EkitFlowTest {
protected:
    // Opens the assignment page without the configuration page. The screen is not told which part
    // to assign and works on the holder's selected part, so the parts are set up and one is
    // selected before the push.
    AssignmentFlowScreen& open(const std::string& partName)
    {
        auto setUp = ekit.setupDrumKits(*drumKits, kitId);
        clock.runUntilIdle();
        setUp.result();
        ekit.selectDrumKit(part(partName));
        // Reset before the push, so that the message sent as the page opens stays on record for
        // the test.
        fake_host::reset();
        // The push's task finishes when the page has closed, which is how tests tell a closed page
        // from a covered one.
        closed =
            navigator->push(std::make_unique<CrossDissolveRoute>(std::make_unique<AssignmentFlowScreen>(holders(), "Drum Kit")));
        run(1000ms);
        auto* page = topPage<AssignmentFlowScreen>();
        if (page == nullptr)
            throw std::logic_error("the assignment page did not open");
        return *page;
    }
    void strike(int note) { notes.handleNoteOn(strokeFrom(kitId, note)); }

    // The hi-hat's page after one strike, asked to close: its exit dialog.
    ExitConfigurationDialog& askToLeaveHiHat()
    {
        auto& page = open("HiHat");
        // One strike leaves the part begun but not assigned, so the request to close brings up the
        // dialog instead of closing the page.
        strike(70);
        page.requestClose();
        run(500ms);
        auto* dialog = topDialog<ExitConfigurationDialog>();
        if (dialog == nullptr)
            throw std::logic_error("no exit dialog");
        return *dialog;
    }

    runtime::Task<void> closed;
};

TEST_F(AssignmentPage, StrokesFromTheKitAreStrikesAndNotesTheAppPlaysAreNot)
{
    auto& page = open("Snare");
    ASSERT_EQ(fake_host::calls().size(), 1u);
    EXPECT_EQ(fake_host::calls().front().name, "sendAssignmentStarted");
    // 38 is the snare's own drum note, not the note 60 that the kit sends for it below.
    EXPECT_THAT(fake_host::calls().front().ints, ElementsAre(38));
    EXPECT_EQ(page.titleText(), "Snare Drum");

    strike(60);
    notes.updateDevices({kitId});  // a notification without a new stroke
    // Playing the snare's sound from the app changes the notes holder too, but must not count as a
    // strike. Just one circle is checked after these three calls.
    notes.playNoteManually(3, 38);
    EXPECT_THAT(page.pager()->look().circles, ElementsAre(Mark::check, Mark::number, Mark::number, Mark::number));

    // The first strike set the zone's note to 60, so 61 is a mismatch: the second circle turns to
    // an error and Reset becomes the primary button.
    strike(61);
    EXPECT_THAT(page.pager()->look().circles, ElementsAre(Mark::check, Mark::error, Mark::number, Mark::number));
    ASSERT_NE(page.actionButton(), nullptr);
    EXPECT_EQ(page.actionButton()->options().title, "Reset");
    EXPECT_EQ(page.actionButton()->options().style, KelvantoButtonStyle::primary);

    press(*page.actionButton());
    // Reset drops the good first strike along with the wrong one.
    EXPECT_THAT(page.pager()->look().circles, ElementsAre(Mark::number, Mark::number, Mark::number, Mark::number));
    EXPECT_NE(page.resetLink(), nullptr) << "the plain Reset again";
}

TEST_F(AssignmentPage, ExitSendsStoppedAndThenCloses)
{
    auto& dialog = askToLeaveHiHat();
    // Route 0 is the initial page, route 1 the assignment page and route 2 the dialog. A second
    // request to close must leave it at three.
    dynamic_cast<AssignmentFlowScreen&>(navigator->routeAt(1)->page()).requestClose();
    run(200ms);
    EXPECT_EQ(navigator->routeCount(), 3u) << "one exit dialog at a time";

    // Clears the calls made on opening, so only what Exit causes is counted.
    fake_host::reset();
    auto* exit = dialogButton(dialog, "Exit");
    ASSERT_NE(exit, nullptr);
    press(*exit);

    // The pause runs back (300 ms) first; until then the page stays and the host is not told.
    run(250ms);
    EXPECT_EQ(hostCallCount("sendAssignmentStopped"), 0u);
    EXPECT_FALSE(closed.isDone());
    // 750 ms after the press the pause has run back, the host has been told once, and both the
    // dialog and the page are gone.
    run(500ms);
    EXPECT_EQ(hostCallCount("sendAssignmentStopped"), 1u);
    EXPECT_TRUE(closed.isDone());
    EXPECT_EQ(navigator->routeCount(), 1u);
    EXPECT_EQ(ekit.selectedPart()->notes.find(AssignmentStepType::openHiHatOuter), 70) << "the strike so far is kept for saving";
}

TEST_F(AssignmentPage, CancelLeavesTheAssignmentRunning)
{
    auto& dialog = askToLeaveHiHat();
    auto& page = dynamic_cast<AssignmentFlowScreen&>(navigator->routeAt(1)->page());
    auto* cancel = dialogButton(dialog, "Cancel");
    ASSERT_NE(cancel, nullptr);
    press(*cancel);
    run(500ms);

    EXPECT_EQ(topPage<AssignmentFlowScreen>(), &page);
    EXPECT_EQ(hostCallCount("sendAssignmentStopped"), 0u);
    // The second strike on 70 finishes the outer zone and moves on to the inner one, so the strike
    // made before the dialog was not lost.
    strike(70);
    EXPECT_EQ(ekit.selectedPart()->step, AssignmentStepType::openHiHatInner) << "strikes still count";

    // A tap outside the dialog is a Cancel too.
    page.requestClose();
    run(500ms);
    ASSERT_NE(topDialog<ExitConfigurationDialog>(), nullptr);
    // The dialog is the top route, so this pops it alone and the assignment page stays.
    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::popped);
    run(500ms);
    EXPECT_EQ(topPage<AssignmentFlowScreen>(), &page);
    EXPECT_FALSE(closed.isDone());
}

TEST_F(AssignmentPage, AnAssignedPartClosesWithoutAsking)
{
    auto& page = open("Snare");
    for (int i = 0; i < 4; ++i)
        strike(60);
    // Four matching strikes fill the snare's only zone, and the pause after them has to pass
    // before the part is complete.
    run(400ms);
    ASSERT_TRUE(ekit.selectedPart()->isCompleted);
    EXPECT_EQ(page.messageText(), "The snare has been successfully assigned. Press continue.");
    EXPECT_TRUE(page.pager()->look().completed);

    // With the part complete the page lets itself be popped; before that the same call is refused,
    // as the next test shows.
    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::popped) << "back navigation needs no dialog now";
    run(500ms);
    EXPECT_TRUE(closed.isDone());
    EXPECT_EQ(topDialog<ExitConfigurationDialog>(), nullptr);
}

TEST_F(AssignmentPage, EscapeBeforeTheEndAsksFirst)
{
    open("Kick");
    // The page refuses the pop and opens the exit dialog instead, even though no strike has been
    // made yet.
    EXPECT_EQ(navigator->maybePop(), Navigator::PopResult::refused);
    run(500ms);
    EXPECT_NE(topDialog<ExitConfigurationDialog>(), nullptr);
    EXPECT_FALSE(closed.isDone());
}

}  // namespace
}  // namespace kelvanto
