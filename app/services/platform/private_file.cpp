/*
 * Replaces a file by way of a temporary one: create, write, flush, close, rename, then flush the
 * folder. The order matters, since a rename before the flush could leave the file's name on
 * incomplete data after a power loss. When a step up to the rename fails, the temporary file is
 * removed and the error names that step.
 */
#include "services/platform/private_file.h"

#include "runtime/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kelvanto::platform {

namespace {

// Reads errno, so a caller that cleans up first has to restore the value of the failed step.
runtime::Error writeError(std::string_view what, const std::filesystem::path& file, const std::string& step)
{
    return runtime::Error(runtime::ErrorKind::file,
                          std::string(what) + " could not be saved to " + file.string() + " (" + step + ": " +
                              std::strerror(errno) + ")");
}

}  // namespace

void writePrivateFile(const std::filesystem::path& file, std::string_view text, std::string_view what)
{
    // The same folder means the same file system, which rename() needs to replace the old file in
    // one step.
    std::filesystem::path temporary = file;
    temporary += ".XXXXXX";
    std::string pattern = temporary.string();
    // mkstemp() writes the name it chose into pattern, which the later unlink and rename calls
    // use.
    const int descriptor = ::mkstemp(pattern.data());  // mode 0600: the file is private
    if (descriptor < 0)
        throw writeError(what, file, "creating a temporary file");

    auto failAndClean = [&](const char* step) {
        const int saved = errno;
        ::close(descriptor);
        ::unlink(pattern.c_str());
        errno = saved;
        throw writeError(what, file, step);
    };
    const char* data = text.data();
    size_t remaining = text.size();
    // write() may take fewer bytes than asked: if it takes 4'096 of 10'000, the next round goes on
    // with the remaining 5'904.
    while (remaining > 0) {
        const ssize_t written = ::write(descriptor, data, remaining);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failAndClean("writing");
        }
        data += written;
        remaining -= static_cast<size_t>(written);
    }
    if (::fsync(descriptor) != 0)
        failAndClean("flushing to disk");
    if (::close(descriptor) != 0) {
        // The descriptor is not closed again here: Linux releases it even when close() reports an
        // error, and another thread may already have been given its number.
        const int saved = errno;
        ::unlink(pattern.c_str());
        errno = saved;
        throw writeError(what, file, "closing");
    }
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(pattern.c_str());
        errno = saved;
        throw writeError(what, file, "replacing the old file");
    }
    // Make the rename itself durable.
    if (const int directory = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

}  // namespace kelvanto::platform
