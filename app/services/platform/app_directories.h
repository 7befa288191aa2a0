#pragma once
// Where the app keeps its files, after the XDG base directory rules: the database below
// $XDG_DATA_HOME/Kelvanto, the preferences below $XDG_CONFIG_HOME/Kelvanto and downloaded song
// files in a private $XDG_CACHE_HOME/Kelvanto (rather than the shared temporary directory, where
// another user could plant or replace files under predictable names).

#include <filesystem>

namespace kelvanto::platform {

class AppDirectories {
public:
    // From XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME; a variable that is unset, empty or
    // not an absolute path falls back to ~/.local/share, ~/.config and ~/.cache.
    static AppDirectories fromEnvironment();
    // All three folders below `root` (data/, config/, cache/), for tests.
    static AppDirectories under(const std::filesystem::path& root);

    const std::filesystem::path& databaseDirectory() const { return database_; }
    const std::filesystem::path& preferencesDirectory() const { return preferences_; }
    const std::filesystem::path& songCacheDirectory() const { return songCache_; }

    // Create the folder (with any missing parents, mode 0700) when absent, and check that it is
    // a real directory owned by this user with no access for others, tightening its mode when
    // needed. Return its path; throw runtime::Error(ErrorKind::file) saying what is wrong.
    std::filesystem::path ensureDatabaseDirectory() const { return ensurePrivateDirectory(database_); }
    std::filesystem::path ensurePreferencesDirectory() const { return ensurePrivateDirectory(preferences_); }
    std::filesystem::path ensureSongCacheDirectory() const { return ensurePrivateDirectory(songCache_); }

    static std::filesystem::path ensurePrivateDirectory(const std::filesystem::path& directory);

private:
    AppDirectories(std::filesystem::path database, std::filesystem::path preferences, std::filesystem::path songCache);

    std::filesystem::path database_;
    std::filesystem::path preferences_;
    std::filesystem::path songCache_;
};

}  // namespace kelvanto::platform
