#pragma once
// Loads the app library (libApp.so) into the running program and starts it inside a root view.

#include <string>

namespace juce {
class Component;
}

// The app library's entry point, exported with C linkage. It receives the root view (a
// juce::Component*) whose children the app owns, and returns 0 when it started.
extern "C" {
typedef int (*KelvantoAppMainFunction)(void* rootView);
}
#define KELVANTO_APP_MAIN_SYMBOL "KelvantoAppMain"

namespace kelvanto::runtime {

struct AppLoadResult {
    bool started = false;
    std::string error;  // what went wrong, with the library path, when not started
};

// Opens the library (kept open for the life of the process) and calls its entry point.
AppLoadResult loadAppLibrary(const std::string& libraryPath, juce::Component& rootView);

}  // namespace kelvanto::runtime
