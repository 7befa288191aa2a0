#pragma once
// Reads a picture's format and pixel size from its header, without decoding it, so that pictures
// too large to decode safely are refused before any pixel memory is allocated.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelvanto {

enum class ImageFormat { png, jpeg, gif };

struct ImageHeader {
    ImageFormat format;
    uint32_t width;
    uint32_t height;
};

// The header of a PNG, JPEG or GIF file; none for other data or a truncated header.
std::optional<ImageHeader> readImageHeader(const void* data, size_t size);

}  // namespace kelvanto
