// The app library's entry point: the program calls it with the window's root view.
#include "services/kelvanto_interop.h"

#include "runtime/AppLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" __attribute__((visibility("default"))) int KelvantoAppMain(void* rootView)
{
    if (rootView == nullptr)
        return 1;
    juce::Logger::writeToLog("app library started");
    // Opening the host also sets up native messaging, which builds the engine.
    kelvanto::interop::loadJuceLibrary();
    return 0;
}
