#pragma once
// Pictures for the decoding tests, written here: valid ones of each format made with the same
// libraries the app reads them with (libpng through JUCE, libjpeg, giflib), and hostile ones
// assembled byte by byte.

#include <string>
#include <vector>

namespace kelvanto::testing {

// A colourful picture (a gradient with a few stripes) in each format.
std::string pngPicture(int width, int height);
std::string jpegPicture(int width, int height, bool progressive);
// `frames` frames of the screen's size; the first has a transparent top-left pixel.
std::string gifPicture(int width, int height, int frames, bool interlaced);

// A progressive JPEG of mid-grey `components`-component 8 x 8 blocks whose every scan is valid:
// the DC scans, then one scan per AC coefficient and bit of precision, `scans` in all (at most
// 694 per component). Each scan codes every block of its component, so each costs the decoder a
// pass over the whole picture.
std::string progressiveScanPicture(int width, int height, int components, int scans);
// A progressive JPEG of `width` x `height` followed by `scans` AC scans of ten bytes each with no
// data at all.
std::string emptyScanJpeg(int width, int height, int scans);
// A baseline JPEG header of `width` x `height` with its scan header and no scan data.
std::string jpegWithoutScanData(int width, int height);

// A GIF with a `screenWidth` x `screenHeight` screen and one frame described as `frameWidth` x
// `frameHeight` at (left, top), with a few bytes of image data.
std::string gifWithFrame(int screenWidth, int screenHeight, int left, int top, int frameWidth, int frameHeight);

// The bytes with their IHDR size changed.
std::string withPngSize(std::string png, unsigned width, unsigned height);
// The offset of the first byte after the JPEG's first start-of-scan header, or of a PNG's first
// IDAT data, or of a GIF's first image data: where a changed byte damages pixels, not headers.
std::size_t imageDataOffset(const std::string& picture);

}  // namespace kelvanto::testing
