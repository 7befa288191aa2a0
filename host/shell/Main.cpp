// Program entry: opens the main window (which creates the method channel) and then loads the app
// library into its root view.
#include "DisplayLossHandler.h"
#include "MainUiWindow.h"
#include "ProgramLog.h"
#include "ScreenshotRequest.h"
#include "SingleInstance.h"

#include "Interop/HostStartup.h"
#include "runtime/AppLoader.h"
#include "runtime/Log.h"
#include "runtime/SessionBus.h"
#include "runtime/MethodChannel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <unistd.h>

namespace {

juce::File appLibraryPath()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("libApp.so");
}

class KelvantoApplication final : public juce::JUCEApplication {
public:
    const juce::String getApplicationName() override { return "Kelvanto"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    // The program keeps to one instance itself (SingleInstance), which also tells a second start
    // what happened instead of ending it silently.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        kelvanto::runtime::preventSessionBusLaunch();
        juce::String requestError;
        const auto screenshot = ScreenshotRequest::parse(getCommandLineParameterArray(), requestError);
        if (requestError.isNotEmpty()) {
            std::fprintf(stderr, "%s\n", requestError.toRawUTF8());
            setApplicationReturnValue(2);
            quit();
            return;
        }
        instance = std::make_unique<SingleInstance>(SingleInstance::nameForThisUser());
        if (!instance->isFirst()) {
            setApplicationReturnValue(handOverToRunningInstance(screenshot.has_value()));
            quit();
            return;
        }
        // Never destroyed: engine threads may still write a line while the process ends.
        static auto* const log = new ProgramLog(ProgramLog::defaultFile());
        juce::Logger::setCurrentLogger(log);
        juce::Logger::writeToLog("Kelvanto " + getApplicationVersion() + " started, process " +
                                 juce::String(static_cast<int>(::getpid())));

        window = std::make_unique<MainUiWindow>(
            getApplicationName(), [] { quit(); }, kelvanto::runtime::configuredMethodChannelName());
        installDisplayLossHandler();
        instance->listen([this] {
            if (window == nullptr)
                return;
            window->bringToFront();
            juce::Logger::writeToLog("a second start of Kelvanto brought this window to the front");
        });
        const auto result =
            kelvanto::runtime::loadAppLibrary(appLibraryPath().getFullPathName().toStdString(), window->getRootView());
        if (result.started)
            juce::Logger::writeToLog("app library loaded: " + appLibraryPath().getFullPathName());
        else
            kelvanto::log::error(result.error);
        if (screenshot)
            juce::Timer::callAfterDelay(screenshot->afterMilliseconds, [this, request = *screenshot] {
                const bool written = window != nullptr && ScreenshotRequest::write(*window, request.file);
                if (written)
                    juce::Logger::writeToLog("screenshot written: " + request.file.getFullPathName());
                else
                    kelvanto::log::error("the screenshot could not be written: " + request.file.getFullPathName());
                setApplicationReturnValue(written ? 0 : 1);
                quit();
            });
    }

    void shutdown() override
    {
        window.reset();
        instance.reset();
        juce::Logger::writeToLog("window closed");
        // Shut-down order: the engine and its threads (audio device, loaders, timers) end here,
        // while the message manager they post to still exists; JUCE deletes it after this returns.
        HostStartup::endEngine();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->requestQuit();
        else
            quit();
    }

private:
    static constexpr int answerTimeoutMs = 3000;

    // A second start: shows the running program's window, which a screenshot cannot be taken of.
    int handOverToRunningInstance(bool screenshotRequested) const
    {
        if (screenshotRequested) {
            std::fprintf(stderr,
                         "Kelvanto is already running for this user; quit it before taking a screenshot with --screenshot.\n");
            return 3;
        }
        if (instance->askRunningToShow(answerTimeoutMs)) {
            std::printf("Kelvanto is already running: its window was brought to the front.\n");
            return 0;
        }
        std::fprintf(stderr, "Kelvanto is already running but did not answer; quit it or end its process, then start again.\n");
        return 1;
    }

    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<MainUiWindow> window;
};

}  // namespace

START_JUCE_APPLICATION(KelvantoApplication)
