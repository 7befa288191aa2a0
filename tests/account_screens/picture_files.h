#pragma once
// Files the account tests hand to the profile picture's chooser: bytes written under a name, and
// photos encoded as JPEG.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto::testing {

inline juce::File writeFile(const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = folder.getChildFile(name);
    EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
    return file;
}

inline juce::MemoryBlock jpegOf(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    EXPECT_TRUE(jpeg.writeImageToStream(image, out));
    return out.getMemoryBlock();
}

}  // namespace kelvanto::testing
