// Program entry: opens the main window (which creates the method channel) and then loads the app
// library into its root view.
#include "MainUiWindow.h"

#include "runtime/AppLoader.h"
#include "runtime/MethodChannel.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
        window = std::make_unique<MainUiWindow>(getApplicationName(), [] { quit(); },
                                                kelvanto::runtime::configuredMethodChannelName());
        const auto result = kelvanto::runtime::loadAppLibrary(appLibraryPath().getFullPathName().toStdString(), window->getRootView());
        if (result.started)
            juce::Logger::writeToLog("app library loaded: " + appLibraryPath().getFullPathName());
        else
            juce::Logger::writeToLog(result.error);
    }

    void shutdown() override { window.reset(); }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainUiWindow> window;
};

}  // namespace

START_JUCE_APPLICATION(KelvantoApplication)
