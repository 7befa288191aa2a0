#pragma once
// Decodes PNG, JPEG and GIF data that may be damaged or hostile without risk to the process and
// within bounds on pixels, scans, frames and time. Each format goes straight to its maintained
// library with error handlers that return to the caller: libpng (row by row), libjpeg (its
// warnings count as failures, its progress monitor bounds the scans, the time and the memory) and
// giflib (every frame is checked against the screen and the pixel limit; the first is decoded).
// Between rows, and inside libjpeg at every row of every scan, the decoder asks whether it is past
// its time bound or whether its caller has given the picture up, and stops when it is.

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelvanto {

struct DecodeBounds {
    // The most pixels a picture may have: in its header, in each of its frames and once decoded.
    std::uint64_t maxPixels = 4096ull * 4096ull;
    // The most scans a JPEG may have (a baseline picture has one, a progressive one about ten).
    int maxScans = 200;
    // The most frames a GIF may have; each is checked, the first is shown.
    int maxFrames = 1000;
    // The longest one picture may take to decode.
    std::chrono::milliseconds maxTime{3000};
};

// Why a picture gave no image.
enum class DecodeFailure {
    none,
    notAPicture,  // not PNG, JPEG or GIF data
    tooLarge,  // more pixels, scans, frames or memory than the bounds allow
    damaged,  // cut short, corrupt, or a frame outside its screen
    tooSlow,  // still decoding when its time was up
    cancelled,  // the caller gave it up
};

// The words the log uses for a failure ("damaged", "too slow to decode", ...).
const char* describeDecodeFailure(DecodeFailure failure);

struct DecodedImage {
    juce::Image picture;  // ARGB (premultiplied), or invalid with a failure
    DecodeFailure failure = DecodeFailure::none;
};

// Asked between rows: true when the caller no longer wants the picture. Called on the decoding
// thread; must be cheap.
using DecodeCancelled = std::function<bool()>;

// The picture, or why there is none. The header's size is checked against the bounds before any
// pixel memory is taken. Safe on any thread.
DecodedImage decodeCheckedImage(const void* data, std::size_t size, const DecodeBounds& bounds = {},
                                const DecodeCancelled& cancelled = {});

}  // namespace kelvanto
