/*
 * Shows either a page built for a verified user or the signed-out view handed in, and swaps them
 * when the user model reports that this state has changed. Inside the page, follow() copies the
 * activity model's type, date and loading state into the header, list and spinner. Choices made in
 * the header go to the model, and each change the model announces runs follow() again. The page
 * owns the Body while the screen keeps a bare pointer to it, so rebuild() has to replace the two
 * together.
 */
#include "screens/activity/activity_screen.h"

#include "screens/activity/activity_header_widget.h"
#include "services/analytics/analytics_controller.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/theme.h"
#include "utils/time/local_calendar.h"
#include "widgets/activity_spinner.h"

namespace kelvanto {

// The header over the list area, which has its own background and a hairline on top.
class ActivityScreen::Body : public juce::Component {
public:
    // Members are initialised in the order they are declared, so clock_ must stay ahead of
    // shownDate_, which reads it, and list_ ahead of refresh_, which is handed it.
    explicit Body(Dependencies& dependencies)
        : model_(dependencies.model),
          clock_(dependencies.clock),
          shownDate_(platform::localDateTime(clock_.now())),
          header_(dependencies.clock,
                  {.typeChosen = [this](ActivityType type) { model_.typeChanged(type); },
                   .dateChosen = [this](platform::Instant date) { model_.dateChanged(date); }}),
          list_({dependencies.model, dependencies.courses, dependencies.clock, dependencies.scheduler, dependencies.views,
                 dependencies.baseUrl}),
          refresh_(
              list_, [this] { return model_.refreshData(); }, dependencies.scheduler),
          loading_(loadingRadius, Theme::neutralGrey, dependencies.scheduler)
    {
        setOpaque(true);
        addAndMakeVisible(header_);
        addAndMakeVisible(refresh_);
        addChildComponent(loading_);
        // No bar beside the cards; the wheel, a drag and the keys scroll the list.
        refresh_.viewport().setScrollBarsShown(false, false, true, false);
        // Fills the header, list and spinner from the model's present state, without waiting for
        // its first change.
        follow();
        modelListening_ = model_.addListener([this] { follow(); });
        coursesListening_ = dependencies.courses.addListener([this] { list_.coursesChanged(); });
    }

    // The date is compared just when this runs, from the constructor and on a model change; the
    // Body has no timer of its own for midnight.
    void follow()
    {
        // A new local date (midnight, or waking after it): the period's figures are loaded again,
        // under the cards already shown, since today's play and this week's streaks have moved on.
        if (const auto today = platform::localDateTime(clock_.now()); !today.isSameDate(shownDate_)) {
            // Stored before the load starts: should refreshData() notify its listeners at once,
            // follow() is entered again and must find the date already current, or it would start
            // another load.
            shownDate_ = today;
            if (model_.report()) {
                [[maybe_unused]] auto load = model_.refreshData();
            }
        }
        header_.update(model_.selectedType(), model_.selectedDate());
        list_.update();
        // A new period's list stays empty until its report comes; the spinner says it is coming.
        loading_.setVisible(model_.isLoading() && !model_.report());
    }

    void paint(juce::Graphics& g) override
    {
        // An opaque component has to fill all of its area. The list colour then covers the part
        // from the list's top down, which leaves the gap under the header in the page colour.
        g.fillAll(pageColour);
        const auto listArea = refresh_.getBounds();
        g.setColour(listColour);
        g.fillRect(listArea);
        g.setColour(listBorder);
        g.fillRect(listArea.withHeight(1));
    }

    void resized() override
    {
        header_.setBounds(0, 0, getWidth(), header_.preferredHeight());
        const int top = header_.getBottom() + 8;
        refresh_.setBounds(0, top, getWidth(), getHeight() - top);
        list_.layoutForWidth(refresh_.getWidth());
        // With a width of 400 and a header 100 high, top is 108 and the 24 x 24 spinner is centred
        // on (200, 172).
        loading_.setBounds(
            juce::Rectangle<int>(0, 0, 2 * loadingRadius, 2 * loadingRadius).withCentre({getWidth() / 2, top + 64}));
    }

    static constexpr int loadingRadius = 12;

    ActivityModel& model_;
    const platform::WallClock& clock_;
    platform::LocalDateTime shownDate_;
    ActivityHeaderWidget header_;
    ActivityListWidget list_;
    KelvantoRefreshIndicator refresh_;
    ActivitySpinner loading_;
    // Declared last so that they are destroyed first, while the header and list their callbacks
    // reach still exist.
    runtime::Subscription modelListening_, coursesListening_;
};

ActivityScreen::ActivityScreen(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
{
    setOpaque(true);
    const bool signedIn = dependencies_.user.isVerified();
    if (signedIn) {
        // Not awaited: a failure leaves the list as it was.
        [[maybe_unused]] auto load = dependencies_.model.refreshData();
    }
    analytics::AnalyticsController::instance().activityTapped(signedIn);
    for (const char* arrow : {ActivityHeaderWidget::leftArrow, ActivityHeaderWidget::rightArrow,
                              ActivityHeaderWidget::leftArrowDisabled, ActivityHeaderWidget::rightArrowDisabled})
        static_cast<void>(AssetBundle::shared().getImage(arrow, 1.0f));
    userListening_ = dependencies_.user.addListener([this] { rebuild(); });
    rebuild();
}

ActivityScreen::~ActivityScreen() = default;

ActivityHeaderWidget* ActivityScreen::header() const
{
    return body_ != nullptr ? &body_->header_ : nullptr;
}
ActivityListWidget* ActivityScreen::list() const
{
    return body_ != nullptr ? &body_->list_ : nullptr;
}
KelvantoRefreshIndicator* ActivityScreen::refreshIndicator() const
{
    return body_ != nullptr ? &body_->refresh_ : nullptr;
}

// Runs on every user change but acts only when the verified state differs from the one shown, so
// other changes to the user keep the page as it is. shownSignedIn_ starts empty, which makes the
// first call build in either case.
void ActivityScreen::rebuild()
{
    const bool signedIn = dependencies_.user.isVerified();
    if (shownSignedIn_ == signedIn)
        return;
    shownSignedIn_ = signedIn;
    // Resetting the page destroys the Body with it, so body_ is cleared right after; header(),
    // list() and refreshIndicator() test that pointer.
    page_.reset();
    body_ = nullptr;
    signedOut_.reset();
    if (signedIn) {
        auto body = std::make_unique<Body>(dependencies_);
        // Taken before the move below, after which the local pointer is null.
        body_ = body.get();
        PageScaffold::Options options;
        options.color = pageColour;
        options.text = "Activity";
        page_ = std::make_unique<PageScaffold>(std::move(body), "activity", options);
        addAndMakeVisible(*page_);
    } else if (dependencies_.signedOutView) {
        signedOut_ = dependencies_.signedOutView();
        addAndMakeVisible(*signedOut_);
    }
    // A view just added has no bounds, and JUCE calls resized() only when the screen's own size
    // changes.
    resized();
}

void ActivityScreen::resized()
{
    if (page_)
        page_->setBounds(getLocalBounds());
    if (signedOut_)
        signedOut_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
