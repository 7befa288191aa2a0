/*
 * Tints a picture by multiplying each pixel's red, green, blue and alpha with those of one colour.
 */
#include "utils/images/modulated_image.h"

namespace kelvanto {

juce::Colour modulatedColour(juce::Colour colour, juce::Colour filter)
{
    // Adding 127 rounds to the nearest value: 100 and 130 give 13127 / 255 = 51. A filter
    // component of 255 leaves its channel unchanged and 0 clears it.
    const auto product = [](juce::uint8 a, juce::uint8 b) { return static_cast<juce::uint8>((a * b + 127) / 255); };
    return juce::Colour(product(colour.getRed(), filter.getRed()), product(colour.getGreen(), filter.getGreen()),
                        product(colour.getBlue(), filter.getBlue()), product(colour.getAlpha(), filter.getAlpha()));
}

juce::Image modulatedImage(const juce::Image& source, juce::Colour colour)
{
    if (!source.isValid())
        return {};
    // ARGB whatever the source's format, so that the filter's alpha can take effect.
    juce::Image result(juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(result, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            to.setPixelColour(x, y, modulatedColour(from.getPixelColour(x, y), colour));
    return result;
}

}  // namespace kelvanto
