#pragma once
// ModalBottomSheetRoute: a sheet that rises from the bottom of its navigator over a light barrier
// (black at alpha 20; a tap on it closes the sheet). The sheet is as high as its content (at most
// the navigator's height), on the page background, with its top corners rounded to 16 and a
// shadow of elevation 8 along its top edge.

#include "widgets/navigation/route.h"

#include "runtime/Task.h"
#include "utils/styles/theme.h"

namespace kelvanto {

class ModalBottomSheetRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{250};
    static constexpr float cornerRadius = 16.0f;
    static inline const juce::Colour barrier{0x14000000};
    static inline const juce::Colour background{Theme::pageBackground};

    // The content's height when it is shown is the sheet's height.
    explicit ModalBottomSheetRoute(std::unique_ptr<juce::Component> content);

    juce::Component& content() const;
    // Where the sheet itself lies in the navigator at the transition value t.
    juce::Rectangle<int> sheetBounds(juce::Rectangle<int> area) const;

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return barrier; }
    bool barrierDismissible() const override { return true; }
    bool isOpaque() const override { return false; }
};

// Opens `content` as a modal bottom sheet on the nearest navigator of `context` (the navigator
// itself when it is one); the wait ends when the sheet has been closed.
runtime::Task<void> showModalBottomSheet(juce::Component& context, std::unique_ptr<juce::Component> content);

}  // namespace kelvanto
