// Program entry: opens the main window (which creates the method channel) and then loads the app
// library into its root view.
#include "MainUiWindow.h"
#include "ScreenshotRequest.h"

#include "Interop/HostStartup.h"
#include "runtime/AppLoader.h"
#include "runtime/MethodChannel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace {

juce::File appLibraryPath()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("libApp.so");
}

class KelvantoApplication final : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return "Kelvanto"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String&) override
    {
        juce::String requestError;
        const auto screenshot = ScreenshotRequest::parse(getCommandLineParameterArray(), requestError);
        if (requestError.isNotEmpty()) {
            std::fprintf(stderr, "%s\n", requestError.toRawUTF8());
            setApplicationReturnValue(2);
            quit();
            return;
        }
        window = std::make_unique<MainUiWindow>(getApplicationName(), [] { quit(); },
                                                kelvanto::runtime::configuredMethodChannelName());
        const auto result = kelvanto::runtime::loadAppLibrary(appLibraryPath().getFullPathName().toStdString(), window->getRootView());
        if (result.started)
            juce::Logger::writeToLog("app library loaded: " + appLibraryPath().getFullPathName());
        else
            juce::Logger::writeToLog(result.error);
        if (screenshot)
            juce::Timer::callAfterDelay(screenshot->afterMilliseconds, [this, request = *screenshot] {
                const bool written = window != nullptr && ScreenshotRequest::write(*window, request.file);
                juce::Logger::writeToLog((written ? "screenshot written: " : "screenshot could not be written: ")
                                         + request.file.getFullPathName());
                setApplicationReturnValue(written ? 0 : 1);
                quit();
            });
    }

    void shutdown() override
    {
        window.reset();
        // Shut-down order: the engine and its threads (audio device, loaders, timers) end here,
        // while the message manager they post to still exists; JUCE deletes it after this returns.
        HostStartup::endEngine();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainUiWindow> window;
};

}  // namespace

START_JUCE_APPLICATION(KelvantoApplication)
