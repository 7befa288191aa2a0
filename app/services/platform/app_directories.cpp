/*
 * Works out the app's data, settings and cache folders and makes a folder accessible to its owner
 * only. fromEnvironment and under merely put paths together; the disk is touched only in
 * ensurePrivateDirectory, which throws a file error naming the folder when a step fails.
 */
#include "services/platform/app_directories.h"

#include "runtime/Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvanto::platform {

namespace {

constexpr const char* appFolderName = "Kelvanto";

// Tries HOME if it is absolute, then the user database, then the file system root, so there is a
// path even when both lookups fail.
std::filesystem::path homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// The XDG rule: only an absolute path counts; anything else means the default below home.
std::filesystem::path baseDirectory(const char* variable, const char* defaultBelowHome)
{
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    return homeDirectory() / defaultBelowHome;
}

runtime::Error fileError(const std::filesystem::path& directory, const std::string& problem)
{
    return runtime::Error(runtime::ErrorKind::file, "the folder " + directory.string() + " " + problem);
}

}  // namespace

AppDirectories::AppDirectories(std::filesystem::path database, std::filesystem::path preferences, std::filesystem::path songCache)
    : database_(std::move(database)),
      preferences_(std::move(preferences)),
      songCache_(std::move(songCache))
{
}

AppDirectories AppDirectories::fromEnvironment()
{
    // With XDG_DATA_HOME unset and HOME set to /home/u, the data folder is
    // /home/u/.local/share/Kelvanto.
    return AppDirectories(baseDirectory("XDG_DATA_HOME", ".local/share") / appFolderName,
                          baseDirectory("XDG_CONFIG_HOME", ".config") / appFolderName,
                          baseDirectory("XDG_CACHE_HOME", ".cache") / appFolderName);
}

AppDirectories AppDirectories::under(const std::filesystem::path& root)
{
    return AppDirectories(root / "data" / appFolderName, root / "config" / appFolderName, root / "cache" / appFolderName);
}

std::filesystem::path AppDirectories::ensurePrivateDirectory(const std::filesystem::path& directory)
{
    // Create each missing component ourselves so that new folders get 0700, as the XDG rules ask.
    std::filesystem::path partial;
    for (const auto& component : directory) {
        partial /= component;
        // For /a/b this tries /, /a and /a/b in turn. EEXIST is accepted for whatever already has
        // the name, even a file or a link, so the checks below are needed for the last component.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw fileError(partial, std::string("cannot be created: ") + std::strerror(errno));
    }

    struct stat status {};
    // lstat describes the entry itself; stat would follow a link, and the symbolic link test could
    // never be true.
    if (::lstat(directory.c_str(), &status) != 0)
        throw fileError(directory, std::string("cannot be examined: ") + std::strerror(errno));
    if (S_ISLNK(status.st_mode))
        throw fileError(directory, "is a symbolic link; the app keeps its files only in a real folder");
    if (!S_ISDIR(status.st_mode))
        throw fileError(directory, "is not a folder");
    if (status.st_uid != ::geteuid())
        throw fileError(directory, "belongs to another user");
    // The mask picks the group and other bits. Mode 0755 leaves 0055, so the folder is set to
    // 0700; modes 0700 and 0500 leave 0 and stay as they are.
    if ((status.st_mode & 0077) != 0 && ::chmod(directory.c_str(), 0700) != 0)
        throw fileError(directory, std::string("cannot be made private: ") + std::strerror(errno));
    return directory;
}

}  // namespace kelvanto::platform
