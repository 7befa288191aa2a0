#include "services/songs/song_file_cache.h"

#include "runtime/Error.h"
#include "services/platform/app_directories.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvanto {

namespace {

runtime::Error fileError(const std::filesystem::path& path, const std::string& what)
{
    return runtime::Error(runtime::ErrorKind::file, "song file " + path.string() + " " + what);
}

bool isPlainName(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

std::uint64_t checksum(const FileBytes& data)
{
    // FNV-1a: enough to notice a file changed or cut short; not a defence against a deliberate forger,
    // who would need write access to this user's private folder anyway.
    std::uint64_t hash = 1469598103934665603ull;
    for (const auto byte : data) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::filesystem::path checkFileOf(const std::filesystem::path& file)
{
    return file.string() + ".check";
}

// The whole content of a regular file, without following a symbolic link; nothing when it cannot be read.
std::optional<FileBytes> readRegularFile(const std::filesystem::path& file)
{
    const int handle = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return std::nullopt;
    struct stat status {};
    FileBytes data;
    bool ok = ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        data.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (ok && done < data.size()) {
            const auto got = ::read(handle, data.data() + done, data.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            ok = got > 0;
            done += ok ? static_cast<std::size_t>(got) : 0;
        }
    }
    ::close(handle);
    return ok ? std::optional<FileBytes>(std::move(data)) : std::nullopt;
}

// Writes the bytes to a new temporary file beside `file` and renames it over `file`; a symbolic
// link at `file` is replaced, never written through.
void replaceFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    static std::mt19937_64 random{std::random_device{}()};
    const auto temporary = file.parent_path() / (file.filename().string() + ".part-" + std::to_string(random()));
    const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0)
        throw fileError(temporary, std::string("cannot be created: ") + std::strerror(errno));
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < size) {
        const auto written = ::write(handle, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        done += ok ? static_cast<std::size_t>(written) : 0;
    }
    ok = ok && ::fsync(handle) == 0;
    const int error = errno;
    ok = ::close(handle) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        const std::string reason = ok ? std::strerror(errno) : std::strerror(error);
        ::unlink(temporary.c_str());
        throw fileError(file, "cannot be written: " + reason);
    }
}

}  // namespace

std::filesystem::path SongFileCache::directory(std::string_view relative) const
{
    if (relative.empty() || relative.front() != '/')
        throw std::invalid_argument("a song folder must be a path beginning with /");
    std::filesystem::path folder = platform::AppDirectories::ensurePrivateDirectory(root_);
    std::string_view rest = relative.substr(1);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        if (!isPlainName(name))
            throw std::invalid_argument("a song folder name may hold only letters, digits, - and _");
        // Each level is checked on its own: none may be a symbolic link out of the cache.
        folder = platform::AppDirectories::ensurePrivateDirectory(folder / std::string(name));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return folder;
}

std::optional<FileBytes> SongFileCache::read(const std::filesystem::path& file) const
{
    const auto data = readRegularFile(file);
    const auto check = readRegularFile(checkFileOf(file));
    if (!data || !check || data->empty())
        return std::nullopt;
    std::ostringstream expected;
    expected << data->size() << ' ' << std::hex << checksum(*data);
    if (std::string(check->begin(), check->end()) != expected.str())
        return std::nullopt;
    return data;
}

void SongFileCache::write(const std::filesystem::path& file, const FileBytes& data) const
{
    // The check file goes first: until the data is renamed into place, an older data file no
    // longer matches it and reads as missing.
    std::ostringstream check;
    check << data.size() << ' ' << std::hex << checksum(data);
    const std::string text = check.str();
    replaceFile(checkFileOf(file), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    replaceFile(file, data.data(), data.size());
}

}  // namespace kelvanto
