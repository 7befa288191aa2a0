#pragma once
// A tappable picture of the asset bundle: the picture drawn at its logical size in the middle of a
// hit area of at least 44 x 44 points, dimmed while pressed.

#include "widgets/asset_image_view.h"
#include "widgets/pressable.h"

namespace kelvanto {

class ImageButton : public Pressable {
public:
    ImageButton(juce::String key, juce::Rectangle<float> logicalSize, std::function<void()> onTap, juce::String title);

    void setKey(const juce::String& key) { image_.setKey(key); }
    const juce::String& key() const { return image_.key(); }

    void resized() override;

private:
    AssetImageView image_;
    juce::Rectangle<float> size_;
};

}  // namespace kelvanto
