#pragma once
// Writes one of the app's own files in its configuration folder: readable by its owner only
// (0600, whatever the umask), replaced as a whole (a new file beside the old one, made durable,
// then renamed over it), so that the file on disk is always either the old text or the new one.

#include <filesystem>
#include <string_view>

namespace kelvanto::platform {

// Throws runtime::Error (kind file) naming `what`, the file and the step that failed; the old file
// stays as it was and no temporary file is left behind.
void writePrivateFile(const std::filesystem::path& file, std::string_view text, std::string_view what);

}  // namespace kelvanto::platform
