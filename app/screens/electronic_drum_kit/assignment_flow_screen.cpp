/*
 * Runs the assignment of an electronic kit: it starts the assignment in the model, feeds it each
 * new stroke and shows the part the model has selected. Strokes arrive in notesChanged() and go to
 * hitNote(); model notifications lead to rebuild(), which has the card renew its texts, picture,
 * strike circles and button. Closing is immediate when no part is selected or the part is
 * completed, and otherwise goes through the exit dialog and exitConfiguration(). Callbacks that
 * can run after the screen is gone hold a copy of alive_ and check it first.
 */
#include "screens/electronic_drum_kit/assignment_flow_screen.h"

#include "screens/electronic_drum_kit/assignment_texts.h"
#include "screens/electronic_drum_kit/column_rows.h"
#include "screens/electronic_drum_kit/exit_configuration_dialog.h"
#include "screens/electronic_drum_kit/page_closing.h"
#include "state/kit_host.h"
#include "utils/platform/platform_utils.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/rounded_clip_effect.h"
#include "widgets/top_bar.h"
#include "widgets/tutorial_widget.h"

#include <cmath>

namespace kelvanto {
namespace {

constexpr int cardMargin = 16;
constexpr int cardInsetX = 32;
constexpr int cardInsetY = 20;
constexpr int titleGap = 8;
constexpr int circleBoxWidth = 250;
// Taller than the circle, which is 250 in both directions and sits centred in this box.
constexpr int circleBoxHeight = 299;
constexpr int continueBoxWidth = 375;
constexpr int resetLinkPadding = 19;

// The plain "Reset" link: the label in the second subtitle style with room around it, faded while
// pressed.
class ResetLink : public TopBarItem {
public:
    explicit ResetLink(std::function<void()> action)
        : TopBarItem("Reset", std::move(action))
    {
    }

    static TextStyle style() { return text_themes::textTheme.subtitle2.withColour(Theme::titleGrey); }
    // A label 40 points wide gives 40 + 2 * 19 = 78, unless minimumSize is larger. The text is
    // rounded up so that the label is not cut.
    int preferredWidth() const override
    {
        return std::max(static_cast<int>(minimumSize),
                        static_cast<int>(std::ceil(style().font().getStringWidthFloat(label()))) + 2 * resetLinkPadding);
    }
    static int preferredHeight()
    {
        return std::max(static_cast<int>(minimumSize),
                        static_cast<int>(std::ceil(style().lineHeightInPoints())) + 2 * resetLinkPadding);
    }
    void paint(juce::Graphics& g) override
    {
        g.setOpacity(isShowingPressed() ? pressedContentAlpha : 1.0f);
        drawStyledLine(g, label(), style(), getLocalBounds().toFloat(), juce::Justification::centred);
    }
};

enum class ActionKind { none, continueButton, resetLink, resetButton };

// Completion is tested first, so a completed part gets "Continue" even when errorTry is set. For
// an open part errorTry decides between the button and the plain link; both reset the model.
ActionKind actionKindOf(const AssignmentDrumKit* part)
{
    if (part == nullptr)
        return ActionKind::none;
    if (part->isCompleted)
        return ActionKind::continueButton;
    return part->errorTry ? ActionKind::resetButton : ActionKind::resetLink;
}

}  // namespace

// The card's column: the zone's name and instruction, the enlarged part in its white circle, the
// strike circles, the button under them and the tutorial link, spread with equal space around each.
class AssignmentFlowScreen::Card : public juce::Component {
public:
    // A corner radius of half the width, 125, turns the square circle_ component into a round one.
    explicit Card(AssignmentFlowScreen& screen)
        : screen_(screen),
          clip_(circleBoxWidth / 2.0f, false)
    {
        circle_.setComponentEffect(&clip_);
        circle_.setPaintingIsUnclipped(false);
        addAndMakeVisible(circle_);
        addAndMakeVisible(tutorial_);
    }
    // clip_ is declared after circle_ and so is destroyed before it. Taking the effect off here
    // keeps circle_ from pointing at an effect that no longer exists.
    ~Card() override { circle_.setComponentEffect(nullptr); }

    void update(const std::shared_ptr<AssignmentDrumKit>& part)
    {
        if (part == nullptr) {
            picture_.reset();
            pager_.reset();
            setAction(ActionKind::none);
            title_ = {};
            message_ = {};
            repaint();
            return;
        }
        title_ = StyledText(assignment_texts::assignmentTitle(*part),
                            text_themes::textTheme.subtitle1.withColour(Theme::titleGrey), juce::Justification::centredTop);
        message_ = StyledText(assignment_texts::assignmentMessage(*part),
                              text_themes::textTheme.bodyText1.withColour(Theme::titleGrey), juce::Justification::centredTop);
        // Compares the part objects, not their contents: progress on the same part only updates
        // the strike circles, while another part gets a new picture and pager. shownPart_ shares
        // ownership, so a new part cannot turn up at the old one's address and be taken for it.
        if (part != shownPart_) {
            shownPart_ = part;
            DrumKitWidget::Options options;
            options.scale = pictureScaleFor(*part);
            options.electronicDrumKitModel = &screen_.holders_.electronicDrumKit;
            // Limits the picture to the part being assigned and its stand, if it has one.
            options.visibleParts.push_back(part->item);
            if (part->standItem)
                options.visibleParts.push_back(*part->standItem);
            // Assigning destroys the old picture, and a JUCE component leaves its parent when
            // destroyed, so it needs no separate removal.
            picture_ = std::make_unique<DrumKitWidget>(screen_.holders_.picture(), std::move(options));
            circle_.addAndMakeVisible(*picture_);
            pager_ = std::make_unique<AssignmentPagerWidget>(*part, screen_.scheduler_);
            addAndMakeVisible(*pager_);
        } else {
            pager_->setPart(*part);
        }
        // Comes before resized(), which takes the fourth row's height from whichever button or
        // link exists.
        setAction(actionKindOf(part.get()));
        // Called directly because the card's bounds have not changed, so JUCE would not call it,
        // while the text heights, the action and the new widgets still need placing.
        resized();
        repaint();
    }

    DrumKitWidget* picture() const { return picture_.get(); }
    AssignmentPagerWidget* pager() const { return pager_.get(); }
    KelvantoButton* button() const { return button_.get(); }
    juce::Component* resetLink() const { return resetLink_.get(); }
    const StyledText& title() const { return title_; }
    const StyledText& message() const { return message_; }

    void paint(juce::Graphics& g) override
    {
        // The card background is drawn on mobile alone; elsewhere the texts and widgets sit
        // straight on the page.
        if (PlatformUtils::isMobile()) {
            g.setColour(Theme::cardBackground);
            g.fillRoundedRectangle(getLocalBounds().reduced(cardMargin).toFloat(), 10.0f);
        }
        title_.draw(g, titleArea_.getPosition().toFloat());
        message_.draw(g, messageArea_.getPosition().toFloat());
    }

    void resized() override
    {
        // The two insets add up to 48 points at each side and 36 at top and bottom, so a card 375
        // wide leaves 279 for the column.
        const auto inner = getLocalBounds().reduced(cardMargin).reduced(cardInsetX, cardInsetY);
        const float width = static_cast<float>(inner.getWidth());
        // Both texts are laid out at the column's width first, since the heights read below depend
        // on where the lines wrap.
        title_.layout(width);
        message_.layout(width);
        const int titleHeight = static_cast<int>(std::ceil(title_.height()));
        const int textHeight = titleHeight + titleGap + static_cast<int>(std::ceil(message_.height()));
        // With no action the row stays in the list at height 0, so the indexes of the rows below
        // do not shift.
        const int actionHeight = button_ != nullptr ? button_->preferredSize().getHeight()
            : resetLink_ != nullptr                 ? ResetLink::preferredHeight()
                                                    : 0;
        const auto rows = column_rows::spread(
            inner,
            {textHeight, circleBoxHeight, AssignmentPagerWidget::preferredHeight, actionHeight, tutorial_.preferredHeight()},
            column_rows::Spacing::around);

        // The first row holds both texts: the title takes its own height and the message starts
        // titleGap below it.
        titleArea_ = rows[0].withHeight(titleHeight);
        messageArea_ = rows[0].withTrimmedTop(titleHeight + titleGap);
        const auto box = rows[1].withSizeKeepingCentre(circleBoxWidth, circleBoxHeight);
        // The circle fills the box's width, centred in its height; the picture keeps the box's top.
        circle_.setBounds(box.withSizeKeepingCentre(circleBoxWidth, circleBoxWidth));
        if (picture_ != nullptr) {
            const auto size = picture_->preferredSize();
            // The picture is a child of the circle, so its position is relative to it. The circle
            // starts (299 - 250) / 2 = 24 points below the box's top, which puts the picture at y
            // = -24.
            picture_->setBounds(0, box.getY() - circle_.getY(), size.getWidth(), size.getHeight());
        }
        if (pager_ != nullptr)
            pager_->setBounds(rows[2]);
        if (button_ != nullptr) {
            // "Continue" stretches to 375 points or the row's width, whichever is smaller. The
            // "Reset" button keeps its preferred width.
            const int buttonWidth = kind_ == ActionKind::continueButton ? std::min(continueBoxWidth, rows[3].getWidth())
                                                                        : button_->preferredSize().getWidth();
            button_->setBounds(rows[3].withSizeKeepingCentre(buttonWidth, rows[3].getHeight()));
        }
        if (resetLink_ != nullptr)
            resetLink_->setBounds(rows[3].withSizeKeepingCentre(resetLink_->preferredWidth(), rows[3].getHeight()));
        tutorial_.setBounds(rows[4]);
    }

private:
    // The white circle the enlarged part shows in.
    class Circle : public juce::Component {
    public:
        void paint(juce::Graphics& g) override { g.fillAll(Theme::white); }
    };

    // Swaps the control under the strike circles. It returns early when the kind is unchanged, so
    // repeated updates keep the existing button instead of building a new one each time.
    void setAction(ActionKind kind)
    {
        if (kind == kind_)
            return;
        kind_ = kind;
        // Both are cleared before one is made, so the button and the link never exist together.
        button_.reset();
        resetLink_.reset();
        auto& model = screen_.holders_.electronicDrumKit;
        switch (kind) {
        case ActionKind::continueButton:
            button_ = std::make_unique<KelvantoButton>(KelvantoButton::Options{"Continue", KelvantoButtonStyle::secondary,
                                                                               KelvantoButtonSize::regular, false,
                                                                               [this] { page_closing::close(screen_); }, true},
                                                       screen_.scheduler_);
            break;
        case ActionKind::resetButton:
            button_ = std::make_unique<KelvantoButton>(KelvantoButton::Options{"Reset", KelvantoButtonStyle::primary,
                                                                               KelvantoButtonSize::regular, false,
                                                                               [&model] { model.reset(); }, true},
                                                       screen_.scheduler_);
            break;
        case ActionKind::resetLink:
            resetLink_ = std::make_unique<ResetLink>([&model] { model.reset(); });
            break;
        case ActionKind::none:
            break;
        }
        if (button_ != nullptr)
            addAndMakeVisible(*button_);
        if (resetLink_ != nullptr)
            addAndMakeVisible(*resetLink_);
    }

    AssignmentFlowScreen& screen_;
    Circle circle_;
    RoundedClipEffect clip_;
    std::shared_ptr<AssignmentDrumKit> shownPart_;
    std::unique_ptr<DrumKitWidget> picture_;
    std::unique_ptr<AssignmentPagerWidget> pager_;
    // Matches the empty pointers below, so a first call with none has nothing to do.
    ActionKind kind_ = ActionKind::none;
    std::unique_ptr<KelvantoButton> button_;
    std::unique_ptr<ResetLink> resetLink_;
    TutorialWidget tutorial_{TutorialType::electronicDrumKit};
    StyledText title_;
    StyledText message_;
    juce::Rectangle<int> titleArea_;
    juce::Rectangle<int> messageArea_;
};

// Uses the app's task scheduler; the other constructor takes one from the caller, and the pause,
// pager and buttons all run on it.
AssignmentFlowScreen::AssignmentFlowScreen(ElectronicKitHolders holders, juce::String title)
    : AssignmentFlowScreen(holders, std::move(title), runtime::taskScheduler())
{
}

AssignmentFlowScreen::AssignmentFlowScreen(ElectronicKitHolders holders, juce::String title, runtime::Scheduler& scheduler)
    : holders_(holders),
      scheduler_(scheduler),
      pause_(scheduler, pauseDuration)
{
    // The card keeps a reference to this screen and reads its holders and scheduler later, in
    // update() and setAction().
    auto card = std::make_unique<Card>(*this);
    card_ = card.get();
    PageScaffold::Options options;
    options.text = std::move(title);
    // The bar's leading control goes through the same check as back navigation, so it cannot skip
    // the exit dialog.
    options.leadingCallback = [this] { requestClose(); };
    scaffold_ = std::make_unique<PageScaffold>(std::move(card), barTag, options);
    addAndMakeVisible(*scaffold_);

    // The pause before the page may close through the exit dialog: it runs 300 ms after the start.
    pauseTick_ = pause_.addListener([this] { rebuild(); });
    pauseStart_ = scheduler_.postAfter(pauseDuration, [this] { pause_.forward(); });

    // The order counts here. The assignment starts before the model listener is added, so the
    // rebuild() at the end draws the first state. The note sequence is read before the notes
    // listener is added, so a stroke played before the page opened is not taken as a strike.
    holders_.electronicDrumKit.startAssignment();
    seenNoteSequence_ = holders_.notes.noteSequence();
    notesListener_ = holders_.notes.addListener([this] { notesChanged(); });
    modelListener_ = holders_.electronicDrumKit.addListener([this] { rebuild(); });
    rebuild();
}

AssignmentFlowScreen::~AssignmentFlowScreen()
{
    *alive_ = false;
    // The delayed start and the listeners all call into this screen, so they are stopped before
    // its members are destroyed.
    pauseStart_.cancel();
    notesListener_.reset();
    modelListener_.reset();
    pauseTick_.reset();
}

// The kick and the low floor tom are recognised by their step and the ride by its kind; these
// three get 2.0 and everything else 2.5.
double AssignmentFlowScreen::pictureScaleFor(const AssignmentDrumKit& part)
{
    const bool wide = part.step == AssignmentStepType::kick || part.step == AssignmentStepType::lowFloorTom ||
        part.kind() == DrumKitItemType::ride;
    return wide ? 2.0 : 2.5;
}

void AssignmentFlowScreen::notesChanged()
{
    // Only a new stroke is a strike: the holder also notifies when the connected devices change.
    if (holders_.notes.noteSequence() == seenNoteSequence_)
        return;
    // Stored before hitNote() runs, so a further notification for the same stroke is not counted
    // again.
    seenNoteSequence_ = holders_.notes.noteSequence();
    if (const auto& note = holders_.notes.lastNote())
        holders_.electronicDrumKit.hitNote(*note);
}

// Runs on model changes, on ticks of the pause and once from the constructor.
void AssignmentFlowScreen::rebuild()
{
    const auto& part = holders_.electronicDrumKit.selectedPart();
    // A completed part sends a fully run pause back towards its start. Once reversing, the pause
    // no longer counts as completed, so the ticks that follow do not start the reversal again.
    if (part != nullptr && part->isCompleted && pause_.isCompleted())
        pause_.reverse();
    card_->update(part);
}

// Both the bar's control and the route's pop guard come here. Without a part, or with a completed
// one, there is nothing to lose and the page closes at once.
void AssignmentFlowScreen::requestClose()
{
    const auto& part = holders_.electronicDrumKit.selectedPart();
    if (part == nullptr || part->isCompleted) {
        page_closing::close(*this);
        return;
    }
    if (showingExitDialog_)
        return;
    // Set before the dialog opens, so a second request while it is up does not stack another one
    // on top.
    showingExitDialog_ = true;
    // The callbacks hold their own share of the flag, so they can test it even after the screen
    // and its member are destroyed.
    auto alive = alive_;
    auto shown = showKelvantoDialog(*this, std::make_unique<ExitConfigurationDialog>([this, alive] {
        if (*alive)
            (void)exitConfiguration();
    }));
    // Clears the flag once the dialog is done, so that a user who stayed on the page can be asked
    // again.
    shown.onDone([this, alive](const auto&) {
        if (*alive)
            showingExitDialog_ = false;
    });
}

// Runs after the user confirms the exit: it rewinds the pause, waits for a frame, tells the host
// that the assignment has stopped and then closes the page.
runtime::Task<void> AssignmentFlowScreen::exitConfiguration()
{
    // A pause already at its start would report no change to dismissed, and waiting for one would
    // not end, so the wait is skipped.
    if (!pause_.isDismissed()) {
        runtime::Completer<void> back;
        // Added before reverse(), so the change to dismissed cannot be missed. The subscription is
        // held in a local that lives across the wait.
        const auto listening = pause_.addStatusListener([back](runtime::AnimationStatus status) {
            if (status == runtime::AnimationStatus::dismissed)
                back.complete();
        });
        pause_.reverse();
        co_await back.task();
    }
    co_await runtime::afterNextFrame();
    // Sent before closing, while the page is still open.
    kitHost().sendAssignmentStopped();
    page_closing::close(*this);
}

// Called whenever the page's parents change. It does nothing until a route shows the page, and
// remembers that route so the same guard is not installed twice.
void AssignmentFlowScreen::guardRoute()
{
    auto* route = page_closing::routeShowing(*this);
    if (route == nullptr || route == guardedRoute_)
        return;
    guardedRoute_ = route;
    // Back navigation (Escape) asks through the exit dialog; the page's own closing is never refused.
    route->setPopGuard([this, alive = alive_] {
        // The route can outlive the screen; once the screen is gone the guard allows the pop
        // without touching it.
        if (!*alive)
            return true;
        const auto& part = holders_.electronicDrumKit.selectedPart();
        if (part == nullptr || part->isCompleted)
            return true;
        // The pop is refused for now; if the user confirms in the dialog, exitConfiguration()
        // closes the page.
        requestClose();
        return false;
    });
}

void AssignmentFlowScreen::parentHierarchyChanged()
{
    guardRoute();
}

// This and the next three ask the card each time, because update() and setAction() replace these
// widgets. They return null while the widget does not exist, and a returned pointer should not be
// kept across a model change.
AssignmentPagerWidget* AssignmentFlowScreen::pager() const
{
    return card_->pager();
}
DrumKitWidget* AssignmentFlowScreen::picture() const
{
    return card_->picture();
}
KelvantoButton* AssignmentFlowScreen::actionButton() const
{
    return card_->button();
}
juce::Component* AssignmentFlowScreen::resetLink() const
{
    return card_->resetLink();
}
juce::String AssignmentFlowScreen::titleText() const
{
    return card_->title().text();
}
juce::String AssignmentFlowScreen::messageText() const
{
    return card_->message().text();
}

void AssignmentFlowScreen::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
