#pragma once
// Scales a decoded picture down to cover a pixel size, averaging the source pixels under each
// target pixel (a box filter: every source pixel counts once, so fine detail does not alias).

#include "utils/images/checked_image_decoder.h"

#include <juce_graphics/juce_graphics.h>

namespace kelvanto {

// The smallest size of the picture's proportions that covers `pixelSize` (each side at least as
// large); the picture's own size when that is no larger or `pixelSize` is empty.
juce::Point<int> coverSize(juce::Point<int> pictureSize, juce::Point<int> pixelSize);

// The ARGB picture at coverSize; the picture itself when it needs no scaling. An invalid image
// when `cancelled` says so between rows.
juce::Image scaledToCover(const juce::Image& picture, juce::Point<int> pixelSize, const DecodeCancelled& cancelled = {});

}  // namespace kelvanto
