#pragma once
// What the player is told about the local data file: that start-up set an unusable file aside
// (a dialog, shown once the app is up), and that a change could not be saved (a short banner).

#include "services/database/database_handler.h"
#include "widgets/dialogs/error_dialog.h"

#include <memory>
#include <string>

namespace kelvanto {

inline constexpr const char* setAsideDatabaseTitle = "Your local data was set aside";

// Where the file now is, why it was set aside, and that signing in brings the account back.
juce::String setAsideDatabaseMessage(const SetAsideDatabase& setAside);
std::unique_ptr<ErrorDialog> makeSetAsideDatabaseDialog(const SetAsideDatabase& setAside);

// A change that the file at `path` did not take, and why.
juce::String changeNotSavedMessage(const std::string& path, SqliteDatabase::WriteRefusal why);

}  // namespace kelvanto
