#include "screens/app/kelvanto_app.h"
#include "utils/styles/breakable_text.h"

#include "state/onboarding_model.h"
#include "screens/app/navigator_keys.h"
#include "screens/app/titled_page.h"
#include "services/api/api_client.h"
#include "services/links/open_link.h"
#include "utils/images/animated_image_model.h"
#include "utils/platform/media_query_extension.h"
#include "utils/styles/kelvanto_look_and_feel.h"
#include "widgets/kelvanto_toast.h"
#include "widgets/navigation/page_routes.h"

namespace kelvanto {
namespace {

// A route for a page that is already built and shown at once.
template <typename RouteType> std::unique_ptr<RouteType> routeShowing(std::unique_ptr<juce::Component> page)
{
    return std::make_unique<RouteType>(std::move(page), false);
}

// The home page of the root navigator: a component that hands its page to the route but keeps
// pointing at it.
class HomeHolder : public juce::Component {
public:
    explicit HomeHolder(std::unique_ptr<DesktopHome> home)
        : home_(std::move(home))
    {
        addAndMakeVisible(*home_);
    }
    void resized() override { home_->setBounds(getLocalBounds()); }
    DesktopHome& home() { return *home_; }

private:
    std::unique_ptr<DesktopHome> home_;
};

}  // namespace

juce::String KelvantoApp::linkNotOpenedMessage(const std::string& url)
{
    const auto link = juce::String::fromUTF8(url.c_str());
    if (link.startsWithIgnoreCase("mailto:")) {
        const auto address = juce::URL::removeEscapeChars(link.substring(7).upToFirstOccurrenceOf("?", false, false));
        return "The e-mail could not be written: no e-mail program answered. Write to " + address + " yourself.";
    }
    // The banner may be as narrow as the left pane: the address is broken where it would not fit.
    return "The page could not be opened: no web browser answered. Its address is " + withBreaksInLongRuns(link, 28);
}

DesktopHome::DesktopHome(runtime::AppScope& root, TabBarServices tabBarServices, std::unique_ptr<juce::Component> freePlayPane,
                         runtime::Scheduler& scheduler)
    : root_(root),
      freePlay_(std::move(freePlayPane))
{
    setOpaque(true);
    left_ = std::make_unique<Navigator>(scheduler);
    auto tabBar = std::make_unique<TabBarWidget>(root, std::move(tabBarServices));
    tabBar_ = tabBar.get();
    left_->setInitialRoute(routeShowing<StandardPageRoute>(std::move(tabBar)));
    addAndMakeVisible(*left_);
    addAndMakeVisible(*freePlay_);
    kelvanto_app::leftNavigator() = left_.get();

    if (auto* onboarding = root.find<OnboardingModel>())
        onboardingListening_ = onboarding->addListener([this] { rebuild(); });
}

DesktopHome::~DesktopHome() = default;

void DesktopHome::rebuild()
{
    // The desktop never shows the onboarding screen: a rebuild (an onboarding change, a change of
    // the window's size) restarts the animated-frame load for the current pixel density and lays
    // the row out again, keeping every page.
    if (auto* frames = root_.find<AnimatedImageModel>())
        static_cast<void>(
            frames->loadAnimatedModels(MediaQueryExtension::scaleFolder(MediaQueryExtension::devicePixelRatio(this))));
    layOut();
}

void DesktopHome::layOut()
{
    auto area = getLocalBounds();
    left_->setBounds(area.removeFromLeft(leftPaneWidth));
    area.removeFromLeft(dividerWidth);
    freePlay_->setBounds(area);
}

void DesktopHome::paint(juce::Graphics& g)
{
    g.setColour(dividerColour);
    g.fillRect(leftPaneWidth, 0, dividerWidth, getHeight());
}

void DesktopHome::resized()
{
    rebuild();
}

KelvantoApp::KelvantoApp(runtime::AppScope& root, platform::PreferenceStore* preferences, TabBarServices tabBarServices,
                         std::unique_ptr<juce::Component> freePlayPane, runtime::Scheduler& scheduler)
    : preferences_(preferences)
{
    setLookAndFeel(&KelvantoLookAndFeel::shared());
    navigator_ = std::make_unique<Navigator>(scheduler);
    auto home = std::make_unique<DesktopHome>(root, std::move(tabBarServices), std::move(freePlayPane), scheduler);
    home_ = home.get();
    navigator_->setInitialRoute(routeShowing<ApplePageRoute>(std::make_unique<HomeHolder>(std::move(home))));
    addAndMakeVisible(*navigator_);
    kelvanto_app::applicationKey() = navigator_.get();

    // A link that nothing opened is reported where it was tapped (the pane under the mouse), or
    // over the whole window for a menu command.
    juce::Component::SafePointer<KelvantoApp> self(this);
    setLinkNotOpenedReporter([self](const std::string& url) {
        if (self == nullptr)
            return;
        juce::Component* context = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        if (context == nullptr || !self->isParentOf(context))
            context = self->navigator_.get();
        KelvantoToast::showToast(context, linkNotOpenedMessage(url));
    });
    // A sign-in that the web service no longer accepts has ended: the pages of the account close,
    // as after Log Out, and the player is told over the whole window, once.
    ApiClient::instance().setSignInEndedNotice([self] {
        if (self == nullptr)
            return;
        self->home_->leftNavigator().popToFirst();
        KelvantoToast::showToast(self->navigator_.get(), signInEndedMessage, ToastIcon::alert);
    });
}

KelvantoApp::~KelvantoApp()
{
    setLinkNotOpenedReporter(nullptr);
    setLookAndFeel(nullptr);
}

void KelvantoApp::paintOverChildren(juce::Graphics&)
{
    if (!painted_) {
        painted_ = true;
        juce::Logger::writeToLog("first frame of the app painted");
    }
}

void KelvantoApp::focusOfChildComponentChanged(FocusChangeType cause)
{
    clickFocus_.rootFocusChanged(cause);
}

void KelvantoApp::resized()
{
    navigator_->setBounds(getLocalBounds());
}

std::unique_ptr<juce::Component> KelvantoApp::makeFreePlayPane()
{
    return makeTitledPage("freePlay", "Free Play");
}

}  // namespace kelvanto
