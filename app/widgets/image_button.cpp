/*
 * Keeps a picture at its logical size, centred in a tappable component that may be larger, so the
 * hit area can grow without stretching the picture.
 */
#include "widgets/image_button.h"

namespace kelvanto {

ImageButton::ImageButton(juce::String key, juce::Rectangle<float> logicalSize, std::function<void()> onTap, juce::String title)
    : Pressable(std::move(onTap)),
      image_(std::move(key), logicalSize),
      size_(logicalSize)
{
    // Clicks on the picture must reach this button.
    image_.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(image_);
    setTitle(std::move(title));
}

void ImageButton::resized()
{
    image_.setBounds(
        getLocalBounds().withSizeKeepingCentre(juce::roundToInt(size_.getWidth()), juce::roundToInt(size_.getHeight())));
}

}  // namespace kelvanto
