// Opening the desktop's Bluetooth settings: the tool found on the search path is started from an
// argument vector; without one, the explanation is shown instead.
#include "BluetoothSettingsLauncher.h"

#include "support/message_pump.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace {

class BluetoothSettingsLauncherTest : public testing::Test {
protected:
    // Installs a fake tool that records its arguments, one per line, in `<name>.args`.
    juce::File installRecordingTool(const juce::String& name)
    {
        auto tool = folder.getChildFile(name);
        tool.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n", false, false, "\n");
        tool.setExecutePermission(true);
        return tool;
    }

    juce::File root = juce::File::createTempFile("launcher");
    juce::File folder = root;
    void SetUp() override { ASSERT_TRUE(root.createDirectory()); }
    void TearDown() override { root.deleteRecursively(); }
};

TEST_F(BluetoothSettingsLauncherTest, StartsTheFirstKnownToolWithItsArguments)
{
    const auto blueman = installRecordingTool("blueman-manager");
    const auto gnome = installRecordingTool("gnome-control-center");
    int explained = 0;
    BluetoothSettingsLauncher launcher("/nonexistent:" + folder.getFullPathName().toStdString(), [&] { ++explained; });

    launcher.open();

    const auto record = gnome.getSiblingFile("gnome-control-center.args");
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return record.existsAsFile() && record.getSize() > 0; }));
    EXPECT_EQ(record.loadFileAsString(), "bluetooth\n");
    EXPECT_FALSE(blueman.getSiblingFile("blueman-manager.args").exists());
    EXPECT_EQ(explained, 0);
}

TEST_F(BluetoothSettingsLauncherTest, ArgumentsAreNotReadByAShell)
{
    // A folder name with shell syntax in it must reach the program unchanged.
    folder = folder.getChildFile("a b;$(touch injected)");
    ASSERT_TRUE(folder.createDirectory());
    installRecordingTool("blueman-manager");
    BluetoothSettingsLauncher launcher(folder.getFullPathName().toStdString(), [] {});

    launcher.open();

    const auto record = folder.getChildFile("blueman-manager.args");
    ASSERT_TRUE(kelvanto::testing::pumpMessagesUntil([&] { return record.existsAsFile(); }));
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("injected").exists());
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("injected").exists());
}

TEST_F(BluetoothSettingsLauncherTest, ExplainsWhenNoToolIsInstalled)
{
    // Present but not executable does not count.
    folder.getChildFile("blueman-manager").replaceWithText("not a program", false, false, "\n");
    int explained = 0;
    BluetoothSettingsLauncher launcher(folder.getFullPathName().toStdString(), [&] { ++explained; });

    launcher.open();

    EXPECT_EQ(explained, 1);
    EXPECT_FALSE(BluetoothSettingsLauncher::findInstalledTool("").has_value());
    EXPECT_FALSE(BluetoothSettingsLauncher::findInstalledTool("relative/folder").has_value());
}

}  // namespace
