#pragma once
// What the timing and dynamic consistency cards share: the light rounded card, its header row (the
// title, the score as a whole percentage in green from 60 % or red below, and a chevron when the
// card can collapse), the explanation the always-open form shows under the header, and a body that
// grows and shrinks over 300 ms between 0 and 220 while its content changes at once.
//
// With an expand callback the card starts collapsed and its header toggles it; without one it is
// always open, its header is inert and the explanation is shown. A card without data takes no space.

#include "runtime/AnimationController.h"
#include "utils/styles/text_style.h"
#include "widgets/results/summary_card_header.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

class SummaryCard : public juce::Component {
public:
    static inline const juce::Colour background{Theme::cardBackground};
    static inline const juce::Colour titleColour{Theme::titleGrey};
    static inline const juce::Colour goodScore{0xFF00A21F};
    static inline const juce::Colour weakScore{Theme::accentRed};
    static constexpr float cornerRadius = 10.0f;
    static constexpr int bodyHeight = 220;
    static constexpr int explanationGap = 16;
    static constexpr runtime::Milliseconds resizeDuration{300};

    ~SummaryCard() override;

    bool isCollapsible() const { return static_cast<bool>(onExpanded_); }
    bool isExpanded() const { return expanded_; }
    bool hasData() const { return hasData_; }
    // 24 at the sides of the always-open card, 16 at the sides of the collapsible one.
    int sideMargin() const { return isCollapsible() ? 16 : 24; }
    // The height the card takes at `width` now (the body's height moves while it opens or closes).
    int heightForWidth(int width);
    // The body's height now: 0 to 220.
    double currentBodyHeight() const;
    const juce::String& scoreText() const { return scoreText_; }
    juce::Colour scoreColour() const { return scoreColour_; }
    juce::Rectangle<int> headerBounds() const { return header_.getBounds(); }

    // Called whenever the card's height changes, so that its container lays it out again.
    std::function<void()> onHeightChanged;

    // The header's tap: only a collapsible card opens or closes; then the callback runs.
    void headerTapped();

    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    SummaryCard(juce::String title, juce::String explanation, std::function<void()> onExpanded, runtime::Scheduler& scheduler);

    // A new build's data: the score shown in the header, or no data at all.
    void setScore(std::optional<double> score);
    // The content of the open body; it is laid out at the full body height and clipped while the
    // body moves. Empty while collapsed.
    juce::Component& body() { return body_; }
    // The card opened or closed (its content must change at once); before the callback runs.
    virtual void expandedChanged() {}
    virtual void layoutBody(juce::Rectangle<int> area) = 0;

    runtime::Scheduler& scheduler_;

private:
    int explanationHeight(int width);
    void notifyHeightChanged();

    juce::String title_;
    StyledText explanation_;
    int explanationWidth_ = -1;
    std::function<void()> onExpanded_;
    bool expanded_;
    bool hasData_ = false;
    juce::String scoreText_;
    juce::Colour scoreColour_;
    SummaryCardHeader header_;
    juce::Component body_;
    runtime::AnimationController resize_;
    runtime::Subscription resizeListening_;
};

}  // namespace kelvanto
