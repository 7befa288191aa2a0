#pragma once
// A bullet row: a grey dot, 12 points of space, and the text in bodyText1 wrapping within the
// remaining width; the dot is centred on the text's height.

#include "utils/styles/text_style.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class BulletWidget : public juce::Component {
public:
    static constexpr float dotSize = 8.0f;
    static constexpr float gap = 12.0f;

    explicit BulletWidget(const juce::String& text);

    // The height the row needs at `width` points.
    int heightForWidth(int width) const;

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    StyledText text_;
};

}  // namespace kelvanto
