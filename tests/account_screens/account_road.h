#pragma once
// The account roads' fixture: the app started as the program starts it, on a real database file,
// with the host's exports recorded and the web client pointed at the test web service over
// loopback; its clock and frames move on while the service answers in real time.
#include "support/fake_host_exports.h"
#include "support/find_button.h"
#include "support/find_child.h"
#include "support/message_pump.h"
#include "support/mouse_events.h"
#include "support/temporary_platform.h"
#include "support/with_web_service.h"

#include "runtime/ManualScheduler.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "screens/account/verify_account_screen.h"
#include "screens/account/verify_account_widget.h"
#include "screens/app/kelvanto_app.h"
#include "screens/drum_kit/drum_kit_grid_screen.h"
#include "services/analytics/analytics_client.h"
#include "services/analytics/analytics_controller.h"
#include "services/kelvanto_interop.h"
#include "services/platform/url_launcher.h"
#include "widgets/kelvanto_toast.h"
#include "shell/app_holders.h"
#include "shell/app_startup.h"
#include "shell/package_info.h"
#include "state/drum_kit_model.h"
#include "state/user_model.h"
#include "utils/styles/kelvanto_look_and_feel.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

namespace kelvanto::testing {

using namespace std::chrono_literals;

inline void* lookUpInThisProgram(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

inline void tap(juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(mouseEventAt(component, centre));
    component.mouseUp(mouseEventAt(component, centre));
}

// Every component of type T under `parent`, depth first.
template <typename T> void collect(juce::Component& parent, std::vector<T*>& found)
{
    for (auto* child : parent.getChildren()) {
        if (auto* match = dynamic_cast<T*>(child))
            found.push_back(match);
        collect(*child, found);
    }
}

class AccountRoad : public WithWebService<::testing::Test> {
protected:
    void SetUp() override
    {
        WithWebService::SetUp();
        fake_host::reset();
        interop::setSymbolLookupForTesting(&lookUpInThisProgram, true);
        startRun();
    }

    void TearDown() override
    {
        quitRun();
        WithWebService::TearDown();
    }

    // One run of the app as the program starts it on the platform's folder: start-up awaited, the
    // holders registered at a fresh root, and the root view built at 831 x 751 (the tab frame's
    // web chores left out).
    virtual void startRun()
    {
        packageInfo().reset();
        scope_ = std::make_unique<runtime::AppScope>();
        ASSERT_NO_FATAL_FAILURE(startHolders(root()));

        TabBarServices services = TabBarServices::forApp(root(), lifecycle);
        services.startFreePlayTracking = services.endActivityTracking = services.fetchAllData = [] {};
        services.syncFailedRequests = services.getTokenHeaders = [] {};
        services.loadDrumHeadImage = [](const juce::Component&) {};
        app = std::make_unique<KelvantoApp>(root(), &platform.preferences(), std::move(services), KelvantoApp::makeFreePlayPane(),
                                            clock);
        app->setBounds(0, 0, 831, 751);
    }

    // Quits the app: its window, its holders and its database connection go.
    virtual void quitRun()
    {
        app.reset();
        runtime::AppScope::setRoot(nullptr);
        scope_.reset();
        holders = {};
        DatabaseHandler::closeForTesting();
    }

    // Quits and starts the app again on the same folder, as the next run of the program does:
    // with a web client built afresh for `serviceAddress` (the same service when none is given),
    // and with `keyring` as the credential store it finds (the same one when none is given).
    void restartApp(std::optional<std::string> serviceAddress = std::nullopt, platform::SecureStore* keyring = nullptr)
    {
        const std::string address = serviceAddress.value_or(client().baseUrl());
        quitRun();
        if (keyring != nullptr)
            platform.useSecureStore(*keyring);
        useService(address);
        startRun();
    }

    // Runs the app's start-up as the program does and registers its holders at `scope`, which
    // becomes the root.
    void startHolders(runtime::AppScope& scope)
    {
        StartupOptions options;
        options.readVersion = [] { return platform::AppVersion{"2.3.4", "56"}; };
        auto started = startApp(platform.preferences(), std::move(options));
        ASSERT_TRUE(drive([&] { return started.isDone(); })) << "the app starts";
        ASSERT_FALSE(started.hasFailed());
        holders = started.result().holders;
        registerRootHolders(scope, holders);
        runtime::AppScope::setRoot(&scope);
    }

    // Moves the app's clock and frames on while the web service answers in real time.
    bool drive(const std::function<bool()>& condition, int timeoutMs = 15000)
    {
        return pumpMessagesAndFramesUntil(clock, condition, timeoutMs);
    }
    void settle() { pumpMessagesAndFramesFor(clock, 700); }

    Navigator& left() { return app->home().leftNavigator(); }
    juce::Component& topPage() { return left().topRoute()->page(); }

    AccountSignedOutScreen* signedOutScreen()
    {
        auto* screen = app->home().tabBar().currentScreen();
        return screen != nullptr ? findChild<AccountSignedOutScreen>(*screen) : nullptr;
    }

    LoginForm& openLogin()
    {
        auto* signedOut = signedOutScreen();
        EXPECT_NE(signedOut, nullptr) << "signed out, the Free Play tab shows the signed-out screen";
        tap(signedOut->logInButton());
        settle();
        auto* login = dynamic_cast<LoginScreen*>(&topPage());
        EXPECT_NE(login, nullptr);
        return login->form();
    }

    void submit(LoginForm& form, const juce::String& email, const juce::String& password)
    {
        form.emailField().editor().setText(email);
        form.passwordField().editor().setText(password);
        tap(form.logInButton());
    }

    bool showsPresetGrid()
    {
        auto* screen = app->home().tabBar().currentScreen();
        return screen != nullptr &&
            (dynamic_cast<DrumKitGridScreen*>(screen) != nullptr || findChild<DrumKitGridScreen>(*screen) != nullptr);
    }

    // Whether the app reported a finished sign-in among the analytics events from index `from` on.
    // The kits show before the sign-in's last download (the courses) ends; a test that ends there
    // leaves that download waiting on a clock nobody moves again.
    bool signInReportedSince(std::size_t from) const
    {
        for (std::size_t i = from; i < events.events.size(); ++i)
            if (events.events[i].name == "logged_in")
                return true;
        return false;
    }

    // Signs in through the login form and waits for the signed-in Free Play tab, with the sign-in
    // finished.
    void signIn(const juce::String& email, const juce::String& password)
    {
        auto& form = openLogin();
        const auto from = events.events.size();
        submit(form, email, password);
        ASSERT_TRUE(drive([&] {
            return showsPresetGrid() && left().routeCount() == 1 && !left().isAnimating() && signInReportedSince(from);
        })) << "signed in as "
            << email;
    }

    std::vector<KelvantoToastWidget*> toastWidgets()
    {
        std::vector<KelvantoToastWidget*> found;
        collect(*app, found);
        return found;
    }

    // The messages of the toasts on show, anywhere in the window.
    std::vector<juce::String> toasts()
    {
        std::vector<juce::String> messages;
        for (auto* toast : toastWidgets())
            messages.push_back(toast->message());
        return messages;
    }

    // The codes the service "mails", in order, as the standalone service prints them.
    void recordMailedCodes()
    {
        service.withContent([this](ServiceContent& content) {
            content.onCodeMailed = [this](const std::string&, const std::string& code) {
                const std::lock_guard<std::mutex> lock(mailedMutex);
                mailed.push_back(code);
            };
        });
    }
    std::string lastMailedCode()
    {
        const std::lock_guard<std::mutex> lock(mailedMutex);
        return mailed.empty() ? std::string() : mailed.back();
    }

    runtime::ManualScheduler clock;
    runtime::ScopedTaskScheduler scoped{clock};
    TemporaryPlatform platform{TemporaryPlatform::Database::leftToStartUp};
    ScopedAppLookAndFeel lookAndFeel;
    platform::AppLifecycle lifecycle;
    AppHolders holders;
    std::unique_ptr<runtime::AppScope> scope_;
    runtime::AppScope& root() { return *scope_; }
    std::unique_ptr<KelvantoApp> app;
    analytics::RecordingAnalyticsSink events{analytics::AnalyticsController::instance().client()};
    std::mutex mailedMutex;
    std::vector<std::string> mailed;
};

}  // namespace kelvanto::testing
