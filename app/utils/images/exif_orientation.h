#pragma once
// The EXIF orientation of a JPEG photo (1-8, 1 = as stored) and the pixel mapping it stands for.

#include <cstddef>

namespace kelvanto {

// The orientation tag of the JPEG's EXIF block (APP1 segment, first IFD); 1 when there is none or
// it cannot be read.
int readExifOrientation(const void* data, size_t size);

struct OrientedSize {
    int width;
    int height;
};

// The size of a stored picture once shown in `orientation` (5-8 swap the sides).
OrientedSize orientedSize(int storedWidth, int storedHeight, int orientation);

// The stored pixel that appears at (x, y) of the picture shown in `orientation`.
void storedPixelFor(int orientation, int storedWidth, int storedHeight, int x, int y, int& storedX, int& storedY);

}  // namespace kelvanto
