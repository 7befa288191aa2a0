/*
 * Ties a folder's life to a scope: the constructor creates it or throws, and the destructor
 * deletes it.
 */
#pragma once
// A fresh folder below the system's temporary folder, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelvanto::testing_support {

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp overwrites the six X in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvanto-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        // Without owner access to the folder itself, remove_all could not list or delete its
        // entries.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace kelvanto::testing_support
