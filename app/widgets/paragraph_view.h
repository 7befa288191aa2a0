#pragma once
// A wrapped paragraph of text runs, each in its own style; a run with an action is a link: the
// pointer turns into a hand over it, and a tap on it runs the action. The first run's style gives
// the line height.

#include "utils/styles/text_style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvanto {

class ParagraphView : public juce::Component {
public:
    struct Link {
        juce::String text;
        TextStyle style;
        std::function<void()> action;
        bool underlined = false;
    };
    // One piece of the paragraph; a link when it has an action.
    using Run = Link;

    // A paragraph in one style, optionally followed directly by a link.
    ParagraphView(juce::String text, TextStyle style, juce::Justification justification, std::optional<Link> link = std::nullopt);
    ParagraphView(std::vector<Run> runs, juce::Justification justification);
    ~ParagraphView() override;

    // Replaces the runs (a banner's text, a sentence that changes colour) and lays them out again.
    void setRuns(std::vector<Run> runs);
    const std::vector<Run>& runs() const { return runs_; }

    // The width of the paragraph on one line, and its height when wrapped to `width`.
    int naturalWidth() const;
    int heightForWidth(int width) const;

    bool hasLink() const;
    // Makes each link a stop of Tab: it shows the focus ring and runs its action on Space or Return.
    void setLinksFocusable(bool focusable);
    // The components that stand for the links as Tab's stops, in reading order (for tests).
    std::vector<juce::Component*> linkStops() const;
    // The areas the links cover after layout (one per line a link runs over); with `runIndex`,
    // only that run's.
    juce::RectangleList<float> linkArea() const;
    juce::RectangleList<float> runArea(size_t runIndex) const;
    // All the text as laid out (for tests).
    juce::String fullText() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Only the links take the mouse; a click elsewhere goes to the component behind the text.
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    juce::AttributedString attributed() const;
    float lineHeight() const;
    float textTop() const;
    // The run with an action under `point`, if any.
    const Run* linkAt(juce::Point<float> point) const;

    class LinkStop;
    void placeLinkStops();
    void runLink(size_t runIndex);

    std::vector<Run> runs_;
    juce::Justification justification_;
    juce::TextLayout layout_;
    bool linksFocusable_ = false;
    std::vector<std::unique_ptr<LinkStop>> linkStops_;
};

}  // namespace kelvanto
