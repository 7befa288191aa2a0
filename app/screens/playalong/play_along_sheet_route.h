#pragma once
// How the play-along's sheets are shown: rising from the bottom of the left pane's navigator on
// the pane's background with the top corners rounded (radius 16) and a shadow of elevation 8,
// over the rest of the pane dimmed with black at alpha 20; a tap on the dimmed part closes it.
// The route paints the sheet's background: its content leaves its own transparent.

#include "widgets/navigation/route.h"
#include "utils/styles/theme.h"

namespace kelvanto {

class Navigator;

class PlayAlongSheetRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{250};
    static constexpr float cornerRadius = 16.0f;
    static inline const juce::Colour background{Theme::pageBackground};
    static inline const juce::Colour barrier{0x14000000};  // black at alpha 20

    // The sheet's content keeps the height it has; it is laid at the navigator's width.
    explicit PlayAlongSheetRoute(std::unique_ptr<juce::Component> content);

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return barrier; }
    bool barrierDismissible() const override { return true; }
    bool isOpaque() const override { return false; }
};

// Shows `content` as a sheet of the left pane; the wait ends when it has closed.
runtime::Task<void> showPlayAlongSheet(Navigator& leftPane, std::unique_ptr<juce::Component> content);

}  // namespace kelvanto
