// The app library's entry point: the program calls it with the window's root view.
#include "screens/app/app_session.h"
#include "shell/host_call_targets.h"
#include "services/kelvanto_method_channel.h"

#include "runtime/AppLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" __attribute__((visibility("default"))) int KelvantoAppMain(void* rootView)
{
    if (rootView == nullptr)
        return 1;
    juce::Logger::writeToLog("app library started");
    // The channel's handler is installed as the last step of the native messaging set-up, which
    // start-up runs when it opens the host; each call finds its targets when it is handled.
    kelvanto::installMethodChannelWithMessaging(kelvanto::appHostCallTargets([]() -> kelvanto::MenuHandler* {
        auto* session = kelvanto::AppSession::running();
        return session != nullptr ? &session->menuHandler() : nullptr;
    }));
    kelvanto::AppSession::startIn(*static_cast<juce::Component*>(rootView));
    return 0;
}
