#pragma once
// Decodes PNG, JPEG and GIF data that may be damaged or hostile without risk to the process: PNG
// and JPEG go straight to libpng and libjpeg with error handlers that return to the caller (the
// JUCE decoders built against the system libraries do not unwind safely on a broken file and
// crash), GIF to JUCE's own decoder. Size limits are the caller's business (image_header.h).

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace kelvanto {

// The picture, or an invalid image when the data is not a whole PNG, JPEG or GIF picture.
juce::Image decodeCheckedImage(const void* data, std::size_t size);

}  // namespace kelvanto
