#pragma once
// A plain text button: its label in the given style and alignment, a hit area at least 44 points
// high, dimmed while pressed.

#include "utils/styles/text_style.h"
#include "widgets/pressable.h"

namespace kelvanto {

class TextButton : public Pressable {
public:
    TextButton(juce::String label, TextStyle style, juce::Justification justification, std::function<void()> onTap);

    const juce::String& label() const { return label_; }
    int naturalWidth() const;

    void paint(juce::Graphics& g) override;

protected:
    // The ring runs around the label, not the whole row it may take.
    juce::Rectangle<float> focusRingArea() const override;

private:
    juce::String label_;
    TextStyle style_;
    juce::Justification justification_;
};

}  // namespace kelvanto
