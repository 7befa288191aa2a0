#pragma once
// The downloaded song files, kept in the app's private cache folder ($XDG_CACHE_HOME/Kelvanto,
// mode 0700) in a tree that mirrors the web paths. A file is written under a temporary name and
// renamed into place, with a check file (its length and checksum) written the same way after it,
// so a file whose write stopped part way, an empty file or one changed on disk is never served:
// it reads as missing and is downloaded again. Symbolic links are never followed, and folder names
// are limited to letters, digits, '-' and '_', so no name can lead outside the cache.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvanto {

using FileBytes = std::vector<std::uint8_t>;

class SongFileCache {
public:
    explicit SongFileCache(std::filesystem::path root)
        : root_(std::move(root))
    {
    }

    // The folder root + relative ("/courses/3/chapters/12/basic"), created privately with its
    // missing parents. Throws std::invalid_argument for a path with other names, and
    // runtime::Error(ErrorKind::file) when a folder cannot be made or is not a real folder.
    std::filesystem::path directory(std::string_view relative) const;

    // The file's bytes when it is there whole, as it was written; nothing otherwise.
    std::optional<FileBytes> read(const std::filesystem::path& file) const;
    // Replaces the file with these bytes. Throws runtime::Error(ErrorKind::file).
    void write(const std::filesystem::path& file, const FileBytes& data) const;

private:
    std::filesystem::path root_;
};

}  // namespace kelvanto
