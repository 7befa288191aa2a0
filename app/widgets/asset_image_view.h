#pragma once
// Draws one picture of the asset bundle at its logical size (or the size given), fitted into the
// view's bounds, at the resolution the view is painted with.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kelvanto {

class AssetImageView : public juce::Component {
public:
    explicit AssetImageView(juce::String key, std::optional<juce::Rectangle<float>> logicalSize = std::nullopt);

    void setKey(const juce::String& key);
    const juce::String& key() const { return key_; }
    // The size in points: the given one, else the picture's own.
    juce::Rectangle<int> preferredSize() const;

    void paint(juce::Graphics& g) override;

private:
    juce::String key_;
    std::optional<juce::Rectangle<float>> logicalSize_;
};

}  // namespace kelvanto
