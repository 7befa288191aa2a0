#pragma once
// A page with an overlay above it, standing in for a navigator in scenes and tests: screens put
// on `page` find `overlay` as their nearest overlay.

#include "widgets/overlay_host.h"

namespace kelvanto::testing {

class OverlayScaffold : public juce::Component, public OverlayProvider {
public:
    explicit OverlayScaffold(runtime::Scheduler& scheduler)
        : overlay(scheduler)
    {
        addAndMakeVisible(page);
        addAndMakeVisible(overlay);
    }
    OverlayHost* overlayHost() override { return &overlay; }
    void resized() override
    {
        page.setBounds(getLocalBounds());
        overlay.setBounds(getLocalBounds());
    }

    juce::Component page;
    OverlayHost overlay;
};

}  // namespace kelvanto::testing
