#pragma once
// What the format decoders ask while they work: whether the picture's time is up or its caller
// has given it up. Used by the PNG, JPEG and GIF decoders behind decodeCheckedImage.

#include "utils/images/checked_image_decoder.h"

#include <chrono>

namespace kelvanto {

class DecodeGuard {
public:
    DecodeGuard(const DecodeBounds& bounds, const DecodeCancelled& cancelled)
        : bounds_(bounds),
          cancelled_(cancelled),
          deadline_(std::chrono::steady_clock::now() + bounds.maxTime)
    {
    }

    const DecodeBounds& bounds() const { return bounds_; }

    // The reason to stop now, or DecodeFailure::none to go on.
    DecodeFailure stopReason() const
    {
        if (cancelled_ && cancelled_())
            return DecodeFailure::cancelled;
        if (std::chrono::steady_clock::now() > deadline_)
            return DecodeFailure::tooSlow;
        return DecodeFailure::none;
    }

    bool fitsPixels(std::uint64_t width, std::uint64_t height) const
    {
        return width > 0 && height > 0 && width <= 0xFFFFFF && height <= 0xFFFFFF && width * height <= bounds_.maxPixels;
    }

private:
    const DecodeBounds& bounds_;
    const DecodeCancelled& cancelled_;
    std::chrono::steady_clock::time_point deadline_;
};

// Each decoder makes an ARGB picture of the data's own size; the data's header has been read.
DecodedImage decodePngPicture(const unsigned char* data, std::size_t size, const DecodeGuard& guard);
DecodedImage decodeJpegPicture(const unsigned char* data, std::size_t size, const DecodeGuard& guard);
DecodedImage decodeGifPicture(const unsigned char* data, std::size_t size, const DecodeGuard& guard);

}  // namespace kelvanto
