#pragma once
// SheetHost: holds a page that a form sheet can push back. While a sheet rises over it, the page
// shrinks towards the top centre and moves down a little, its top corners round to a radius of 12,
// and the window's own backdrop colour (dimmed by the sheet's barrier) shows behind it, never a
// bare black area; it follows the sheet's transition back when the sheet closes.

#include "runtime/AnimationController.h"
#include "utils/styles/theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

class SheetHost : public juce::Component {
public:
    static constexpr float cornerRadius = 12.0f;
    // How far the page is set back when a sheet is fully shown: the points it gives up at each
    // side, and the points it moves down.
    static constexpr float sideInset = 16.0f;
    static constexpr float topOffset = 10.0f;

    SheetHost() = default;
    ~SheetHost() override;

    // The nearest sheet host that holds `context` (or is it); null when there is none.
    static SheetHost* nearest(juce::Component& context);

    // What shows around the pushed-back page: the colour of the page's own background.
    void setBackdrop(juce::Colour colour) { backdrop_ = colour; }
    juce::Colour backdrop() const { return backdrop_; }

    // The page this host pushes back (not owned); it fills the host.
    void setContent(juce::Component* content);
    juce::Component* content() const { return content_; }

    // Pushes the page back along `sheetAnimation` (0: in place, 1: fully set back) until
    // releaseSheet() with the same animation.
    void followSheet(runtime::AnimationController& sheetAnimation);
    void releaseSheet(const runtime::AnimationController& sheetAnimation);

    // 0 when the page is in place, 1 when it is fully set back.
    double pushBack() const { return pushBack_; }
    // Where the page is drawn now, in the host's coordinates.
    juce::Rectangle<float> pageBounds() const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

private:
    void setPushBack(double amount);

    juce::Component* content_ = nullptr;
    const runtime::AnimationController* sheet_ = nullptr;
    runtime::Subscription sheetListener_;
    double pushBack_ = 0.0;
    juce::Colour backdrop_{Theme::pageBackground};
};

}  // namespace kelvanto
