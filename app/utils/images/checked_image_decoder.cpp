/*
 * Turns PNG, JPEG or GIF bytes into a picture or a reason why there is none. The header is read
 * first and its size checked, then the decoder for its format runs under a guard that carries the
 * bounds, the deadline and the caller's cancel question. The result is checked once more, so
 * callers get either a valid picture or a failure other than none.
 */
#include "utils/images/checked_image_decoder.h"

#include "utils/images/decode_guard.h"
#include "utils/images/image_header.h"

namespace kelvanto {

const char* describeDecodeFailure(DecodeFailure failure)
{
    switch (failure) {
    case DecodeFailure::none:
        return "decoded";
    case DecodeFailure::notAPicture:
        return "not a PNG, JPEG or GIF picture";
    case DecodeFailure::tooLarge:
        return "beyond the picture limits";
    case DecodeFailure::damaged:
        return "damaged";
    case DecodeFailure::tooSlow:
        return "too slow to decode";
    case DecodeFailure::cancelled:
        return "given up";
    }
    return "not decoded";
}

DecodedImage decodeCheckedImage(const void* data, std::size_t size, const DecodeBounds& bounds, const DecodeCancelled& cancelled)
{
    if (data == nullptr || size == 0)
        return {{}, DecodeFailure::notAPicture};
    const auto header = readImageHeader(data, size);
    if (!header)
        return {{}, DecodeFailure::notAPicture};
    // The time allowed starts here. The guard keeps references to bounds and cancelled, so it must
    // not outlive this call.
    const DecodeGuard guard(bounds, cancelled);
    // Tested before fitsPixels, which also answers false for an empty side and would have it
    // reported as too large.
    if (header->width == 0 || header->height == 0)
        return {{}, DecodeFailure::damaged};
    if (!guard.fitsPixels(header->width, header->height))
        return {{}, DecodeFailure::tooLarge};
    const auto* bytes = static_cast<const unsigned char*>(data);
    DecodedImage decoded;
    switch (header->format) {
    case ImageFormat::png:
        decoded = decodePngPicture(bytes, size, guard);
        break;
    case ImageFormat::jpeg:
        decoded = decodeJpegPicture(bytes, size, guard);
        break;
    case ImageFormat::gif:
        decoded = decodeGifPicture(bytes, size, guard);
        break;
    }
    // A decoder that disagrees with the header about the size is not trusted either.
    if (decoded.picture.isValid() &&
        (decoded.picture.getWidth() != static_cast<int>(header->width) ||
         decoded.picture.getHeight() != static_cast<int>(header->height)))
        return {{}, DecodeFailure::damaged};
    // Covers a decoder that gave neither picture nor reason, and a format that none of the cases
    // handles.
    if (!decoded.picture.isValid() && decoded.failure == DecodeFailure::none)
        decoded.failure = DecodeFailure::damaged;
    return decoded;
}

}  // namespace kelvanto
