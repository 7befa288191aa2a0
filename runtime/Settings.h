#pragma once
// Settings whose values are the installer's: an environment variable wins, then a key of the
// settings file ($XDG_CONFIG_HOME/Kelvanto/settings.json, ~/.config when XDG_CONFIG_HOME is unset).
// Every setting that is refused is logged once per run, with its true reason and never with its
// value, which may be long or carry a password.

#include <cstddef>
#include <optional>
#include <string>

namespace kelvanto::runtime {

// Longer than any sane address, host or name: such a value is refused.
inline constexpr std::size_t longestSetting = 4096;

// The environment variable when it is set and not empty, else the text under `settingsKey` in the
// settings file when it is a non-empty text, else nothing. Refused, and logged: a value longer than
// `longestSetting`, a key whose value is not text, a settings file that is not JSON, not an object
// or not a file at all.
std::optional<std::string> configuredSetting(const char* environmentVariable, const char* settingsKey);

// Logs, once per run, that the setting (by its variable and its key) is refused for `reason` and
// that the built-in value `builtIn` is used instead.
void logRefusedSetting(const char* environmentVariable, const char* settingsKey, const std::string& reason,
                       const std::string& builtIn);

// Lets every refusal be logged again, for tests.
void forgetLoggedSettingRefusals();

}  // namespace kelvanto::runtime
