#pragma once
// ProfileWidget: one rounded settings row: the title on the left, trailing content right-aligned,
// and a chevron after it when asked. A tap runs the row's action; the row dims to 40 % while
// pressed.

#include "widgets/pressable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kelvanto {

class ProfileWidget : public Pressable {
public:
    static constexpr float cornerRadius = 10.0f;
    static constexpr int horizontalInset = 16;
    static constexpr int verticalInset = 24;
    static constexpr int chevronWidth = 7;
    static constexpr int chevronHeight = 12;
    static constexpr int chevronGap = 8;
    static constexpr int titleGap = 16;  // between the title and the trailing content
    static constexpr const char* chevronKey = "assets/images/general/disclosure-icon.png";

    ProfileWidget(juce::String title, juce::String trailingText, bool chevron, std::function<void()> onTap = {});

    void setTrailingText(const juce::String& text);
    // A component `height` points high in place of the trailing text (an inline field), centred
    // in the trailing area. Not owned; it must outlive the row.
    void setTrailingComponent(juce::Component* component, int height);
    juce::Rectangle<int> trailingArea() const;
    const juce::String& trailingText() const { return trailingText_; }
    const juce::String& title() const { return title_; }
    int preferredHeight() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    float focusRingRadius() const override { return cornerRadius; }

private:
    // The title's own width (never more than the content's width).
    float titleWidth(float contentWidth) const;

    juce::String title_;
    juce::String trailingText_;
    bool chevron_;
    juce::Component* trailingComponent_ = nullptr;
    int trailingHeight_ = 0;
};

}  // namespace kelvanto
