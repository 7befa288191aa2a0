// The dialogs: the order of their callbacks, analytics events and closing; which closes they
// refuse; the pause dialog's delayed buttons and its metronome row; the error dialog's link.
#include "navigation_fixture.h"
#include "support/find_button.h"
#include "support/metronome_volume_stand_in.h"

#include "services/analytics/analytics_controller.h"
#include "services/platform/url_launcher.h"
#include "widgets/dialogs/activity_indicator.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/dialogs/pause_dialog.h"

namespace kelvanto {
namespace {

// Writes every analytics event into the test's log, beside the callbacks' entries.
class LoggingSink final : public analytics::AnalyticsSink {
public:
    // The sink hands its own address to the process-wide analytics client, so the object must stay
    // in place for as long as it is registered.
    explicit LoggingSink(std::vector<std::string>& log)
        : log_(log)
    {
        analytics::AnalyticsController::instance().client().setSink(this);
    }
    // The client is reached through a singleton and outlives the test, so the pointer has to be
    // withdrawn before this object goes.
    ~LoggingSink() override { analytics::AnalyticsController::instance().client().setSink(nullptr); }
    // The "event " prefix keeps analytics entries apart from callback entries in the same vector,
    // so comparing that one vector checks what happened and in which order.
    void record(const analytics::AnalyticsEvent& event) override { log_.push_back("event " + event.name); }

private:
    // A reference, not a copy: the tests read and clear the very vector the sink writes to.
    std::vector<std::string>& log_;
};

class DialogsTest : public testing::NavigationFixture {
protected:
    // Puts the content on the navigator and runs the clock until its entrance is over. The route
    // owns the content from then on, so the returned reference is good only while that route
    // lives.
    DialogContent& show(std::unique_ptr<DialogContent> content, bool barrierDismissible = true)
    {
        // Taken before the move, which leaves `content` empty.
        auto& shown = *content;
        dialogWait = showKelvantoDialog(*navigator, std::move(content), barrierDismissible);
        // Read directly after showing, while the new dialog is certain to be the top route; later
        // calls compare against this pointer.
        dialogRoute = navigator->topRoute();
        settle();
        return shown;
    }
    // Compares identities without following the pointer, so it may be asked after the route has
    // closed. It turns false as soon as the route leaves the stack, even while the exit is still
    // playing.
    bool dialogShown() const { return navigator->topRoute() == dialogRoute; }
    void press(DialogContent& dialog, const juce::String& title)
    {
        // The button is looked up by its title. ASSERT_NE returns from this helper alone, so after
        // a missing button the calling test records the failure and runs on.
        auto* button = testing::findButton(dialog, title);
        ASSERT_NE(button, nullptr) << title;
        tap(*button);
    }
    // Logs whether the dialog was still shown when the callback ran.
    std::function<void()> callback()
    {
        // The lambda captures the fixture rather than a route, because callback() is called before
        // show() has set dialogRoute. The comparison therefore happens when the dialog runs the
        // callback.
        return [this] { log.push_back(dialogShown() ? "callback while shown" : "callback after closing"); };
    }
    void tapBarrier()
    {
        // The barrier is reached through the page's parent. The point (2, 2) lies in that layer's
        // corner, away from the dialog's box.
        auto& layer = *dialogRoute->page().getParentComponent();
        tap(layer, {2.0f, 2.0f});
    }

    // Must stay declared before `sink`: members are built in this order and destroyed in reverse,
    // so the vector exists for the whole time the sink refers to it.
    std::vector<std::string> log;
    LoggingSink sink{log};
    // Replaced by each show(), so it belongs to the dialog shown last.
    runtime::Task<void> dialogWait;
    // Not owned. Once the route has closed, use it for comparison only; tapBarrier() and
    // removeRoute() need it alive.
    Route* dialogRoute = nullptr;
};

// The dialogs differ on purpose in their order. Exit calls back while still on top and then
// records its event; Reset records, closes and then calls back; Delete closes first; the error
// dialog calls back first. Cancel leaves the log empty.
TEST_F(DialogsTest, EachDialogCallsBackAndClosesInItsOrder)
{
    const struct {
        const char* name;
        // A factory instead of a finished dialog, because each row needs its callback made by the
        // running fixture. The row without a callback ignores the argument.
        std::function<std::unique_ptr<DialogContent>(std::function<void()>)> make;
        const char* button;
        std::vector<std::string> expected;
    } cases[] = {
        {"exit practice",
         [](auto cb) { return std::make_unique<ExitPracticeDialog>(cb); },
         "Exit",
         {"callback while shown", "event note_highway_cancelled"}},
        {"reset progress",
         [](auto cb) { return std::make_unique<ResetProgressDialog>(cb); },
         "Reset",
         {"event reset_score", "callback after closing"}},
        {"delete photo",
         [](auto cb) { return std::make_unique<DeleteConfirmationDialog>(cb); },
         "Delete",
         {"callback after closing"}},
        {"error",
         [](auto cb) { return std::make_unique<ErrorDialog>(DialogType::error, "Message", "Oops", "Close", false, cb); },
         "Close",
         {"callback while shown"}},
        {"error without callback",
         [](auto) { return std::make_unique<ErrorDialog>(DialogType::error, "Message", "Oops", "Close", false); },
         "Close",
         {}},
        {"cancel", [](auto cb) { return std::make_unique<ExitPracticeDialog>(cb); }, "Cancel", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture, so entries of the previous row would otherwise count towards
        // this one.
        log.clear();
        auto& dialog = show(c.make(callback()));
        press(dialog, c.button);
        // Checked straight after the tap, with no step of the clock between: callback, event and
        // close all have to happen within the tap itself.
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(dialogShown());
        // The route is off the stack already, but the wait is checked only after the scheduler has
        // run its queued work.
        clock.runUntilIdle();
        EXPECT_TRUE(dialogWait.isDone());
        // Lets the exit finish, so the next row starts from the fixture's first page alone, which
        // is the one route counted below.
        settle();
        EXPECT_EQ(navigator->routeCount(), 1u);
    }
}

TEST_F(DialogsTest, LeavingPracticeClosesTheDialogAndThenThePracticeRouteByIdentity)
{
    auto practice = std::make_unique<ApplePageRoute>(page(), false);
    // Keeps the route's identity before the pointer is moved; the callback removes exactly this
    // route, wherever it stands in the stack.
    Route& practiceRoute = *practice;
    (void)navigator->push(std::move(practice));
    settle();
    // A page above the practice route, as an error dialog or sheet could be.
    (void)navigator->push(std::make_unique<CrossDissolveRoute>(page()));
    settle();
    // The page that has to be on top again once the dialog is gone.
    juce::Component* onTop = &navigator->topRoute()->page();

    // Declared ahead of the dialog so that the callback can capture it by reference. show() fills
    // it in before the press, which is when the callback first reads it.
    DialogContent* dialog = nullptr;
    dialog = &show(std::make_unique<ExitPracticeDialog>([&] {
        log.push_back("exit");
        // The caller closes the dialog itself and removes its own route; the dialog's own close
        // afterwards must not take another route with it.
        dialog->close();
        navigator->removeRoute(practiceRoute);
    }));
    press(*dialog, "Exit");
    settle();
    // The event is still recorded after the callback, although the callback has closed the dialog
    // by then.
    EXPECT_EQ((std::vector<std::string>{"exit", "event note_highway_cancelled"}), log);
    // Four routes were on the stack: first page, practice, the page above it and the dialog. The
    // callback takes away two; a further pop by the dialog would leave one.
    EXPECT_EQ(navigator->routeCount(), 2u);
    EXPECT_EQ(&navigator->topRoute()->page(), onTop);
}

TEST_F(DialogsTest, BarrierTapsAndEscapeCloseOnlyWhatMayBeClosed)
{
    const struct {
        const char* name;
        // A busy dialog refuses both ways of closing, even with barrierDismissible set to true.
        bool busy;
        bool barrierDismissible;
        // closedByEscape is compared only when the barrier tap has left the dialog open, so a row
        // that closes by the barrier never reaches it.
        bool closedByBarrier, closedByEscape;
    } cases[] = {
        {"standard", false, true, true, true},
        {"standard, outside taps turned off", false, false, false, true},
        {"busy", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The return type is spelled out because the branches return pointers to different
        // classes, from which a lambda cannot deduce one type.
        auto make = [&c]() -> std::unique_ptr<DialogContent> {
            if (c.busy)
                return std::make_unique<ActivityIndicator>("Uploading photo");
            return std::make_unique<ErrorDialog>(DialogType::warning, "Message", "Title", "Next", false);
        };
        show(make(), c.barrierDismissible);
        tapBarrier();
        // Asked before settling, since a dialog that accepts the tap leaves the stack at once and
        // only its exit takes time.
        EXPECT_EQ(!dialogShown(), c.closedByBarrier);
        settle();
        if (dialogShown()) {
            navigator->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
            EXPECT_EQ(!dialogShown(), c.closedByEscape);
        }
        // The caller can always close it.
        if (dialogShown())
            navigator->pop();
        settle();
        EXPECT_EQ(navigator->routeCount(), 1u);
    }
}

TEST_F(DialogsTest, AnEntryTapOnTheDialogItselfIsNoBarrierTap)
{
    auto& dialog = show(std::make_unique<ErrorDialog>(DialogType::warning, "Message", "Title", "Next", false));
    // The point is in the dialog's own coordinates, near its corner. Outside taps are allowed here
    // by default, so a tap falling through to the barrier would close the dialog.
    tap(dialog, {5.0f, 5.0f});
    EXPECT_TRUE(dialogShown());
}

class PauseDialogTest : public DialogsTest {
protected:
    // Returns the concrete type, which show() does not, so tests can reach the metronome row. The
    // dialog gets the manual clock, and its delayed presses fire only when a test advances it.
    PauseDialog& showPause()
    {
        auto dialog = std::make_unique<PauseDialog>(
            playback, [this] { log.push_back("resume"); }, [this] { log.push_back("restart"); },
            [this] { log.push_back("quit"); }, clock);
        auto& shown = *dialog;
        show(std::move(dialog));
        return shown;
    }
    testing::MetronomeVolumeStandIn playback;
};

TEST_F(PauseDialogTest, AButtonActsOneHundredMillisecondsAfterThePress)
{
    const struct {
        const char* button;
        // Quit records its event before it calls back, and both belong to the delayed action.
        std::vector<std::string> expected;
    } cases[] = {
        {"Resume", {"resume"}},
        {"Restart", {"restart"}},
        {"Quit", {"event note_highway_cancelled", "quit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        log.clear();
        auto& dialog = showPause();
        press(dialog, c.button);
        // One millisecond short of the delay nothing may have been logged, not even Quit's event;
        // the next millisecond brings everything.
        clock.advance(PauseDialog::pressDelay - runtime::Milliseconds(1));
        EXPECT_TRUE(log.empty());
        clock.advance(runtime::Milliseconds(1));
        EXPECT_EQ(log, c.expected);
        // The dialog never closes itself.
        EXPECT_TRUE(dialogShown());
        // The test has to take the dialog away, or the next row would stack another one on top.
        navigator->pop();
        settle();
    }
}

TEST_F(PauseDialogTest, APressDoesNothingWhenTheDialogWasRemovedMeanwhile)
{
    auto& dialog = showPause();
    press(dialog, "Quit");
    // The route goes while the press is still waiting for its delay. After the full delay neither
    // the event nor the callback may appear, so the pending action has to end with the dialog.
    navigator->removeRoute(*dialogRoute);
    clock.runUntilIdle();
    clock.advance(PauseDialog::pressDelay);
    EXPECT_TRUE(log.empty());
}

TEST_F(PauseDialogTest, TheMetronomeRowFollowsTheHolderAndChangesIt)
{
    // 0.557 is 55.7 %, which shows as 56% when rounded and would show as 55% if cut off.
    playback.volume = 0.557;
    auto& dialog = showPause();
    auto& row = dialog.metronomeRow();
    EXPECT_EQ(VolumeRowWidget::valueText(row.fields()), "56%");
    EXPECT_EQ(row.fields().icon, PauseDialog::metronomeIcon);

    // Changed on the holder, not through the dialog: label, icon and slider must all follow
    // without a call to the row.
    playback.muteMetronome(true);
    EXPECT_EQ(VolumeRowWidget::valueText(row.fields()), "0%");
    EXPECT_EQ(row.fields().icon, PauseDialog::metronomeMutedIcon);
    EXPECT_EQ(row.slider().value(), 0.0);

    // Moving a muted volume's slider unmutes it and sends the new volume.
    auto& slider = row.slider();
    // The thumb's centre travels from half a thumb inside the left edge to half a thumb inside the
    // right one. With a width of 220 and a thumb of 20, for example, a quarter of the way is 10 +
    // 0.25 * 200 = 60.
    const float x =
        KelvantoSlider::thumbSize / 2.0f + 0.25f * (static_cast<float>(slider.getWidth()) - KelvantoSlider::thumbSize);
    // No release follows: the press alone has to move the slider and send the volume.
    slider.mouseDown(testing::mouseEventAt(slider, {x, 10.0f}));
    EXPECT_FALSE(playback.muted);
    EXPECT_NEAR(playback.volume, 0.25, 0.01);
    EXPECT_EQ(VolumeRowWidget::valueText(row.fields()), "25%");

    // The icon is the mute button.
    tap(row.iconButton());
    EXPECT_TRUE(playback.muted);
}

class RecordingUrlLauncher final : public platform::UrlLauncher {
public:
    // Both answers are tasks that are already complete, so a tap's launch does not have to wait
    // for the clock.
    runtime::Task<bool> canLaunch(const std::string&) override { return runtime::completedTask(true); }
    runtime::Task<bool> launch(const std::string& url) override
    {
        opened.add(url);
        return runtime::completedTask(true);
    }
    juce::StringArray opened;
};

TEST_F(DialogsTest, TheErrorMessageAndItsPrivacyLinkFormOneParagraph)
{
    RecordingUrlLauncher opener;
    // Installed after `opener` is built and destroyed before it, so the launcher in place never
    // refers to a dead object.
    platform::ScopedUrlLauncher installed(opener);
    // The space at the end matters: the link's text is joined on directly, so the full text ends
    // in "our privacy policy".
    const juce::String message = "To be able to connect to your device, you need to grant us a permission. Read more about our ";

    // show() returns the base type. The cast is valid because the content passed in is an
    // ErrorDialog, and the reference is used only until the pop below.
    auto& plain =
        static_cast<ErrorDialog&>(show(std::make_unique<ErrorDialog>(DialogType::warning, message, "Title", "Next", false)));
    EXPECT_FALSE(plain.messageView().hasLink());
    EXPECT_EQ(plain.messageView().fullText(), message);
    navigator->pop();
    settle();

    auto& linked =
        static_cast<ErrorDialog&>(show(std::make_unique<ErrorDialog>(DialogType::warning, message, "Title", "Next", true)));
    auto& paragraph = linked.messageView();
    EXPECT_EQ(paragraph.fullText(), message + "privacy policy");
    const auto link = paragraph.linkArea();
    ASSERT_FALSE(link.isEmpty());
    // A link broken over two lines covers several rectangles. The centre of the first is on the
    // link, while the centre of their common bounds might not be; the assertion above makes sure
    // there is a first.
    const auto onLink = link.getRectangle(0).getCentre();

    paragraph.mouseMove(testing::mouseEventAt(paragraph, onLink));
    EXPECT_EQ(paragraph.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    // Link and text are one component, so the cursor has to change back with the position, without
    // the mouse leaving the view.
    paragraph.mouseMove(testing::mouseEventAt(paragraph, {1.0f, 1.0f}));
    EXPECT_EQ(paragraph.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    tap(paragraph, {1.0f, 1.0f});
    EXPECT_TRUE(opener.opened.isEmpty());
    tap(paragraph, onLink);
    ASSERT_EQ(opener.opened.size(), 1);
    // Compares the end of the address only, leaving the host open.
    EXPECT_TRUE(opener.opened[0].endsWith("/pages/privacy-notice"));
    EXPECT_TRUE(log.empty());  // no analytics event
    EXPECT_TRUE(dialogShown());
}

TEST_F(DialogsTest, DialogsKeepTheirWidthsAndDistanceToTheScreenEdges)
{
    testing::MetronomeVolumeStandIn standIn;
    const juce::Rectangle<int> screen(0, 0, 2000, 900);
    const struct {
        const char* name;
        // The rows own their dialogs. Measuring needs no navigator, only the available area.
        std::unique_ptr<DialogContent> dialog;
        // -1 means that no exact width is expected; such a row checks the upper limit instead.
        int width;
    } cases[] = {
        {"exit practice: its text and margins", std::make_unique<ExitPracticeDialog>(nullptr), -1},
        {"pause: at most 500", std::make_unique<PauseDialog>(standIn, nullptr, nullptr, nullptr, clock), 500},
        {"busy: the fixed box", std::make_unique<ActivityIndicator>("Uploading photo"), 213},
        {"error: a long message wraps at 420",
         std::make_unique<ErrorDialog>(DialogType::warning, juce::String::repeatedString("A long message ", 40), "Oops", "Next",
                                       true),
         420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog's own insets come off the screen first, so preferredSize() works with the
        // room that is left.
        const auto size = c.dialog->preferredSize(c.dialog->screenInsets().subtractedFrom(screen));
        if (c.width > 0)
            EXPECT_EQ(size.getWidth(), c.width);
        else
            EXPECT_LE(size.getWidth(), ExitPracticeDialog::maximumWidth);
        // The busy box is exempt from the common minimum width, hence the lower bound of 0 for it.
        EXPECT_GE(size.getWidth(), c.dialog->frameStyle() == DialogFrameStyle::busy ? 0 : DialogContent::minimumWidth);
    }
    // On a narrow screen the dialog keeps 16 points to each edge.
    ErrorDialog wide(DialogType::error, juce::String::repeatedString("A long message ", 40), "Oops", "Close", false);
    const juce::Rectangle<int> narrow(0, 0, 400, 300);
    // 400 - 32 = 368 is below the 420 at which a long message wraps, so here the screen decides
    // the width.
    EXPECT_EQ(wide.preferredSize(wide.screenInsets().subtractedFrom(narrow)).getWidth(), 400 - 32);
}

}  // namespace
}  // namespace kelvanto
