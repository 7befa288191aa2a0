#pragma once
// Settings whose values are the installer's: an environment variable wins, then a key of the
// settings file ($XDG_CONFIG_HOME/Kelvanto/settings.json, ~/.config when XDG_CONFIG_HOME is unset).

#include <optional>
#include <string>

namespace kelvanto::runtime {

// The environment variable when it is set and not empty, else the text under `settingsKey` in the
// settings file when it is a non-empty text, else nothing. A settings file that is not JSON is
// reported in the log and ignored.
std::optional<std::string> configuredSetting(const char* environmentVariable, const char* settingsKey);

}  // namespace kelvanto::runtime
