/*
 * Opens the library, looks up its entry point and calls it with the root view, returning an error
 * text at the first step that fails.
 */
#include "AppLoader.h"

#include <dlfcn.h>

namespace kelvanto::runtime {

AppLoadResult loadAppLibrary(const std::string& libraryPath, juce::Component& rootView)
{
    // RTLD_NOW resolves undefined functions here, so a missing one fails the load instead of a
    // later call.
    void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        return {false, "cannot open app library " + libraryPath + ": " + (reason ? reason : "unknown error")};
    }
    auto entry = reinterpret_cast<KelvantoAppMainFunction>(dlsym(handle, KELVANTO_APP_MAIN_SYMBOL));
    if (entry == nullptr)
        return {false, "app library " + libraryPath + " has no entry point " KELVANTO_APP_MAIN_SYMBOL};
    const int status = entry(&rootView);
    if (status != 0)
        return {false, "app library " + libraryPath + " failed to start (status " + std::to_string(status) + ")"};
    return {true, {}};
}

}  // namespace kelvanto::runtime
