#pragma once
// FormSheetRoute: a sheet in the Apple style that rises from the bottom over its navigator's
// pages. It holds a navigator of its own whose first route is a HeroDialogRoute showing the
// screen, so that whatever the screen opens stays inside the sheet. While it is shown it pushes
// back the page of the sheet host it was opened from (when there is one).

#include "widgets/navigation/navigator.h"
#include "widgets/navigation/sheet_host.h"
#include "widgets/rounded_clip_effect.h"

namespace kelvanto {

class FormSheetRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{400};
    // The sheet leaves this many points of its navigator free above it.
    static constexpr int topGap = 24;
    static constexpr float cornerRadius = 12.0f;
    static inline const juce::Colour barrier{0x33000000};

    // `context`: where the sheet is opened from (the screen's builder gets it); `host`: the sheet
    // host to push back, or null.
    FormSheetRoute(juce::Component& context, std::unique_ptr<juce::Component> screen, SheetHost* host,
                   runtime::Scheduler& scheduler);
    ~FormSheetRoute() override;

    Navigator& innerNavigator() const;
    SheetHost* host() const { return host_.getComponent(); }

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return barrier; }
    bool barrierDismissible() const override { return true; }
    bool isOpaque() const override { return false; }

protected:
    void installed() override;

private:
    juce::Component::SafePointer<SheetHost> host_;
};

}  // namespace kelvanto
