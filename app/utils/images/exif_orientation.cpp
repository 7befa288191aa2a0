/*
 * Finds the EXIF orientation of a JPEG and maps shown pixels back to stored ones.
 * readExifOrientation walks the segments up to the image data and hands the first EXIF block to
 * orientationInTiff, which searches the first directory for the tag. Missing, cut short or odd
 * data gives 1, the upright orientation. A caller then sizes its output with orientedSize and
 * fills it by asking storedPixelFor about each shown pixel.
 */
#include "utils/images/exif_orientation.h"

#include <cstdint>
#include <cstring>

namespace kelvanto {
namespace {

constexpr uint16_t orientationTag = 0x0112;
constexpr uint16_t shortType = 3;

struct TiffReader {
    const uint8_t* data;
    size_t size;
    bool bigEndian;

    // Compares by subtraction, so a huge offset from the file cannot overflow a sum. The read
    // methods check nothing themselves; their range must be tested first.
    bool has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    uint16_t read16(size_t offset) const
    {
        const auto* p = data + offset;
        return bigEndian ? uint16_t((p[0] << 8) | p[1]) : uint16_t(p[0] | (p[1] << 8));
    }
    uint32_t read32(size_t offset) const
    {
        const auto* p = data + offset;
        return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                         : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
};

// The orientation in a TIFF block (the body of an EXIF segment after "Exif\0\0"); 1 without one.
int orientationInTiff(const uint8_t* tiff, size_t size)
{
    // The byte order mark, the fixed number and the directory offset take 8 bytes together.
    if (size < 8)
        return 1;
    TiffReader reader{tiff, size, false};
    if (std::memcmp(tiff, "MM\0*", 4) == 0)
        reader.bigEndian = true;
    else if (std::memcmp(tiff, "II*\0", 4) != 0)
        return 1;
    // Offsets count from the start of the TIFF block, not of the JPEG.
    const auto ifd = reader.read32(4);
    if (!reader.has(ifd, 2))
        return 1;
    const auto entries = reader.read16(ifd);
    for (size_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each and follow the two-byte count: with the directory at 8 they
        // start at 10, 22, 34 and so on.
        const auto entry = ifd + 2 + 12 * i;
        if (!reader.has(entry, 12))
            return 1;
        if (reader.read16(entry) != orientationTag)
            continue;
        if (reader.read16(entry + 2) != shortType)
            return 1;
        // An entry holds the tag at 0, the type at 2, the count at 4 and the value at 8. A short
        // fills the first two bytes of the value field in either byte order.
        const auto value = reader.read16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace

int readExifOrientation(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 1;
    size_t position = 2;
    while (position + 4 <= size && bytes[position] == 0xFF) {
        const auto marker = bytes[position + 1];
        if (marker == 0xDA || marker == 0xD9)  // the image data starts: no EXIF block before it
            return 1;
        // Segment lengths are big-endian whatever the TIFF block uses, and count their own two
        // bytes but not the marker. A length below 2 would make bodyLength wrap around.
        const size_t length = (size_t(bytes[position + 2]) << 8) | bytes[position + 3];
        if (length < 2 || position + 2 + length > size)
            return 1;
        const auto* body = bytes + position + 4;
        const auto bodyLength = length - 2;
        if (marker == 0xE1 && bodyLength >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return orientationInTiff(body + 6, bodyLength - 6);
        // A segment at 2 with length 16 has its body at 6 and the next marker at 20. Other 0xE1
        // segments without the EXIF mark are passed over here too.
        position += 2 + length;
    }
    return 1;
}

OrientedSize orientedSize(int storedWidth, int storedHeight, int orientation)
{
    // Orientations 5 to 8 swap the sides: 4000 x 3000 stored is shown as 3000 x 4000.
    if (orientation >= 5 && orientation <= 8)
        return {storedHeight, storedWidth};
    return {storedWidth, storedHeight};
}

// x and y lie in the shown picture, within orientedSize, and are not checked. With orientation 6
// and 4 x 3 stored, the shown corner (0, 0) comes from stored (0, 2), the bottom left.
void storedPixelFor(int orientation, int storedWidth, int storedHeight, int x, int y, int& storedX, int& storedY)
{
    const auto lastX = storedWidth - 1;
    const auto lastY = storedHeight - 1;
    switch (orientation) {
    case 2:
        storedX = lastX - x;
        storedY = y;
        break;  // mirrored left to right
    case 3:
        storedX = lastX - x;
        storedY = lastY - y;
        break;  // turned half way
    case 4:
        storedX = x;
        storedY = lastY - y;
        break;  // mirrored top to bottom
    case 5:
        storedX = y;
        storedY = x;
        break;  // mirrored along the main diagonal
    case 6:
        storedX = y;
        storedY = lastY - x;
        break;  // shown turned a quarter clockwise
    case 7:
        storedX = lastX - y;
        storedY = lastY - x;
        break;  // mirrored along the other diagonal
    case 8:
        storedX = lastX - y;
        storedY = x;
        break;  // shown turned a quarter anticlockwise
    default:
        storedX = x;
        storedY = y;
        break;
    }
}

}  // namespace kelvanto
