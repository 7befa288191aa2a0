#pragma once
// Prepares a profile photo for upload: upright by its EXIF orientation, the centred square scaled
// to 1024 x 1024 pixels (nearest pixel), encoded as JPEG of quality 90.

#include "runtime/Task.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>

namespace kelvanto::image_manipulation {

inline constexpr int outputSide = 1024;
inline constexpr float jpegQuality = 0.9f;
// Pictures with more pixels than this are refused before they are decoded (a 64-megapixel photo
// takes 256 MB once decoded), and files larger than maximumFileBytes before they are read.
inline constexpr uint64_t maximumPixels = 64'000'000;
inline constexpr int64_t maximumFileBytes = 50 * 1024 * 1024;
// A photo still decoding after this long is refused (four times the pixels of a web picture,
// so more than its time).
inline constexpr std::chrono::milliseconds maximumDecodeTime{10000};

// Why a photo gave no JPEG.
enum class PhotoRefusal {
    none,
    tooLarge,  // over maximumFileBytes, maximumPixels, maximumDecodeTime or the decoder's other bounds
    notAPicture,  // not PNG, JPEG or GIF data (a text file named "x.jpg", a pipe, a device)
    damaged,  // a PNG, JPEG or GIF that is cut short or corrupt
};

struct PreparedPhoto {
    std::optional<juce::MemoryBlock> jpeg;
    PhotoRefusal refusal = PhotoRefusal::none;
};

// The JPEG, or why there is none. The size in the header is checked before anything is decoded.
// Safe on any thread.
PreparedPhoto preparePhoto(const juce::MemoryBlock& bytes);

// The JPEG bytes of preparePhoto; none for a refused picture.
std::optional<juce::MemoryBlock> fixOrientation(const juce::MemoryBlock& bytes);

// Reads and prepares the file on a short-lived worker thread. Anything but a regular file (a pipe
// or a device named like a picture) is refused as no picture without being read, and a file over
// maximumFileBytes as too large. Fails with ErrorKind::file when the file cannot be read.
runtime::Task<PreparedPhoto> fixOrientationAsync(juce::File path);

}  // namespace kelvanto::image_manipulation
