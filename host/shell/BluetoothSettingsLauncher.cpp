/*
 * Looks for a known settings program in the search path and starts it detached. When none is
 * found, or the one found fails to start, the caller's explanation runs instead, if there is one.
 */
#include "BluetoothSettingsLauncher.h"

#include "runtime/ProcessLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <unistd.h>

BluetoothSettingsLauncher::BluetoothSettingsLauncher(std::string searchPath, std::function<void()> explain)
    : searchPath_(std::move(searchPath)),
      explain_(std::move(explain))
{
}

// getenv returns null for an unset variable, and a std::string must not be built from null.
BluetoothSettingsLauncher::BluetoothSettingsLauncher(std::function<void()> explain)
    : BluetoothSettingsLauncher(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "", std::move(explain))
{
}

void BluetoothSettingsLauncher::open()
{
    // Only the first tool found is tried; if it fails to start, later ones are not.
    if (const auto tool = findInstalledTool(searchPath_); tool && launch(*tool))
        return;
    if (explain_)
        explain_();
}

const std::vector<BluetoothSettingsLauncher::ArgumentVector>& BluetoothSettingsLauncher::knownTools()
{
    static const std::vector<ArgumentVector> tools{
        {"gnome-control-center", "bluetooth"},
        {"kcmshell6", "kcm_bluetooth"},
        {"kcmshell5", "kcm_bluetooth"},
        {"blueman-manager"},
    };
    return tools;
}

std::optional<BluetoothSettingsLauncher::ArgumentVector>
BluetoothSettingsLauncher::findInstalledTool(const std::string& searchPath)
{
    juce::StringArray folders;
    folders.addTokens(juce::String(searchPath), ":", "");
    folders.removeEmptyStrings();
    // Tools are the outer loop, so preference beats folder order: the first tool in the last
    // folder wins over the second in the first. Each is a copy, leaving the shared list unchanged.
    for (auto tool : knownTools()) {
        for (const auto& folder : folders) {
            // Relative folders give an empty File, which never exists, so the working directory
            // cannot supply the program.
            const juce::File candidate =
                juce::File::isAbsolutePath(folder) ? juce::File(folder).getChildFile(tool.front()) : juce::File();
            if (candidate.existsAsFile() && ::access(candidate.getFullPathName().toRawUTF8(), X_OK) == 0) {
                tool.front() = candidate.getFullPathName().toStdString();
                return tool;
            }
        }
    }
    return std::nullopt;
}

bool BluetoothSettingsLauncher::launch(const ArgumentVector& arguments)
{
    return kelvanto::runtime::launchDetached(arguments);
}
