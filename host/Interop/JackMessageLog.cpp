#include "Interop/JackMessageLog.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>

namespace jackMessageLog {

namespace {

using MessageFunction = void (*)(const char*);
using SetMessageFunction = void (*)(MessageFunction);

void logMessage(const char* message)
{
    if (message != nullptr)
        juce::Logger::writeToLog("JACK: " + juce::String::fromUTF8(message));
}

}  // namespace

void routeToProgramLog()
{
    // The same library the framework loads for its JACK devices; it stays loaded for the run, so
    // the functions set here remain valid.
    static void* const library = [] {
        void* handle = dlopen("libjack.so.0", RTLD_LAZY);
        return handle != nullptr ? handle : dlopen("libjack.so", RTLD_LAZY);
    }();
    if (library == nullptr)
        return;
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
        if (auto* set = reinterpret_cast<SetMessageFunction>(dlsym(library, name)))
            set(logMessage);
}

}  // namespace jackMessageLog
