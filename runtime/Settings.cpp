/*
 * Looks up text settings, first in an environment variable and then in a JSON file, and returns
 * nothing when the caller should fall back to its built-in value. The file is read afresh on each
 * lookup that reaches it, so an edit takes effect at the next one. Values from both sources pass
 * the same length check in `accepted`. Refusals go through warnOnce, whose set of messages already
 * written is shared by all threads under a mutex.
 */
#include "Settings.h"
#include "runtime/Log.h"

#include "BoundedJson.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace kelvanto::runtime {

namespace {

juce::File settingsFile()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset, since it would depend on the working
    // directory. With /tmp/c the result is /tmp/c/Kelvanto/settings.json.
    const juce::File base =
        (configHome != nullptr && *configHome == '/') ? juce::File(juce::String::fromUTF8(configHome)) : juce::File("~/.config");
    return base.getChildFile("Kelvanto").getChildFile("settings.json");
}

struct WrittenRefusals {
    std::mutex lock;
    std::set<juce::String> messages;
};

WrittenRefusals& writtenRefusals()
{
    static WrittenRefusals written;
    return written;
}

// Settings are read again at each use: the same refusal is written once.
void warnOnce(const juce::String& message)
{
    auto& written = writtenRefusals();
    {
        const std::scoped_lock hold(written.lock);
        // The whole text is the key, so the same setting refused for another length or reason is
        // logged again.
        if (!written.messages.insert(message).second)
            return;
    }
    // Logged after the lock is released, so a slow log does not hold up other threads.
    kelvanto::log::warning(message);
}

juce::String settingName(const char* environmentVariable, const char* settingsKey)
{
    return juce::String("the setting ") + settingsKey + " (" + environmentVariable + ")";
}

juce::String tooLong(std::size_t length)
{
    return "it is " + juce::String(static_cast<juce::int64>(length)) + " bytes long, longer than any sane value (at most " +
        juce::String(static_cast<juce::int64>(longestSetting)) + ")";
}

std::optional<std::string> accepted(std::string value, const char* environmentVariable, const char* settingsKey)
{
    // The size is in bytes, not characters, and a value of exactly the longest length still
    // passes. A longer one is refused whole rather than cut.
    if (value.size() <= longestSetting)
        return value;
    warnOnce(settingName(environmentVariable, settingsKey) + " is refused: " + tooLong(value.size()) +
             "; the built-in value is used");
    return std::nullopt;
}

std::optional<std::string> fromSettingsFile(const char* environmentVariable, const char* settingsKey)
{
    const juce::File file = settingsFile();
    if (!file.exists())
        return std::nullopt;
    // A missing file is normal and passes silently above; something else at that path, such as a
    // folder, is worth a warning.
    if (!file.existsAsFile()) {
        warnOnce("the settings file " + file.getFullPathName() + " is " +
                 (file.isDirectory() ? juce::String("a folder, not a file") : juce::String("not a regular file")) +
                 "; no setting is read from it");
        return std::nullopt;
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) {
        warnOnce("the settings file " + file.getFullPathName() + " cannot be read; no setting is read from it");
        return std::nullopt;
    }
    JsonRefusal refusal = JsonRefusal::none;
    const auto settings = parseBoundedJson<nlohmann::json>(bytes.toString().toStdString(), &refusal);
    // A failed parse arrives as a discarded value, with the reason left in `refusal` for the log.
    if (settings.is_discarded()) {
        warnOnce("the settings file " + file.getFullPathName() + " is " + describeRefusal(refusal) +
                 "; no setting is read from it");
        return std::nullopt;
    }
    if (!settings.is_object()) {
        warnOnce("the settings file " + file.getFullPathName() + " holds " + juce::String(settings.type_name()) +
                 ", not an object of settings; no setting is read from it");
        return std::nullopt;
    }
    const auto value = settings.find(settingsKey);
    if (value == settings.end())
        return std::nullopt;
    // This check must come before get_ref below, which throws when the value is not a string.
    if (!value->is_string()) {
        warnOnce(settingName(environmentVariable, settingsKey) + " in " + file.getFullPathName() +
                 " is refused: it must be text, not " + juce::String(value->type_name()) + "; the built-in value is used");
        return std::nullopt;
    }
    // Empty text counts as not set, like an empty environment variable, so it gives no warning.
    if (value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return accepted(value->get<std::string>(), environmentVariable, settingsKey);
}

}  // namespace

std::optional<std::string> configuredSetting(const char* environmentVariable, const char* settingsKey)
{
    // A non-empty variable settles the lookup: if it is too long the result is nothing, and the
    // file is not tried.
    if (const char* fromEnvironment = std::getenv(environmentVariable); fromEnvironment != nullptr && *fromEnvironment != '\0')
        return accepted(fromEnvironment, environmentVariable, settingsKey);
    return fromSettingsFile(environmentVariable, settingsKey);
}

// Lets a caller that got a value but cannot use it report that through the same once-only log.
// Reason and built-in value are part of the text, so a change in either gives a new line.
void logRefusedSetting(const char* environmentVariable, const char* settingsKey, const std::string& reason,
                       const std::string& builtIn)
{
    warnOnce(settingName(environmentVariable, settingsKey) + " is refused: " + juce::String::fromUTF8(reason.c_str()) +
             "; using " + juce::String::fromUTF8(builtIn.c_str()));
}

void forgetLoggedSettingRefusals()
{
    // After this, a refusal that still applies is logged once more the next time it comes up.
    auto& written = writtenRefusals();
    const std::scoped_lock hold(written.lock);
    written.messages.clear();
}

}  // namespace kelvanto::runtime
