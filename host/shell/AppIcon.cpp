/*
 * Parses the embedded SVG text and draws it centred, proportions kept, onto a transparent square
 * image; a failed parse or a non-positive size gives a null image instead.
 */
#include "AppIcon.h"

#include "AppIconSvg.h"

juce::Image appIcon(int size)
{
    const auto document = juce::parseXML(juce::String::fromUTF8(appIconSvg));
    const auto drawing = document != nullptr ? juce::Drawable::createFromSVG(*document) : nullptr;
    if (drawing == nullptr || size <= 0)
        return {};
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    drawing->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, float(size), float(size)), juce::RectanglePlacement::centred, 1.0f);
    return image;
}
