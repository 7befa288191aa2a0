#pragma once
// A wrapped paragraph in one text style, optionally followed directly by a link in its own style:
// the pointer turns into a hand over the link, and a tap on it runs the link's action.

#include "utils/styles/text_style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kelvanto {

class ParagraphView : public juce::Component {
public:
    struct Link {
        juce::String text;
        TextStyle style;
        std::function<void()> action;
    };

    ParagraphView(juce::String text, TextStyle style, juce::Justification justification, std::optional<Link> link = std::nullopt);

    // The width of the paragraph on one line, and its height when wrapped to `width`.
    int naturalWidth() const;
    int heightForWidth(int width) const;

    bool hasLink() const { return link_.has_value(); }
    // The areas the link covers after layout (one per line it runs over).
    juce::RectangleList<float> linkArea() const;
    // All the text as laid out (for tests): the paragraph followed by the link.
    juce::String fullText() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    juce::AttributedString attributed() const;
    float lineHeight() const;
    float textTop() const;

    juce::String text_;
    TextStyle style_;
    juce::Justification justification_;
    std::optional<Link> link_;
    juce::TextLayout layout_;
};

}  // namespace kelvanto
