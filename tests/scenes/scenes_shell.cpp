// The app's window and its shell pages: the two panes with the tab bar (Free Play and More tabs),
// the tutorial links and the start-up error page.
#include "scene_registry.h"

#include "state/onboarding_model.h"
#include "state/tab_bar_model.h"
#include "state/user_model.h"
#include "runtime/ManualScheduler.h"
#include "screens/app/kelvanto_app.h"
#include "screens/app/startup_error_page.h"
#include "shell/package_info.h"
#include "widgets/tutorial_widget.h"

namespace kelvanto::scenes {
namespace {

// The window's root with its holders and a clock that never moves on its own.
class AppWindowScene : public juce::Component {
public:
    // Everything the app reads is put in place first: version, models, selected tab and services.
    // The app is built last, from finished parts.
    explicit AppWindowScene(int tab)
    {
        // A fixed version, so that the picture does not change with the build.
        packageInfo() = platform::AppVersion{"1.0.0", "1"};
        root_.add(std::make_shared<UserModel>());
        // The tab is chosen before the app exists, so the window comes up on it and no switch from
        // another tab is in progress.
        root_.add(std::make_shared<TabBarModel>()).changeSelectedTabBar(tab);
        root_.add(std::make_shared<OnboardingModel>());
        TabBarServices services = TabBarServices::forApp(root_, lifecycle_);
        // The real services are built first and then have these callbacks replaced by empty ones,
        // so the scene starts no tracking, fetching or syncing through them. This must happen
        // before `services` is moved into the app.
        services.startFreePlayTracking = services.endActivityTracking = services.fetchAllData = [] {};
        services.syncFailedRequests = services.getTokenHeaders = [] {};
        services.loadDrumHeadImage = [](const juce::Component&) {};
        app_ = std::make_unique<KelvantoApp>(root_, nullptr, std::move(services), KelvantoApp::makeFreePlayPane(), clock_);
        addAndMakeVisible(*app_);
    }
    void resized() override { app_->setBounds(getLocalBounds()); }

private:
    // The order of the members matters: the clock outlives the scheduler scope set on it, and the
    // app, declared last, is destroyed before the models, lifecycle and clock it was given.
    runtime::ManualScheduler clock_;
    runtime::ScopedTaskScheduler scoped_{clock_};
    runtime::AppScope root_;
    platform::AppLifecycle lifecycle_;
    std::unique_ptr<KelvantoApp> app_;
};

class TutorialLinksScene : public juce::Component {
public:
    TutorialLinksScene()
    {
        for (auto type : {TutorialType::learnToPlay, TutorialType::courses, TutorialType::electronicDrumKit}) {
            links_.push_back(std::make_unique<TutorialWidget>(type));
            addAndMakeVisible(*links_.back());
        }
    }
    void resized() override
    {
        int y = 16;
        for (auto& link : links_) {
            // Links are stacked from y 16 with 16 points between them, each as high as it asks to
            // be.
            link->setBounds(16, y, getWidth() - 32, link->preferredHeight());
            y += link->preferredHeight() + 16;
        }
    }

private:
    std::vector<std::unique_ptr<TutorialWidget>> links_;
};

const SceneRegistrar appWindow({"app-window", 831, 751, [] { return std::make_unique<AppWindowScene>(0); }});
// Tab index 3 is More; the scene above uses 0, Free Play.
const SceneRegistrar appWindowMore({"app-window-more", 831, 751, [] { return std::make_unique<AppWindowScene>(3); }});
const SceneRegistrar tutorialLinks({"tutorial-links", 400, 200, [] { return std::make_unique<TutorialLinksScene>(); }});
const SceneRegistrar startupError({"startup-error", 831, 751, [] {
                                       return std::make_unique<StartupErrorPage>(
                                           "The local database could not be opened: unable to open database file");
                                   }});

}  // namespace
}  // namespace kelvanto::scenes
