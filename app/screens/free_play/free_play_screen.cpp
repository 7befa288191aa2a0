/*
 * Runs the pane where the selected kit is played: a title band, a connection button and a kit
 * picture scaled to the pane's width. Body paints the title and passes its resizes to the screen's
 * layOut(), which places the button and creates or positions the kit view. When the width calls
 * for another scale, layOut() posts updateKitView(), which builds a new view and lays out again.
 * The drum kit listener retries that rebuild once a preset is loaded, and the notes listener
 * updates the wake lock and counts notes. The constructor also starts the task that may offer the
 * connection screens.
 */
#include "screens/free_play/free_play_screen.h"

#include "state/drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "state/onboarding_model.h"
#include "state/sensors_model.h"
#include "state/user_model.h"
#include "screens/account/sign_up_modal_screen.h"
#include "screens/connection/connection_screen_presenter.h"
#include "screens/drum_kit/drum_kit_grid_screen.h"
#include "utils/platform/wake_lock_handler.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/connection/connection_button_widget.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/navigation/kelvanto_navigator.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {

namespace {

PageScaffold::Options withoutNavigationBar()
{
    PageScaffold::Options options;
    options.showNavigationBar = false;
    return options;
}

}  // namespace

// The pane's content on the page colour: the title band with the button, and the kit below.
class FreePlayScreen::Body : public juce::Component {
public:
    explicit Body(FreePlayScreen& screen)
        : screen_(screen)
    {
        // An opaque component must cover its whole area, which paint() does by filling it first.
        setOpaque(true);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(Theme::pageBackground);
        if (screen_.showsTitleAtTop())
            drawStyledLine(g, screen_.title(), text_themes::textTheme.subtitle1, screen_.titleArea().toFloat(),
                           juce::Justification::centred);
    }

    // layOut() uses connectionButton_ without a check, so the body must not be resized before the
    // constructor has made the button.
    void resized() override { screen_.layOut(); }

private:
    FreePlayScreen& screen_;
};

// A window 831 wide leaves 455 for the pane and gives 1.0; from 1126 on, the pane has 750 or more
// and the scale stays at about 1.65.
double FreePlayScreen::kitScale(double windowWidth)
{
    return std::min(windowWidth - leftPaneAndDivider, widestPicture) / pictureWidth;
}

// body_ is declared before scaffold_, so the pointer is already set when the scaffold's
// initialiser takes over the Body.
FreePlayScreen::FreePlayScreen(runtime::AppScope& scope, runtime::Scheduler& scheduler, WakeLockHandler* wakeLock)
    : scope_(scope),
      scheduler_(scheduler),
      wakeLock_(wakeLock),
      sensors_(scope.get<SensorsModel>()),
      notes_(scope.get<NotesModel>()),
      drumKit_(scope.get<DrumKitModel>()),
      body_(new Body(*this)),
      scaffold_(std::unique_ptr<juce::Component>(body_), "free-play", withoutNavigationBar())
{
    addAndMakeVisible(scaffold_);
    connectionButton_ = std::make_unique<ConnectionButtonWidget>(scope, scheduler);
    connectionButton_->onOpenConnectionScreens = [this] {
        (void)ConnectionScreenPresenter(scope_).showConnectionScreen(
            juce::Component::SafePointer<juce::Component>(connectionButton_.get()), false);
    };
    body_->addAndMakeVisible(*connectionButton_);

    noteListener_ = notes_.addListener([this] { notesChanged(); });
    drumKitListener_ = drumKit_.addListener([this] {
        // Another kit's name may fit the band at the top where the last one did not.
        if (kitView_)
            kitView_->setTitleShown(!showsTitleAtTop());
        body_->repaint();
        // A resize during a preset change left the old kit view in place; it can go now.
        if (drumKit_.drumKitSelection() == DrumKitSelection::loaded)
            updateKitView();
    });
    (void)offerConnectionScreens();
}

// Drops both listeners before any member is destroyed, because their callbacks use the kit view,
// the body and the models.
FreePlayScreen::~FreePlayScreen()
{
    drumKitListener_.reset();
    noteListener_.reset();
}

juce::String FreePlayScreen::title() const
{
    const auto kit = drumKit_.selectedDrumKit();
    return kit ? juce::String(kit->name) + " Kit" : juce::String("Preset Kit");
}

runtime::Task<void> FreePlayScreen::offerConnectionScreens()
{
    // The presenter is a local of the coroutine, so it lives on through each wait below.
    ConnectionScreenPresenter presenter(scope_);
    const bool offer =
        co_await presenter.shouldPresentConnectionInOnboarding(scope_.get<OnboardingModel>(), sensors_, /*skipIfSignedIn*/ false);
    if (!offer)
        co_return;
    // After the next frame, and only while the pane is still there (this task ends with it).
    co_await runtime::afterNextFrame();
    co_await presenter.showConnectionScreen(juce::Component::SafePointer<juce::Component>(this), false);
}

runtime::Task<void> FreePlayScreen::editKitPressed()
{
    auto& user = scope_.get<UserModel>();
    if (user.isVerified()) {
        co_await KelvantoNavigator::push(
            *this, std::make_unique<DrumKitGridScreen>(KitHolders{drumKit_, notes_, scope_.get<HoverModel>(), user, sensors_}),
            {.crossDissolve = true, .showModal = true});
        co_return;
    }
    co_await KelvantoNavigator::push(*this, std::make_unique<SignUpModalScreen>(), {.showModal = true});
}

// A pane 750 wide gives a band from x = 92 to x = 658.
juce::Rectangle<int> FreePlayScreen::titleArea() const
{
    return juce::Rectangle<int>(0, topGap, body_->getWidth(), titleHeight).reduced(titleMargin, 0);
}

juce::Rectangle<int> FreePlayScreen::titleTextBounds() const
{
    const auto area = titleArea();
    const int textWidth = juce::roundToInt(std::ceil(text_themes::textTheme.subtitle1.font().getStringWidthFloat(title())));
    return area.withSizeKeepingCentre(std::min(area.getWidth(), textWidth), area.getHeight());
}

juce::Rectangle<int> FreePlayScreen::connectionButtonBox() const
{
    return {buttonMargin, topGap, buttonBoxWidth - 2 * buttonMargin, ConnectionButtonWidget::height};
}

bool FreePlayScreen::showsTitleAtTop() const
{
    const auto text = titleTextBounds();
    // The button's box spans x = 20 to 355, so a centred title 120 wide clears it in panes from
    // 830 wide. The first test is needed because an empty rectangle intersects nothing: a pane of
    // 184 or less, all margin, would otherwise count as having room.
    return !text.isEmpty() && !text.intersects(connectionButtonBox());
}

// The wake lock is updated on every notification, but the count moves only when there is a last
// note.
void FreePlayScreen::notesChanged()
{
    auto& wakeLock = wakeLock_ != nullptr ? *wakeLock_ : WakeLockHandler::shared();
    wakeLock.updateWakeLock(!sensors_.items().empty(), sensors_.playAlong);
    if (notes_.lastNote())
        ++noteCount_;
}

void FreePlayScreen::resized()
{
    scaffold_.setBounds(getLocalBounds());
}

void FreePlayScreen::paint(juce::Graphics& g)
{
    g.fillAll(Theme::pageBackground);
}

void FreePlayScreen::updateKitView()
{
    if (getWidth() <= 0)
        return;
    // kitScale() expects a window's width and subtracts the left pane, so that part is added back
    // to the pane's own width.
    const double scale = kitScale(getWidth() + leftPaneAndDivider);
    // Exact comparison works because equal widths give the same double. Panes of 750 or more share
    // one scale and keep their view.
    if (kitView_ && scale == kitScale_)
        return;
    // Returns before kitScale_ is changed, so the call made once the preset has loaded still sees
    // the difference and rebuilds.
    if (kitView_ && drumKit_.drumKitSelection() != DrumKitSelection::loaded)
        return;
    kitScale_ = scale;
    // Removed first so that the old and the new view never exist side by side.
    kitView_.reset();
    kitView_ = std::make_unique<DrumKitLoadingWidget>(
        DrumKitLoadingWidget::Holders{drumKit_, notes_, scope_.get<HoverModel>(), scope_.get<UserModel>()}, scale);
    body_->addAndMakeVisible(*kitView_);
    // kitScale_ now matches the width, so this call only positions the new view and does not lead
    // back here.
    layOut();
}

void FreePlayScreen::layOut()
{
    connectionButton_->setBounds(connectionButtonBox());
    // updateKitView() ends by calling layOut() again, which positions the new view; while the pane
    // has no width, no view is made.
    if (!kitView_) {
        updateKitView();
        return;
    }
    // Several layouts in one frame may each post a rebuild; the first sets kitScale_ and the
    // others then return early. Until then the old view is positioned at its old size.
    if (kitScale(getWidth() + leftPaneAndDivider) != kitScale_) {
        // Rebuilding the kit view decodes its pictures: once per frame at most while the window
        // is being resized.
        scheduler_.postAfterNextFrame(alive_.guard([this] { updateKitView(); }));
    }
    kitView_->setTitleShown(!showsTitleAtTop());
    const int top = topGap + titleHeight;
    const int kitHeight = kitView_->getHeight();
    // A third of the spare height goes above the kit. With a body 800 high and a kit of 500, 186
    // is spare, so the kit starts at 114 + 62 = 176. A kit too tall for the space starts at 114
    // and runs past the bottom.
    const int free = std::max(0, body_->getHeight() - top - kitHeight);
    kitView_->setTopLeftPosition((body_->getWidth() - kitView_->getWidth()) / 2, top + free / 3);
}

}  // namespace kelvanto
