#include "Settings.h"
#include "runtime/Log.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace kelvanto::runtime {

namespace {

juce::File settingsFile()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const juce::File base = (configHome != nullptr && *configHome == '/')
        ? juce::File(juce::String::fromUTF8(configHome))
        : juce::File("~/.config");
    return base.getChildFile("Kelvanto").getChildFile("settings.json");
}

}  // namespace

std::optional<std::string> configuredSetting(const char* environmentVariable, const char* settingsKey)
{
    if (const char* fromEnvironment = std::getenv(environmentVariable); fromEnvironment != nullptr && *fromEnvironment != '\0')
        return std::string(fromEnvironment);

    const juce::File file = settingsFile();
    if (file.existsAsFile()) {
        juce::var settings;
        const juce::Result parsed = juce::JSON::parse(file.loadFileAsString(), settings);
        const juce::var value = settings.getProperty(settingsKey, {});
        if (parsed.failed())
            kelvanto::log::warning("settings file " + file.getFullPathName() + " is not valid JSON: " + parsed.getErrorMessage());
        else if (value.isString() && value.toString().isNotEmpty())
            return value.toString().toStdString();
    }
    return std::nullopt;
}

}  // namespace kelvanto::runtime
