#pragma once
// Prepares a profile photo for upload: upright by its EXIF orientation, the centred square scaled
// to 1024 x 1024 pixels (nearest pixel), encoded as JPEG of quality 90.

#include "runtime/Task.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace kelvanto::image_manipulation {

inline constexpr int outputSide = 1024;
inline constexpr float jpegQuality = 0.9f;
// Pictures with more pixels than this are refused before they are decoded (a 64-megapixel photo
// takes 256 MB once decoded).
inline constexpr uint64_t maximumPixels = 64'000'000;

// The JPEG bytes; none when the bytes are not a picture this app decodes (PNG, JPEG, GIF), are
// larger than maximumPixels, or cannot be decoded. Safe on any thread.
std::optional<juce::MemoryBlock> fixOrientation(const juce::MemoryBlock& bytes);

// Reads the file, then runs fixOrientation on a short-lived worker thread. Fails with
// ErrorKind::file when the file cannot be read.
runtime::Task<std::optional<juce::MemoryBlock>> fixOrientationAsync(juce::File path);

}  // namespace kelvanto::image_manipulation
