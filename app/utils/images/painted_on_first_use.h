#pragma once
// A picture whose pixels are painted the first time anything reads or draws them: its size is
// known at once, but a picture that is never shown never takes its memory.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kelvanto {

// An ARGB image of width x height pixels, cleared, then given to `paint` when first used.
juce::Image paintedOnFirstUse(int width, int height, std::function<void(juce::Image&)> paint);

// The bytes an image's pixels take: none for one still waiting to be painted.
size_t heldPixelBytes(const juce::Image& image);

}  // namespace kelvanto
