#include "Settings.h"
#include "runtime/Log.h"

#include "BoundedJson.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace kelvanto::runtime {

namespace {

juce::File settingsFile()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const juce::File base =
        (configHome != nullptr && *configHome == '/') ? juce::File(juce::String::fromUTF8(configHome)) : juce::File("~/.config");
    return base.getChildFile("Kelvanto").getChildFile("settings.json");
}

}  // namespace

std::optional<std::string> configuredSetting(const char* environmentVariable, const char* settingsKey)
{
    if (const char* fromEnvironment = std::getenv(environmentVariable); fromEnvironment != nullptr && *fromEnvironment != '\0')
        return std::string(fromEnvironment);

    const juce::File file = settingsFile();
    if (file.existsAsFile()) {
        JsonRefusal refusal = JsonRefusal::none;
        const auto settings = parseBoundedJson<nlohmann::json>(file.loadFileAsString().toStdString(), &refusal);
        if (settings.is_discarded()) {
            kelvanto::log::warning("settings file " + file.getFullPathName() + " is " + describeRefusal(refusal));
            return std::nullopt;
        }
        if (settings.is_object()) {
            const auto value = settings.find(settingsKey);
            if (value != settings.end() && value->is_string() && !value->get_ref<const std::string&>().empty())
                return value->get<std::string>();
        }
    }
    return std::nullopt;
}

}  // namespace kelvanto::runtime
