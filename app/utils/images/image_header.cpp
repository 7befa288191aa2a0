/*
 * Recognises a picture by its leading bytes and takes width and height from the place its format
 * keeps them. PNG and GIF have them at fixed offsets, while a JPEG's segments are walked until a
 * frame header turns up. readImageHeader tries the readers in turn, and each compares size with
 * the bytes it needs before reading them. Dimensions are passed on as stored, so a zero is not
 * filtered out here.
 */
#include "utils/images/image_header.h"

#include <cstring>

namespace kelvanto {
namespace {

uint32_t bigEndian16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | p[1];
}
uint32_t bigEndian32(const uint8_t* p)
{
    // Widened before shifting, since a top byte of 0x80 or more would overflow a signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t littleEndian16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

std::optional<ImageHeader> readPng(const uint8_t* data, size_t size)
{
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the first chunk, which must be IHDR: length, type, width, height.
    if (size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // 8 signature bytes, 4 of length and 4 of type put the width at 16 and the height at 20, hence
    // the 24-byte minimum.
    return ImageHeader{ImageFormat::png, bigEndian32(data + 16), bigEndian32(data + 20)};
}

bool isStartOfFrame(uint8_t marker)
{
    // SOF0-SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> readJpeg(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    size_t position = 2;
    while (position + 4 <= size) {
        if (data[position] != 0xFF)
            return std::nullopt;
        const auto marker = data[position + 1];
        // Advances one byte only, because this 0xFF may itself be the start of the marker.
        if (marker == 0xFF) {  // fill byte
            ++position;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
            position += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)  // end of image or start of scan before any frame
            return std::nullopt;
        // The length includes its own two bytes but not the marker: a segment at 2 with length 16
        // is followed by the marker at 2 + 2 + 16 = 20.
        const auto length = bigEndian16(data + position + 2);
        if (length < 2)
            return std::nullopt;
        if (isStartOfFrame(marker)) {
            // Marker, length, one precision byte, height and width take 9 bytes, 7 of them covered
            // by length. Height comes before width.
            if (position + 9 > size || length < 7)
                return std::nullopt;
            return ImageHeader{ImageFormat::jpeg, bigEndian16(data + position + 7), bigEndian16(data + position + 5)};
        }
        position += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageHeader> readGif(const uint8_t* data, size_t size)
{
    if (size < 10 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return std::nullopt;
    return ImageHeader{ImageFormat::gif, littleEndian16(data + 6), littleEndian16(data + 8)};
}

}  // namespace

std::optional<ImageHeader> readImageHeader(const void* data, size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (auto png = readPng(bytes, size))
        return png;
    if (auto jpeg = readJpeg(bytes, size))
        return jpeg;
    return readGif(bytes, size);
}

}  // namespace kelvanto
