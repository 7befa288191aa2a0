// The app's folders: the XDG variables, and folders that are created private and refused when
// they are not ours.
#include "runtime/Error.h"
#include "services/platform/app_directories.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvanto;
using platform::AppDirectories;

namespace {

// Sets or unsets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
public:
    // A null value removes the variable, which is not the same as setting it to an empty string.
    void set(const char* name, const char* value)
    {
        // Only the first change of a name saves its value. Setting HOME to "a" and then to "b"
        // must still restore what was there before "a".
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            // The text is copied because the pointer from getenv may no longer be valid once
            // setenv or unsetenv has run.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Runs also when a test leaves its scope early, so changed variables do not leak into tests
    // that run later in the same process.
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    // An empty optional records that the variable did not exist, so the destructor removes it
    // instead of setting it to "".
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(AppDirectoriesTest, FollowsTheXdgVariablesAndIgnoresRelativeOnes)
{
    struct Case {
        const char* data;
        const char* config;
        const char* cache;
        std::string database, preferences, songs;
    };
    // The second row has the variables unset; the third has a relative path, an empty value and a
    // tilde, which nothing expands here. None of these is an absolute path, so both rows expect
    // the defaults below HOME.
    const Case cases[] = {
        {"/x/data", "/x/config", "/x/cache", "/x/data/Kelvanto", "/x/config/Kelvanto", "/x/cache/Kelvanto"},
        {nullptr, nullptr, nullptr, "/home/p/.local/share/Kelvanto", "/home/p/.config/Kelvanto", "/home/p/.cache/Kelvanto"},
        {"relative/data", "", "~/cache", "/home/p/.local/share/Kelvanto", "/home/p/.config/Kelvanto", "/home/p/.cache/Kelvanto"},
    };
    for (const Case& c : cases) {
        // Created inside the loop so that each case restores the environment before the next one
        // begins.
        ScopedEnvironment environment;
        // HOME is fixed as well, since the fallback paths are built from it and would otherwise
        // depend on who runs the test.
        environment.set("HOME", "/home/p");
        environment.set("XDG_DATA_HOME", c.data);
        environment.set("XDG_CONFIG_HOME", c.config);
        environment.set("XDG_CACHE_HOME", c.cache);
        const AppDirectories directories = AppDirectories::fromEnvironment();
        EXPECT_EQ(directories.databaseDirectory(), c.database);
        EXPECT_EQ(directories.preferencesDirectory(), c.preferences);
        EXPECT_EQ(directories.songCacheDirectory(), c.songs);
    }
}

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a comparison
    // with 0700 also fails if one of those is set. lstat reports on a link itself, not on its
    // target. If it fails, the zeroed struct yields mode 0.
    return status.st_mode & 07777;
}

TEST(AppDirectoriesTest, CreatesMissingFoldersPrivateAndTightensAnOpenOne)
{
    testing_support::TemporaryFolder root;
    const AppDirectories directories = AppDirectories::under(root.path());
    const auto songs = directories.ensureSongCacheDirectory();
    EXPECT_TRUE(std::filesystem::is_directory(songs));
    EXPECT_EQ(modeOf(songs), 0700u);
    EXPECT_EQ(modeOf(songs.parent_path()), 0700u) << "missing parents are created private too";

    ::chmod(directories.ensureDatabaseDirectory().c_str(), 0755);
    // The folder already exists with mode 0755 here, so this call has to correct an existing
    // folder rather than create one.
    EXPECT_EQ(modeOf(directories.ensureDatabaseDirectory()), 0700u);
    EXPECT_NO_THROW(directories.ensurePreferencesDirectory());
}

TEST(AppDirectoriesTest, RefusesALinkAFileOrAForeignFolder)
{
    testing_support::TemporaryFolder root;
    const auto elsewhere = root.path() / "elsewhere";
    // The link gets a real directory as its target, so a refusal is due to the link itself and not
    // to a missing target.
    std::filesystem::create_directory(elsewhere);

    const auto link = root.path() / "link";
    std::filesystem::create_directory_symlink(elsewhere, link);
    const auto file = root.path() / "file";
    std::ofstream(file) << "x";

    for (const auto& path : {link, file}) {
        try {
            AppDirectories::ensurePrivateDirectory(path);
            ADD_FAILURE() << path << " was accepted";
        } catch (const runtime::Error& e) {
            // Only runtime::Error is caught; an exception of another type leaves the test body and
            // fails the test.
            EXPECT_EQ(e.kind(), runtime::ErrorKind::file);
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }

    const auto foreign = root.path() / "foreign";
    std::filesystem::create_directory(foreign);
    // chown is tried only as root, and it can fail even then, for example in a restricted
    // container. The link and file cases above have already been checked when the test is skipped
    // here.
    if (::geteuid() != 0 || ::chown(foreign.c_str(), 54321, 54321) != 0)
        GTEST_SKIP() << "giving a folder to another user needs root; the foreign-owner case is not run";
    EXPECT_THROW(AppDirectories::ensurePrivateDirectory(foreign), runtime::Error);
}

}  // namespace
