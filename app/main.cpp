// The app library's entry point: the program calls it with the window's root view.
#include "screens/app/app_session.h"
#include "screens/app/kelvanto_app.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/dialogs/pairing_explanation_dialog.h"
#include "shell/host_call_targets.h"
#include "services/analytics/analytics_controller.h"
#include "services/kelvanto_method_channel.h"

#include "runtime/AppLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" __attribute__((visibility("default"))) int KelvantoAppMain(void* rootView)
{
    if (rootView == nullptr)
        return 1;
    juce::Logger::writeToLog("app library started");
    // Analytics events (one per slider step, per stroke) never wait for the log file.
    kelvanto::analytics::AnalyticsController::instance().client().writeLogInBackground();
    // The channel's handler is installed as the last step of the native messaging set-up, which
    // start-up runs when it opens the host; each call finds its targets when it is handled.
    auto targets = kelvanto::appHostCallTargets([]() -> kelvanto::MenuHandler* {
        auto* session = kelvanto::AppSession::running();
        return session != nullptr ? &session->menuHandler() : nullptr;
    });
    targets.pairingExplanationRequested = [] {
        auto* session = kelvanto::AppSession::running();
        auto* app = session != nullptr ? dynamic_cast<kelvanto::KelvantoApp*>(session->content()) : nullptr;
        if (app == nullptr) {
            juce::Logger::writeToLog("pairing explanation asked for before the app is shown: ignored");
            return;
        }
        (void)kelvanto::showKelvantoDialog(app->rootNavigator(), kelvanto::makePairingExplanationDialog());
    };
    kelvanto::installMethodChannelWithMessaging(std::move(targets));
    kelvanto::AppSession::startIn(*static_cast<juce::Component*>(rootView));
    return 0;
}
