// The real program on a virtual display: `Kelvanto --screenshot FILE --after MS` writes its window,
// and the picture shows the two panes with the divider at 375 and the tab bar under the left pane.
#include "support/jack_client_name_lock.h"
#include "support/jack_dummy_server.h"
#include "support/message_pump.h"
#include "support/sanitizer_slowdown.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace {

bool isRed(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 90 && c.getBlue() < 120;
}

TEST(WindowScreenshot, TheProgramShowsTwoPanesAndTheTabBar)
{
    // A machine with sound: without it a toast over the panes says that no sound can play.
    kelvanto::testing::JackDummyServer jack;
    ASSERT_TRUE(jack.start()) << jack.getError();
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kelvanto-window-" + juce::Uuid().toString());
    ASSERT_TRUE(folder.createDirectory().wasOk());
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::setenv(variable, folder.getChildFile(variable).getFullPathName().toRawUTF8(), 1);
    const auto picture = folder.getChildFile("window.png");

    // The picture is taken once the app has had time to start and draw its first frames.
    using kelvanto::testing::generousMs;
    juce::ChildProcess program;
    const auto logFile = folder.getChildFile("XDG_STATE_HOME/Kelvanto/Kelvanto.log");
    {
        // The program opens its JACK clients as it starts: under the lock that keeps them apart
        // from those of other test programs, until its log says how its audio output went.
        const kelvanto::testing::JackClientNameLock lock;
        ASSERT_TRUE(program.start(juce::StringArray{KELVANTO_PROGRAM, "--screenshot", picture.getFullPathName(), "--after",
                                                    juce::String(generousMs(3000))},
                                  juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        kelvanto::testing::pumpMessagesUntil(
            [&] { return !program.isRunning() || logFile.loadFileAsString().contains("audio output"); }, 30000);
    }
    const auto terminal = program.readAllProcessOutput();
    ASSERT_TRUE(program.waitForProcessToFinish(generousMs(60000))) << terminal;
    ASSERT_EQ(program.getExitCode(), 0u) << terminal;
    const auto log = logFile.loadFileAsString();
    EXPECT_TRUE(log.contains("app started")) << log;

    const auto image = juce::ImageFileFormat::loadFrom(picture);
    ASSERT_TRUE(image.isValid()) << log;
    ASSERT_GE(image.getWidth(), 831);
    ASSERT_GE(image.getHeight(), 751);
    const int bottom = image.getHeight() - 1;
    for (int y : {100, 400, bottom - 10})
        EXPECT_EQ(image.getPixelAt(375, y).getARGB(), 0xFFC9C9C9u) << "divider at y " << y;
    // Between the connection button and the kit picture.
    EXPECT_EQ(image.getPixelAt(600, 220).getARGB(), 0xFFEFEFEFu) << "free play pane";
    EXPECT_EQ(image.getPixelAt(200, bottom + 1 - 50).getARGB(), 0xFFDBDBDBu) << "tab bar border";
    EXPECT_EQ(image.getPixelAt(2, bottom - 2).getARGB(), 0xFFF9F9F9u) << "tab bar";
    int red = 0;
    for (int y = bottom - 48; y < bottom - 20; ++y)
        for (int x = 0; x < 94; ++x)
            red += isRed(image.getPixelAt(x, y)) ? 1 : 0;
    EXPECT_GT(red, 20) << "the selected Free Play tab's icon";

    folder.deleteRecursively();
}

}  // namespace
