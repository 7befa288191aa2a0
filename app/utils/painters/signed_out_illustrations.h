#pragma once
// The pictures of the signed-out carousel, drawn with the kit art: the kits for many genres, the
// selected kit on two devices, and a kit beside its mirror image for the other hand.

#include <juce_graphics/juce_graphics.h>

namespace kelvanto::kit_art {

inline constexpr float carouselPictureWidth = 600.0f, carouselPictureHeight = 400.0f;

void paintKitsForManyGenres(juce::Graphics& g, juce::Rectangle<float> area);
void paintKitOnEveryDevice(juce::Graphics& g, juce::Rectangle<float> area);
void paintKitForEitherHand(juce::Graphics& g, juce::Rectangle<float> area);

}  // namespace kelvanto::kit_art
