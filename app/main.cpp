// The app library's entry point: the program calls it with the window's root view.
#include "services/kelvanto_interop.h"
#include "services/kelvanto_method_channel.h"

#include "runtime/AppLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" __attribute__((visibility("default"))) int KelvantoAppMain(void* rootView)
{
    if (rootView == nullptr)
        return 1;
    juce::Logger::writeToLog("app library started");
    // The channel's handler is installed as the last step of the native messaging set-up. Until
    // the app's state holders exist, the program's calls are answered and go nowhere.
    kelvanto::installMethodChannelWithMessaging({});
    // Opening the host also sets up native messaging, which builds the engine.
    kelvanto::interop::loadJuceLibrary();
    return 0;
}
